/*
 * Checks TovDateEdit: any value that names a real date shows as yyyy-MM-dd and anything else as
 * the empty date 0000-00-00 with value() empty. Typed digits fill year, month and day with the
 * caret skipping ahead; leaving the edit clears an impossible date and emits exited once. The
 * today button takes its date from Clock. DateWindow gives the caret somewhere else to go.
 */
#include "core/platform/Clock.h"
#include "gui/framework/TovDateEdit.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace hrm;

// A date edit in a window beside another edit, so that the caret can leave it.
class DateWindow : public QWidget
{
public:
    DateWindow()
    {
        auto* l = new QVBoxLayout(this);
        l->addWidget(date);
        l->addWidget(other);
    }
    // Default member initializers run before the constructor body, so both children exist when the
    // layout adds them; parenting them to this makes the window their owner.
    TovDateEdit* date = new TovDateEdit(this);
    QLineEdit* other = new QLineEdit(this);
};

class tst_TovDateEdit : public QObject
{
    Q_OBJECT
private slots:
    void setTextShowsDatesOrTheEmptyDate_data();
    void setTextShowsDatesOrTheEmptyDate();
    void typing_data();
    void typing();
    void todayButton();
    void editWidth();
};

void tst_TovDateEdit::setTextShowsDatesOrTheEmptyDate_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("date") << QVariant(QDate(2006, 11, 26)) << QStringLiteral("2006-11-26");
    QTest::newRow("moment") << QVariant(QDateTime(QDate(2006, 1, 2), QTime(13, 5)))
                            << QStringLiteral("2006-01-02");
    QTest::newRow("column text") << QVariant(QStringLiteral("1980-02-29"))
                                 << QStringLiteral("1980-02-29");
    QTest::newRow("short text") << QVariant(QStringLiteral("2024-3-5"))
                                << QStringLiteral("2024-03-05");
    QTest::newRow("slashes") << QVariant(QStringLiteral("2024/3/5"))
                             << QStringLiteral("2024-03-05");
    // The text matches the pattern, but there is no 30 February, so the control shows the empty
    // date rather than any nearby day.
    QTest::newRow("30 February") << QVariant(QStringLiteral("2023-02-30"))
                                 << QStringLiteral("0000-00-00");
    QTest::newRow("empty text") << QVariant(QString()) << QStringLiteral("0000-00-00");
    QTest::newRow("null") << QVariant() << QStringLiteral("0000-00-00");
    QTest::newRow("words") << QVariant(QStringLiteral("tomorrow")) << QStringLiteral("0000-00-00");
}

void tst_TovDateEdit::setTextShowsDatesOrTheEmptyDate()
{
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    TovDateEdit d;
    QCOMPARE(d.text(), QStringLiteral("0000-00-00")); // a new control is empty
    QCOMPARE(d.value(), QString());
    d.setText(value);
    QCOMPARE(d.text(), shown);
    QCOMPARE(d.value(), shown == TovDateEdit::emptyText() ? QString() : shown);
}

void tst_TovDateEdit::typing_data()
{
    // Keys typed from the first position of an empty edit; what shows before and after leaving.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("left");

    // After 2024, a month digit of 5 cannot start a two-digit month, so it becomes 05 and the
    // caret jumps to position 8, the day; day 00 is no date, so leaving empties the control.
    QTest::newRow("month 5 jumps to the day")
        << QStringLiteral("20245") << QStringLiteral("2024-05-00") << 8
        << QStringLiteral("0000-00-00");
    // A 3 may still become 30 or 31, so the caret stops at 9 inside the day; left there, 30 May is
    // valid and stays.
    QTest::newRow("day 3 waits for its second digit")
        << QStringLiteral("202405") + QStringLiteral("3") << QStringLiteral("2024-05-30") << 9
        << QStringLiteral("2024-05-30");
    // 7 cannot start a two-digit day, so it is taken as 07 and the caret lands at 10, the end of
    // the text.
    QTest::newRow("day 7 is the 7th") << QStringLiteral("2024127") << QStringLiteral("2024-12-07")
                                      << 10 << QStringLiteral("2024-12-07");
    QTest::newRow("month 1 takes a second digit")
        << QStringLiteral("2024115") << QStringLiteral("2024-11-05") << 10
        << QStringLiteral("2024-11-05");
    // Month 13 is accepted while typing; only leaving the edit rejects it.
    QTest::newRow("month 13") << QStringLiteral("20241301") << QStringLiteral("2024-13-01") << 10
                              << QStringLiteral("0000-00-00");
    QTest::newRow("30 February") << QStringLiteral("20230230") << QStringLiteral("2023-02-30") << 10
                                 << QStringLiteral("0000-00-00");
    QTest::newRow("leap day") << QStringLiteral("20240229") << QStringLiteral("2024-02-29") << 10
                              << QStringLiteral("2024-02-29");
    // The letters a and x are dropped, so only the eight digits 19991231 reach the fields.
    QTest::newRow("letters ignored") << QStringLiteral("19a99x1231") << QStringLiteral("1999-12-31")
                                     << 10 << QStringLiteral("1999-12-31");
}

void tst_TovDateEdit::typing()
{
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(int, caret);
    QFETCH(QString, left);

    DateWindow w;
    w.show();
    w.activateWindow();
    // The window has to be active for setFocus to move keyboard focus, which both the typing and
    // the leaving depend on.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QSignalSpy exited(w.date, &TovDateEdit::exited);
    QLineEdit* edit = w.date->edit();
    edit->setFocus();
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, keys);
    QCOMPARE(w.date->text(), typed);
    QCOMPARE(edit->cursorPosition(), caret);

    w.other->setFocus();
    // Focus moves through events, so the test waits for it to arrive before reading the text left
    // behind.
    QTRY_VERIFY(w.other->hasFocus());
    QCOMPARE(w.date->text(), left);
    QCOMPARE(exited.count(), 1);
    QCOMPARE(w.date->value(), left == TovDateEdit::emptyText() ? QString() : left);
}

void tst_TovDateEdit::todayButton()
{
    // The clock is fixed so the button's date is known, and cleared at the end so later tests see
    // the real time.
    Clock::setFixed(QDateTime(QDate(2008, 8, 8), QTime(20, 0)));
    TovDateEdit d;
    QCOMPARE(d.todayButton()->text(), QStringLiteral("今"));
    QTest::mouseClick(d.todayButton(), Qt::LeftButton);
    QCOMPARE(d.text(), QStringLiteral("2008-08-08"));
    QCOMPARE(d.date(), QDate(2008, 8, 8));
    Clock::setFixed({});
}

void tst_TovDateEdit::editWidth()
{
    TovDateEdit d;
    QCOMPARE(d.property("EditWidth").toInt(), 80);
    d.setProperty("EditWidth", 120);
    QCOMPARE(d.edit()->width(), 120);
}

QTEST_MAIN(tst_TovDateEdit)
#include "tst_TovDateEdit.moc"
