/*
 * Tests the TfrmYgghgz dialog, which edits the rs_AutoID row holding the employee-number rule: id
 * is the combo index, bh_len is the length, bh_xh is the start and bh_qz is the prefix. Each test
 * seeds that row with setRule, builds the dialog on the dmHRM connection, drives the combo and the
 * three edits by object name, and then checks the widgets, the MessageBox history and the row as
 * read back by storedRule. Message boxes are headless, so they are recorded and not shown. Before
 * each test, init clears that record, sets the rights to N02 and resets the row to rule 0, so no
 * test depends on another.
 */
#include "TestSupport.h"

#include "core/archive/EmployeeNumber.h"
#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/archive/TfrmYgghgz.h"
#include "gui/framework/MessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace hrm;
using test::setRights;
using namespace Qt::Literals::StringLiterals;

namespace {

// Empties rs_AutoID and inserts one row, so the dialog always finds exactly the rule under test.
// QVERIFY inside a void helper returns only from the helper: a failed exec marks the test failed,
// but the caller keeps running.
void setRule(int id, const QVariant& len, const QVariant& xh, const QVariant& qz)
{
    Database& db = dmHRM().conn;
    QVERIFY(db.exec(u"delete from rs_AutoID"_s));
    QVERIFY(
        db.exec(u"insert into rs_AutoID (id, bh_len, bh_xh, bh_qz) values (:_a, :_b, :_c, :_d)"_s,
                {{u"_a"_s, id}, {u"_b"_s, len}, {u"_c"_s, xh}, {u"_d"_s, qz}}));
}

// The stored row as "id|bh_len|bh_xh|bh_qz", <null> for an empty column.
QString storedRule()
{
    // An open error is returned as the text, so a comparison shows it. Rows are joined with ';',
    // and an empty table gives an empty string, which refusedWithoutRightOrRow relies on.
    Dataset ds(dmHRM().conn);
    ds.setSql(u"select id, bh_len, bh_xh, bh_qz from rs_AutoID"_s);
    if (!ds.open())
        return ds.lastError();
    QStringList rows;
    while (ds.next()) {
        QStringList cells;
        for (int i = 0; i < 4; ++i)
            cells << (ds.value(i).isNull() ? u"<null>"_s : ds.value(i).toString());
        rows << cells.join(u'|');
    }
    return rows.join(u';');
}

// Defaults to QLineEdit because most lookups are the three edits. Callers use the pointer
// unchecked, so every name must match an object name in the dialog.
template <typename T = QLineEdit> T* child(const QWidget& w, const QString& name)
{
    return w.findChild<T*>(name);
}

// "text/enabled" of the three edits, for comparing in one go.
QStringList edits(const QWidget& w)
{
    QStringList out;
    // Keeps the order length, start, prefix, matching the expected lists, and each entry is text
    // plus state, e.g. "4/on" or "/off".
    for (const QString& name : {u"edtBhcd"_s, u"edtXh"_s, u"edtBhqz"_s}) {
        const QLineEdit* e = child(w, name);
        out << e->text() + (e->isEnabled() ? u"/on"_s : u"/off"_s);
    }
    return out;
}

void fill(const QWidget& w, int rule, const QString& length, const QString& start,
          const QString& prefix)
{
    // The rule is set first because changing it empties the edits; texts set before the change
    // would be lost.
    child<QComboBox>(w, u"cbbBhgz"_s)->setCurrentIndex(rule);
    child(w, u"edtBhcd"_s)->setText(length);
    child(w, u"edtXh"_s)->setText(start);
    child(w, u"edtBhqz"_s)->setText(prefix);
}

} // namespace

class tst_Ygghgz : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void opensWithTheStoredRule_data();
    void opensWithTheStoredRule();
    void choosingARuleEmptiesTheEdits();
    void lengthAndStartTakeDigitsOnly();
    void checksInOrder_data();
    void checksInOrder();
    void savesTrimmedAndTheStartIsTheNextNumber_data();
    void savesTrimmedAndTheStartIsTheNextNumber();
    void refusedWithoutRightOrRow();
    void runReportsWhetherSaved();

