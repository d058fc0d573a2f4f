/*
 * Checks that a message box that is really shown, not answered by MessageBox's headless seam, sets
 * its text as plain text, so stored markup shows as typed. The data rows hold HTML tags, and
 * answerNextDialog reads the box's format and label and answers No.
 */
#include "GuiTestKit.h"

#include "gui/framework/MessageBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

using namespace hrm;
using namespace hrm::test;

class tst_MessageBox : public QObject
{
    Q_OBJECT
private slots:
    void storedTextIsShownAsTyped_data();
    void storedTextIsShownAsTyped();
};

void tst_MessageBox::storedTextIsShownAsTyped_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("employee name") << QStringLiteral(
        "确定要删除员工 <h1 style=\"color:red\">大字</h1><img src=\"/etc/hrm.png\"> 的档案吗？");
    QTest::newRow("month key") << QStringLiteral("确定要删除 <b>m</b> 月的考勤吗？");
}

// A box that is really shown (not answered by the seam) draws names and keys as they were
// stored: no heading, no picture, no bold.
void tst_MessageBox::storedTextIsShownAsTyped()
{
    QFETCH(QString, text);
    MessageBox::clearHistory();
    MessageBox::setHeadless(false);
    Qt::TextFormat format = Qt::RichText;
    QString shown;
    answerNextDialog<QMessageBox>([&](QMessageBox& box) {
        format = box.textFormat();
        if (auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown = label->text();
        box.button(QMessageBox::No)->click();
    });
    const auto answer = MessageBox::question(nullptr, text);
    // Headless mode is restored before any comparison, so a failing check cannot leave later tests
    // showing real boxes.
    MessageBox::setHeadless(true);
    QCOMPARE(answer, QMessageBox::No);
    QCOMPARE(format, Qt::PlainText);
    QCOMPARE(shown, text);
    QCOMPARE(MessageBox::lastText(), text);
}

QTEST_MAIN(tst_MessageBox)
#include "tst_MessageBox.moc"
