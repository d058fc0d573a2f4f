/*
 * Drives the insurance editor, the rate dialog and the insurance browser against a freshly created
 * database, with message boxes recorded instead of shown. Before each test, init empties rs_Bxxx
 * and writes known rates: Yanglao_G 20, Yanglao_S 8, Yiliao_G 10, Shiye 1, Gjj_G 12, and 0 for
 * every other rate column. This lets each proposed amount be checked as a plain percentage of the
 * base. chooseEmployee applies a picker row through the number field's own fill rules, and
 * savedRow reads back the row with the highest ID.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/contracts/Insurance.h"
#include "core/db/TdmHRM.h"
#include "core/shell/Rights.h"
#include "gui/contracts/TfrmBxxsInfo.h"
#include "gui/contracts/TfrmBxxx.h"
#include "gui/framework/MessageBox.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;
using test::setRights;
using test::text;

namespace {

// Employee whose status, education, ID number and department must reach the saved row; zgzt, ygxl,
// sfzh and bmid 3 are checked after saving.
EmployeeHandOver li()
{
    EmployeeHandOver e;
    e.zgzt = u"正常出勤"_s;
    e.yggh = u"007"_s;
    e.ygxm = u"李四"_s;
    e.ygxb = u"女"_s;
    e.bmId = 3;
    e.bmmc = u"财务部"_s;
    e.xl = u"本科"_s;
    e.sfzh = u"110101199001011234"_s;
    return e;
}

// Every rate column gets a value, 0 where none is given, so rates written by earlier tests do not
// carry over.
void setRates(const QMap<QString, QString>& texts)
{
    QMap<QString, QString> all;
    for (const QString& c : insuranceRateColumns())
        all.insert(c, texts.value(c, u"0"_s));
    QVERIFY(saveInsuranceRates(dmHRM().conn, all, {}).written());
}

// Highest ID first, so value(0) is the row written last; an empty table gives an empty map.
QVariantMap savedRow()
{
    return test::rows(dmHRM().conn, u"select * from rs_Bxxx order by ID desc"_s).value(0);
}

} // namespace

class tst_InsuranceWindows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void amountsFollowBaseAndTicks();
    void loadedRowKeepsItsAmounts();
    void saveNewKeepsTheEmployee();
    void ratesDialog();
    void browserMenuAndDelete();

private:
    void chooseEmployee(TfrmBxxxInfo& e);
    test::TempHome m_home;
};

void tst_InsuranceWindows::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"pw"_s, &error), qPrintable(error));
}

void tst_InsuranceWindows::init()
{
    MessageBox::clearHistory();
    setRights(u"N13,N14"_s);
    QVERIFY(dmHRM().conn.exec(u"delete from rs_Bxxx"_s));
    setRates({{u"Yanglao_G"_s, u"20"_s},
              {u"Yanglao_S"_s, u"8"_s},
              {u"Yiliao_G"_s, u"10"_s},
              {u"Shiye"_s, u"1"_s},
              {u"Gjj_G"_s, u"12"_s}});
}

// What the employee picker hands over, as choosing would apply it.
void tst_InsuranceWindows::chooseEmployee(TfrmBxxxInfo& e)
{
    const EmployeeHandOver p = li();
    const EditorField* number = e.field(u"btnEdtYggh"_s);
    QVERIFY(number);
    // The picker's row, through the field's own fills.
    for (const EditorField::Fill& f : number->fills) {
        const QVariantMap row = {{u"Ygxm"_s, p.ygxm}, {u"Bmmc"_s, p.bmmc}, {u"Sfzh"_s, p.sfzh},
                                 {u"Ygxb"_s, p.ygxb}, {u"BmID"_s, p.bmId}, {u"Zgzt"_s, p.zgzt},
                                 {u"Xl"_s, p.xl},     {u"Yggh"_s, p.yggh}};
        // A fill with an empty target writes to the number field itself, so Yggh reaches
        // btnEdtYggh; every other fill goes to the field it names.
        const EditorField* target = f.to.isEmpty() ? number : e.field(f.to);
        e.setFieldValue(*target, row.value(f.from));
    }
}

void tst_InsuranceWindows::amountsFollowBaseAndTicks()
{
    TfrmBxxxInfo e;
    e.setMode(EditorMode::New);
    e.show();
    // A new editor starts with base and amounts at 0, and save refuses it until an employee is
    // chosen.
    QCOMPARE(text(e, u"edtJfjs"_s), u"0"_s);
    QCOMPARE(text(e, u"edtYanglaobx_G"_s), u"0"_s);
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), u"请正确选择要投保的员工！"_s);
    chooseEmployee(e);

    // The base proposes every calculated amount, ticked or not.
    test::type(e, u"edtJfjs"_s, u"3456.78"_s);
    // 3456.78 × 20% = 691.356 and × 1% = 34.5678, shown unrounded; edtYiliaojiuzhu is not proposed
    // and stays 0.
    QCOMPARE(text(e, u"edtYanglaobx_G"_s), u"691.356"_s);
    QCOMPARE(text(e, u"edtShiyebx"_s), u"34.5678"_s);
    QCOMPARE(text(e, u"edtYiliaojiuzhu"_s), u"0"_s);
    test::type(e, u"edtJfjs"_s, u"3500"_s);
    e.control<QCheckBox>(u"chkYanglaobx"_s)->setChecked(true);
    // Base 3500: 3500 × 20% = 700 and × 8% = 280.
    QCOMPARE(text(e, u"edtYanglaobx_G"_s), u"700"_s);
    QCOMPARE(text(e, u"edtYanglaobx_S"_s), u"280"_s);

    // Typed over, an amount stays until the next proposal; clearing a tick gives 0.
    test::type(e, u"edtYanglaobx_S"_s, u"275.5"_s);
    e.control<QCheckBox>(u"chkGjj"_s)->setChecked(true);
    e.control<QCheckBox>(u"chkGjj"_s)->setChecked(false);
    // Clearing chkGjj sets edtGjj_G to 0 without proposing the other amounts again, so the typed
    // 275.5 survives.
    QCOMPARE(text(e, u"edtGjj_G"_s), u"0"_s);
    QCOMPARE(text(e, u"edtYanglaobx_S"_s), u"275.5"_s);

    // The medical-aid box proposes nothing and leaves the unemployment amount alone.
    test::type(e, u"edtShiyebx"_s, u"12.3"_s);
    e.control<QCheckBox>(u"chkYiliaojiuzhu"_s)->setChecked(true);
    e.control<QCheckBox>(u"chkYiliaojiuzhu"_s)->setChecked(false);
    e.control<QCheckBox>(u"chkYiliaojiuzhu"_s)->setChecked(true);
    QCOMPARE(text(e, u"edtShiyebx"_s), u"12.3"_s);
    test::type(e, u"edtYiliaojiuzhu"_s, u"45"_s);

    // Only ticked amounts are saved: 700, the typed 275.5 and 45. The proposed Yiliao amount (3500
    // × 10% = 350) and the unticked Shiye amount are stored as 0.
    QVERIFY(e.save());
    QVariantMap row = savedRow();
    QCOMPARE(row.value(u"yanglaobx_g"_s).toDouble(), 700.0);
    QCOMPARE(row.value(u"yanglaobx_s"_s).toDouble(), 275.5);
    QCOMPARE(row.value(u"yiliaojiuzhu"_s).toDouble(), 45.0);
    QCOMPARE(row.value(u"yiliaobx_g"_s).toDouble(), 0.0); // proposed, but not ticked
    QCOMPARE(row.value(u"shiyebx"_s).toDouble(), 0.0);
    QCOMPARE(row.value(u"zgzt"_s).toString(), u"正常出勤"_s);
    QCOMPARE(row.value(u"ygxl"_s).toString(), u"本科"_s);
    QCOMPARE(row.value(u"sfzh"_s).toString(), li().sfzh);
    QCOMPARE(row.value(u"bmid"_s).toInt(), 3);

    // The button proposes again: the typed amount is replaced.
    QVERIFY(test::click(e, u"btnRecalc"_s));
    QCOMPARE(text(e, u"edtYanglaobx_S"_s), u"280"_s);
}

void tst_InsuranceWindows::loadedRowKeepsItsAmounts()
{
    // The stored amounts differ from what the rates would give (3500 × 20% would be 700), so the
    // checks show the editor loads stored values instead of computing them.
    QVERIFY(saveInsurance(dmHRM().conn, {},
                          {{u"Yggh"_s, u"007"_s},
                           {u"Jfjs"_s, 3500},
                           {u"Yanglaobx_F"_s, true},
                           {u"Yanglaobx_G"_s, 699.5},
                           {u"Yanglaobx_S"_s, 3456.78 * 2 / 100},
                           {u"Shiyebx_F"_s, true},
                           {u"Shiyebx"_s, 33},
                           {u"Yiliaojiuzhu_F"_s, true},
                           {u"Yiliaojiuzhu"_s, 20}})
                .written());
    const QVariant key = savedRow().value(u"id"_s);
    TfrmBxxxInfo e;
    e.setMode(EditorMode::Edit, key);
    e.show();
    QCOMPARE(text(e, u"edtYanglaobx_G"_s), u"699.5"_s);
    QCOMPARE(text(e, u"edtYanglaobx_S"_s), u"69.1356"_s); // 15 digits, not rounded to cents
    QCOMPARE(text(e, u"edtShiyebx"_s), u"33"_s);
    QCOMPARE(text(e, u"edtYiliaojiuzhu"_s), u"20"_s);
    QVERIFY(e.control<QCheckBox>(u"chkShiyebx"_s)->isChecked());

    // Opened and saved as it is, the row keeps every typed amount.
    QVERIFY(e.save());
    const QVariantMap row = savedRow();
    QCOMPARE(row.value(u"yanglaobx_g"_s).toDouble(), 699.5);
    QCOMPARE(row.value(u"shiyebx"_s).toDouble(), 33.0);
    QCOMPARE(row.value(u"yiliaojiuzhu"_s).toDouble(), 20.0);
}

void tst_InsuranceWindows::saveNewKeepsTheEmployee()
{
    TfrmBxxxInfo e;
    e.setMode(EditorMode::New);
    e.show();
    chooseEmployee(e);
    test::type(e, u"edtSbhm"_s, u"SB-1"_s);
    test::type(e, u"edtJfjs"_s, u"3000"_s);
    test::type(e, u"edtKsyf"_s, u"2025-01"_s);
    test::type(e, u"edtGjjzh"_s, u"GJ-9"_s);
    e.control<QCheckBox>(u"chkGjj"_s)->setChecked(true);
    // saveNew keeps the employee fields and edtSbhm, and resets the base, month, edtGjjzh, amounts
    // and ticks.
    e.saveNew();
    QCOMPARE(MessageBox::lastText(), u"数据保存成功！"_s);
    for (const auto& [name, kept] :
         {std::pair{u"btnEdtYggh"_s, u"007"_s}, std::pair{u"edtSfzh"_s, li().sfzh},
          std::pair{u"edtSbhm"_s, u"SB-1"_s}, std::pair{u"edtJfjs"_s, u"0"_s},
          std::pair{u"edtKsyf"_s, QString()}, std::pair{u"edtGjjzh"_s, QString()},
          std::pair{u"edtGjj_G"_s, u"0"_s}})
        QCOMPARE(text(e, name), kept);
    QVERIFY(!e.control<QCheckBox>(u"chkGjj"_s)->isChecked());
    // A second save from the kept employee still writes ygxl, so the education value survived
    // saveNew.
    QVERIFY(e.save());
    QCOMPARE(savedRow().value(u"ygxl"_s).toString(), u"本科"_s);
}

void tst_InsuranceWindows::ratesDialog()
{
    // This editor is opened before the rates change and keeps the 20% it read.
    TfrmBxxxInfo before;
    before.show();

    // With N13 alone the dialog still shows the stored rate of 20 but refuses to save.
    setRights(u"N13"_s);
    {
        TfrmBxxsInfo d;
        QCOMPARE(text(d, u"edtYanglao_G"_s), u"20"_s);
        QVERIFY(!d.save());
        QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    }
    setRights(u"N13,N14"_s);
    TfrmBxxsInfo d;
    // '1,5' is refused as a number; the message names the field, and focus moves to it.
    test::type(d, u"edtShiye"_s, u"1,5"_s);
    QVERIFY(!d.save());
    QCOMPARE(MessageBox::lastText(), u"“失业保险支付比例”必须是数字！"_s);
    QCOMPARE(d.focusWidget(), d.findChild<QWidget*>(u"edtShiye"_s));
    test::type(d, u"edtShiye"_s, u"2"_s);
    test::type(d, u"edtYanglao_G"_s, u"16"_s);
    QVERIFY(d.save());

    // An editor opened now uses the new rates; the one already open keeps the old.
    TfrmBxxxInfo after;
    after.show();
    for (TfrmBxxxInfo* e : {&before, &after})
        test::type(*e, u"edtJfjs"_s, u"1000"_s);
    QCOMPARE(text(before, u"edtYanglaobx_G"_s), u"200"_s);
    QCOMPARE(text(after, u"edtYanglaobx_G"_s), u"160"_s);
    QCOMPARE(text(after, u"edtShiyebx"_s), u"20"_s);
}

void tst_InsuranceWindows::browserMenuAndDelete()
{
    // One saved row gives the browser a record to delete.
    QVERIFY(saveInsurance(dmHRM().conn, {}, {{u"Yggh"_s, u"007"_s}}).written());
    TfrmBxxx w;
    w.show();
    auto* settings = w.toolButton(u"btnSetting"_s);
    QVERIFY(settings && settings->menu());
    QStringList entries;
    for (QAction* a : settings->menu()->actions())
        entries << a->text();
    QCOMPARE(entries, (QStringList{u"保险缴费比例设置"_s, u"表格显示项目设置"_s}));

    // The rate dialog opens without a right.
    setRights(u"N13"_s);
    bool opened = false;
    test::answerNextDialog<TfrmBxxsInfo>([&opened](TfrmBxxsInfo& d) {
        opened = true;
        d.reject();
    });
    // The rate dialog opens with N13 alone; the callback rejects it so the click returns.
    QVERIFY(test::click(w, u"actRates"_s));
    QVERIFY(opened);

    MessageBox::clearHistory();
    // Without N14 the delete is refused before any question.
    w.deleteRecord();
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    setRights(u"N13,N14"_s);
    // Yes is set in advance, so the last history entry is the question and the row is deleted,
    // leaving rowCount at 0.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    w.deleteRecord();
    QCOMPARE(MessageBox::history().last().text, u"您确定要删除选中的保险信息吗？"_s);
    QCOMPARE(w.rowCount(), 0);
}

QTEST_MAIN(tst_InsuranceWindows)
#include "tst_InsuranceWindows.moc"