private:
    test::TempHome m_home;
};

void tst_Ygghgz::initTestCase()
{
    // Makes MessageBox record each call instead of blocking, so tests can read history(),
    // lastText() and the other accessors.
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
}

void tst_Ygghgz::init()
{
    MessageBox::clearHistory();
    // Sets the rights to the list N02; refusedWithoutRightOrRow replaces it to test a refusal.
    setRights(u"N02"_s);
    setRule(0, 5, 1, u""_s);
}

void tst_Ygghgz::opensWithTheStoredRule_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("len");
    QTest::addColumn<QVariant>("xh");
    QTest::addColumn<QVariant>("qz");
    QTest::addColumn<QStringList>("shown");
    // Rule 0 disables all three edits and shows none of the stored values, though the row holds 5,
    // 1 and B.
    QTest::newRow("manual") << 0 << QVariant(5) << QVariant(1) << QVariant(u"B"_s)
                            << QStringList{u"/off"_s, u"/off"_s, u"/off"_s};
    // A prefix left over in the row is not shown under a rule without one.
    QTest::newRow("sequence") << 1 << QVariant(4) << QVariant(123) << QVariant(u"B"_s)
                              << QStringList{u"4/on"_s, u"123/on"_s, u"/off"_s};
    // Only rule 2 enables the prefix edit and shows the stored prefix.
    QTest::newRow("prefix") << 2 << QVariant(3) << QVariant(7) << QVariant(u"HR-"_s)
                            << QStringList{u"3/on"_s, u"7/on"_s, u"HR-/on"_s};
}

void tst_Ygghgz::opensWithTheStoredRule()
{
    QFETCH(int, id);
    QFETCH(QVariant, len);
    QFETCH(QVariant, xh);
    QFETCH(QVariant, qz);
    QFETCH(QStringList, shown);
    // Seeded before construction, since the dialog reads the row while it is built.
    setRule(id, len, xh, qz);
    TfrmYgghgz w(dmHRM().conn);
    QCOMPARE(w.windowTitle(), u"员工工号规则设置"_s);
    auto* rule = child<QComboBox>(w, u"cbbBhgz"_s);
    QCOMPARE(rule->count(), 3);
    QCOMPARE(rule->itemText(2), u"自动编号（固定前缀+顺序号）"_s);
    QCOMPARE(rule->currentIndex(), id);
    QCOMPARE(edits(w), shown);
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_Ygghgz::choosingARuleEmptiesTheEdits()
{
    setRule(2, 3, 7, u"A"_s);
    TfrmYgghgz w(dmHRM().conn);
    auto* rule = child<QComboBox>(w, u"cbbBhgz"_s);
    // Leaving rule 2 empties the shown values and enables only length and start.
    rule->setCurrentIndex(1);
    QCOMPARE(edits(w), (QStringList{u"/on"_s, u"/on"_s, u"/off"_s}));
    // Index 1 is already current, so only the texts change; the switch to 0 below must then empty
    // and disable them.
    fill(w, 1, u"4"_s, u"9"_s, QString());
    rule->setCurrentIndex(0);
    QCOMPARE(edits(w), (QStringList{u"/off"_s, u"/off"_s, u"/off"_s}));
    rule->setCurrentIndex(2);
    QCOMPARE(edits(w), (QStringList{u"/on"_s, u"/on"_s, u"/on"_s}));
    // Greyed edits look unlike the white ones.
    rule->setCurrentIndex(1);
    const QLineEdit* prefix = child(w, u"edtBhqz"_s);
    const QLineEdit* length = child(w, u"edtBhcd"_s);
    // The enabled length edit has a white base, while the disabled palette of the greyed prefix
    // edit does not.
    QCOMPARE(length->palette().color(QPalette::Active, QPalette::Base), QColor(Qt::white));
    QVERIFY(prefix->palette().color(QPalette::Disabled, QPalette::Base) != QColor(Qt::white));
}

void tst_Ygghgz::lengthAndStartTakeDigitsOnly()
{
    setRule(2, 3, 7, u"A"_s);
    TfrmYgghgz w(dmHRM().conn);
    for (const QString& name : {u"edtBhcd"_s, u"edtXh"_s}) {
        QLineEdit* e = child(w, name);
        e->clear();
        // Typing "1a-2 " and then a fullwidth digit keeps only the ASCII 1 and 2, so each bad key
        // is dropped on its own.
        QTest::keyClicks(e, u"1a-2 "_s);
        QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, u"３"_s, Qt::NoModifier);
        QCOMPARE(e->text(), u"12"_s);
        e->clear();
        // A pasted string with one bad character is refused whole, not filtered down to "5".
        e->insert(u"5x"_s); // a paste with a letter in it
        QCOMPARE(e->text(), QString());
    }
    QLineEdit* prefix = child(w, u"edtBhqz"_s);
    prefix->clear();
    // The prefix has no such filter, so '-' and letters pass.
    QTest::keyClicks(prefix, u"HR-"_s);
    QCOMPARE(prefix->text(), u"HR-"_s);
}

