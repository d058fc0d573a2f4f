/*
 * Drives a record editor on one rs_Shgx row while a second connection, m_theirs, changes or
 * deletes that row behind it, and checks how save() settles the collision from answers queued on
 * MessageBox. initTestCase creates the database and opens m_theirs on it. init empties the table,
 * inserts one fresh row whose key lands in m_key, and logs in. Each test queues its answers before
 * calling save(), then compares the box, what the editor shows and what m_theirs reads back.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/archive/TfrmShgx.h"
#include "gui/framework/MessageBox.h"

#include <QLineEdit>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// An editor saves a row that another copy of the program changed or deleted after the editor
// loaded it; the clerk's answers go through the message box seam.
class tst_SaveCollision : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void changedRow_data();
    void changedRow();
    void deletedRow_data();
    void deletedRow();

private:
    QVariantMap stored();
    // An editor on the row, the clerk's name typed, and the other copy's change saved.
    void openAndCollide(TfrmShgxEdit& e);

    test::TempHome m_home;
    Database m_theirs{u"theirs"_s};
    QVariant m_key;
};

// Headless mode is switched on once for the whole run, before any editor exists; the tests then
// answer boxes through setNextAnswer and inspect them through history.
void tst_SaveCollision::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
    // openLike is given dmHRM().conn, so it can only run after create has succeeded; writes
    // through m_theirs stand for the other copy of the program.
    QVERIFY2(m_theirs.openLike(dmHRM().conn, &error), qPrintable(error));
}

void tst_SaveCollision::cleanupTestCase()
{
    m_theirs.close();
    dmHRM().close();
}

void tst_SaveCollision::init()
{
    MessageBox::clearHistory();
    resetLoginInfo();
    loginInfo().loggedIn = true;
    loginInfo().rights = rightsFromString(u"N01,N02"_s);
    QVERIFY(dmHRM().conn.exec(u"delete from rs_Shgx"_s));
    // QsCsrq holds a leap day that neither side edits, and changedRow checks that it survives
    // every answer unchanged. m_key receives the new row's key for the editor and for stored().
    QVERIFY(RecordWriter::insert(dmHRM().conn, u"rs_Shgx"_s,
                                 {{u"Yggh"_s, u"001"_s},
                                  {u"Ygxm"_s, u"张三"_s},
                                  {u"Qsxm"_s, u"李四"_s},
                                  {u"QsCsrq"_s, u"1960-02-29"_s}},
                                 &m_key));
}

QVariantMap tst_SaveCollision::stored()
{
    QVariantMap row;
    RecordWriter::read(m_theirs, u"rs_Shgx"_s, m_key, &row);
    return row;
}

void tst_SaveCollision::openAndCollide(TfrmShgxEdit& e)
{
    e.setMode(EditorMode::Edit, m_key);
    e.show();
    e.control<QLineEdit>(u"edtQsxm"_s)->setText(u"李四改"_s);
    // The other copy also fills Qszw, which the inserted row never set, so the box lists a field
    // that only they changed, with the clerk's side empty.
    QVERIFY(RecordWriter::update(m_theirs, u"rs_Shgx"_s, m_key,
                                 {{u"Qsxm"_s, u"王五"_s}, {u"Qszw"_s, u"经理"_s}}));
}

void tst_SaveCollision::changedRow_data()
{
    using B = QList<int>;
    QTest::addColumn<B>("answers");
    QTest::addColumn<QString>("nameShown"); // in the editor afterwards
    QTest::addColumn<QString>("nameStored");
    QTest::addColumn<QString>("postStored");
    // 返回修改 (also what closing the box does): nothing written, nothing lost.
    QTest::newRow("back to editing")
        << B{QMessageBox::Cancel} << u"李四改"_s << u"王五"_s << u"经理"_s;
    // 重新载入, not confirmed, asks again; confirmed, shows the stored row.
    QTest::newRow("reload") << B{QMessageBox::Reset, QMessageBox::No, QMessageBox::Reset,
                                 QMessageBox::Yes}
                            << u"王五"_s << u"王五"_s << u"经理"_s;
    // 覆盖保存 confirmed: the clerk's values over theirs, the post they typed included.
    QTest::newRow("overwrite") << B{QMessageBox::Save, QMessageBox::Yes} << u"李四改"_s
                               << u"李四改"_s << QString();
}

void tst_SaveCollision::changedRow()
{
    QFETCH(QList<int>, answers);
    QFETCH(QString, nameShown);
    QFETCH(QString, nameStored);
    QFETCH(QString, postStored);
    TfrmShgxEdit e;
    openAndCollide(e);
    // Answers are queued before save() because its boxes take them as they come; the zero check
    // below shows each queued answer was asked for, for example all four in the reload row.
    for (int a : answers)
        MessageBox::setNextAnswer(MessageBox::Button(a));
    const bool written = e.save();
    QCOMPARE(MessageBox::pendingAnswers(), 0);
    // Only the overwrite row starts with Save, so only it writes; back to editing and reload both
    // leave save() returning false.
    QCOMPARE(written, answers.first() == QMessageBox::Save);

    const MessageBox::Shown box = MessageBox::history().first();
    QCOMPARE(box.text.section(u'\n', 0, 0), u"该记录已被其他用户修改。"_s);
    // A heading row, then a row for each of the two fields the sides disagree on, their value
    // before the clerk's, with the clerk's empty post shown as a placeholder; the same table is
    // expected whatever the first answer is.
    const QList<QStringList> fields = {{u"字段"_s, u"其他用户保存的值"_s, u"您输入的值"_s},
                                       {u"亲属姓名"_s, u"王五"_s, u"李四改"_s},
                                       {u"担任职务"_s, u"经理"_s, u"（空）"_s}};
    QCOMPARE(box.table, fields);

    QVERIFY(e.isVisible());
    QCOMPARE(e.control<QLineEdit>(u"edtQsxm"_s)->text(), nameShown);
    const QVariantMap row = stored();
    QCOMPARE(row.value(u"Qsxm"_s).toString(), nameStored);
    QCOMPARE(row.value(u"Qszw"_s).toString(), postStored);
    QCOMPARE(row.value(u"QsCsrq"_s).toString(), u"1960-02-29"_s);

    // After a reload or an overwrite the editor compares with the row as it is now.
    if (answers.first() != QMessageBox::Cancel) {
        MessageBox::clearHistory();
        QVERIFY(e.save());
        QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    }
}

void tst_SaveCollision::deletedRow_data()
{
    // canAdd goes into the editor config and decides what the deleted-row box leads to; rows is
    // how many rs_Shgx rows remain afterwards and open whether the editor is still shown.
    QTest::addColumn<bool>("canAdd");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("open");
    QTest::newRow("save as new") << true << int(QMessageBox::Yes) << 1 << true;
    QTest::newRow("keep editing") << true << int(QMessageBox::No) << 0 << true;
    QTest::newRow("cannot add: close") << false << int(QMessageBox::Yes) << 0 << false;
}

void tst_SaveCollision::deletedRow()
{
    QFETCH(bool, canAdd);
    QFETCH(int, answer);
    QFETCH(int, rows);
    QFETCH(bool, open);
    // A plain RecordEditor is built from the copied config so that canAdd can differ from one data
    // row to the next.
    EditorConfig config = TfrmShgxEdit::config();
    config.canAdd = canAdd;
    RecordEditor e(config);
    e.setMode(EditorMode::Edit, m_key);
    e.show();
    e.control<QLineEdit>(u"edtQsxm"_s)->setText(u"李四改"_s);
    // The row is removed after the clerk typed, so the editor still holds m_key when save() runs.
    QVERIFY(RecordWriter::remove(m_theirs, u"rs_Shgx"_s, m_key));

    MessageBox::setNextAnswer(MessageBox::Button(answer));
    e.save();
    QVERIFY(MessageBox::history().first().text.startsWith(u"该记录已被其他用户删除"_s));
    QCOMPARE(e.isVisible(), open);
    const QList<QVariantMap> left = test::rows(m_theirs, u"select Qsxm from rs_Shgx"_s);
    QCOMPARE(left.size(), rows);
    if (rows) {
        QCOMPARE(left.first().value(u"qsxm"_s).toString(), u"李四改"_s);
        // A different key shows the clerk's values went into a new row rather than back under
        // m_key.
        QVERIFY(e.lastSavedKey() != m_key);
    }
}

QTEST_MAIN(tst_SaveCollision)
#include "tst_SaveCollision.moc"