void tst_Ygghgz::checksInOrder_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("caret");
    const QString len = u"请正确输入自动编号【顺序号长度】。"_s;
    const QString start = u"请正确输入自动编号【顺序号起始值】。"_s;
    const QString prefix = u"请正确输入自动编号【固定前缀】。"_s;
    // The columns are the rule, the three inputs, the expected message and the object name that
    // should then hold focus. Checks run length, then start, then prefix, so "prefix rule, all
    // empty" reports the length.
    QTest::newRow("sequence, no length") << 1 << u""_s << u"1"_s << u""_s << len << u"edtBhcd"_s;
    QTest::newRow("sequence, no start") << 1 << u"4"_s << u""_s << u""_s << start << u"edtXh"_s;
    QTest::newRow("prefix rule, all empty") << 2 << u""_s << u""_s << u""_s << len << u"edtBhcd"_s;
    QTest::newRow("prefix rule, no start") << 2 << u"4"_s << u""_s << u""_s << start << u"edtXh"_s;
    QTest::newRow("prefix rule, blank prefix")
        << 2 << u"4"_s << u"1"_s << u"   "_s << prefix << u"edtBhqz"_s;
    // A length of 31 is refused with the same message as an empty one.
    QTest::newRow("length beyond reason") << 1 << u"31"_s << u"1"_s << u""_s << len << u"edtBhcd"_s;
}

void tst_Ygghgz::checksInOrder()
{
    QFETCH(int, rule);
    QFETCH(QString, length);
    QFETCH(QString, start);
    QFETCH(QString, prefix);
    QFETCH(QString, message);
    QFETCH(QString, caret);
    // A snapshot taken before the click proves that a refused save writes nothing.
    const QString before = storedRule();
    TfrmYgghgz w(dmHRM().conn);
    w.show();
    // The window must be shown and active, or focusWidget would not show where the dialog put the
    // caret.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    fill(w, rule, length, start, prefix);
    child<QPushButton>(w, u"RzbtnOk"_s)->click();
    // Exactly one message, so the checks stop at the first failure.
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), message);
    QCOMPARE(MessageBox::lastCaption(), u"提示"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QVERIFY(w.focusWidget());
    QCOMPARE(w.focusWidget()->objectName(), caret);
    QVERIFY(w.isVisible());
    QCOMPARE(storedRule(), before);
}

void tst_Ygghgz::savesTrimmedAndTheStartIsTheNextNumber_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("length");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("numbers"); // the next two numbers handed out
    // " A " is stored trimmed. Length 3 with start 1 hands out A001 and then A002, so bh_xh holds
    // the next number to give.
    QTest::newRow("prefix") << 2 << u"3"_s << u"1"_s << u" A "_s << u"2|3|1|A"_s
                            << QStringList{u"A001"_s, u"A002"_s};
    // Length 2 with start 99 gives 99 and then 100: the number grows past its length.
    QTest::newRow("sequence outgrowing its length")
        << 1 << u"2"_s << u"99"_s << u""_s << u"1|2|99|<null>"_s << QStringList{u"99"_s, u"100"_s};
    // Manual numbering stores NULL in all three columns. With no expected numbers,
    // takeEmployeeNumber is not called.
    QTest::newRow("manual empties the columns")
        << 0 << u""_s << u""_s << u""_s << u"0|<null>|<null>|<null>"_s << QStringList();
}

void tst_Ygghgz::savesTrimmedAndTheStartIsTheNextNumber()
{
    QFETCH(int, rule);
    QFETCH(QString, length);
    QFETCH(QString, start);
    QFETCH(QString, prefix);
    QFETCH(QString, stored);
    QFETCH(QStringList, numbers);
    // The seed "2|5|40|OLD" differs from every expected row, so each column must really be
    // written.
    setRule(2, 5, 40, u"OLD"_s);
    TfrmYgghgz w(dmHRM().conn);
    fill(w, rule, length, start, prefix);
    QVERIFY(w.save());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    QVERIFY(MessageBox::history().isEmpty()); // no confirmation
    QCOMPARE(storedRule(), stored);
    for (const QString& expected : numbers) {
        QString number, error;
        // Each call takes the next number, so two calls show both the start and the increment.
        QVERIFY2(takeEmployeeNumber(dmHRM().conn, &number, &error), qPrintable(error));
        QCOMPARE(number, expected);
    }
}

void tst_Ygghgz::refusedWithoutRightOrRow()
{
    // Without the right nothing is checked or written.
    setRights(u"N01,N03"_s);
    {
        // Rights without N02 refuse before any check: the empty length would otherwise give the
        // length message, yet only the no-rights text appears.
        TfrmYgghgz w(dmHRM().conn);
        fill(w, 1, u""_s, u""_s, u""_s);
        QVERIFY(!w.save());
        QCOMPARE(MessageBox::history().size(), 1);
        QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
        QCOMPARE(storedRule(), u"0|5|1|"_s);
    }

    // A table without its row opens as manual numbering; saving reports the missing row.
    setRights(u"N02"_s);
    MessageBox::clearHistory();
    // With the row gone, the dialog opens on rule 0. A valid save then fails with a Critical
    // message naming the table, the dialog ends Rejected and the table stays empty.
    QVERIFY(dmHRM().conn.exec(u"delete from rs_AutoID"_s));
    TfrmYgghgz w(dmHRM().conn);
    QCOMPARE(child<QComboBox>(w, u"cbbBhgz"_s)->currentIndex(), 0);
    fill(w, 1, u"4"_s, u"1"_s, u""_s);
    QVERIFY(!w.save());
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QVERIFY2(MessageBox::lastText().contains(u"rs_AutoID"_s), qPrintable(MessageBox::lastText()));
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(storedRule(), QString());
}

void tst_Ygghgz::runReportsWhetherSaved()
{
    for (const bool ok : {false, true}) {
        // The row is reset each round because the true round overwrites it.
        setRule(0, 5, 1, u""_s);
        // A zero-delay timer fires once run's modal loop is running, so activeModalWidget is the
        // dialog. A QVERIFY here returns only from the lambda.
        QTimer::singleShot(0, this, [ok] {
            auto* w = qobject_cast<TfrmYgghgz*>(QApplication::activeModalWidget());
            QVERIFY(w);
            fill(*w, 1, u"6"_s, u"20"_s, u""_s);
            // RzbtnExit closes without saving, so run returns false and the row keeps "0|5|1|".
            child<QPushButton>(*w, ok ? u"RzbtnOk"_s : u"RzbtnExit"_s)->click();
        });
        // run blocks until the dialog closes and returns whether it saved.
        QCOMPARE(TfrmYgghgz::run(nullptr), ok);
        QCOMPARE(storedRule(), ok ? u"1|6|20|<null>"_s : u"0|5|1|"_s);
    }
}

QTEST_MAIN(tst_Ygghgz)
#include "tst_Ygghgz.moc"
