/*
 * Exercises RecordEditor through real widgets, using the editor built by TfrmShgxEdit, a subclass
 * that overrides its hooks, and a goods configuration declared in this file. initTestCase creates
 * the database once and inserts the single employee from zhang(). init then resets the login with
 * rights N01 and N02, clears the recorded messages and empties rs_Shgx before each test. Tests
 * drive buttons, actions and shortcuts, then check what was written by reading rows back and by
 * reading the recorded messages through lastText and history. wp_wpzl is not cleared by init, so
 * the tests that write goods rows delete them at their end.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/archive/TfrmShgx.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TovDateEdit.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Reads every rs_Shgx row ordered by RowKey, so rows are in insertion order and the first saved
// row is at(0). A query that fails to open gives an empty list, which is the same result as an
// empty table.
QList<QVariantMap> shgxRows()
{
    QList<QVariantMap> out;
    Dataset ds(dmHRM().conn);
    ds.setSql(QStringLiteral("select * from rs_Shgx order by RowKey"));
    if (!ds.open())
        return out;
    while (ds.next()) {
        QVariantMap row;
        // Qszw is not among these columns, so tests that check it read the row through
        // RecordWriter::read instead.
        for (const QString& c :
             {QStringLiteral("Yggh"), QStringLiteral("Ygxm"), QStringLiteral("Ygxb"),
              QStringLiteral("BmID"), QStringLiteral("Bmmc"), QStringLiteral("Ygzw"),
              QStringLiteral("Qsxm"), QStringLiteral("Qsgx"), QStringLiteral("QsCsrq"),
              QStringLiteral("eNote"), QStringLiteral("LzFlag")})
            row.insert(c, ds.value(c));
        out << row;
    }
    return out;
}

// The one employee used throughout. initTestCase inserts the same values into rs_Ygxx, so the
// picker and the preset contexts give matching data. For example, bmId 2 comes back later as BmID
// 2 in the saved rows.
EmployeeHandOver zhang()
{
    EmployeeHandOver e;
    e.yggh = QStringLiteral("001");
    e.ygxm = QStringLiteral("张三");
    e.ygxb = QStringLiteral("男");
    e.bmId = 2;
    e.bmmc = QStringLiteral("一车间");
    e.zw = QStringLiteral("工人");
    return e;
}

// A module editor that adds a check, a column and a step of its own.
class HookedEditor : public RecordEditor
{
public:
    // Starts from the same configuration as TfrmShgxEdit, so only the three overrides below differ
    // from the standard editor.
    HookedEditor() : RecordEditor(TfrmShgxEdit::config()) {}
    // Set by the test between saves to switch the validate hook from refusing to accepting.
    bool refuse = false;

protected:
    // The moduleHooksTakePart test expects this item to be the combo's last entry, which shows the
    // hook runs after the combo is filled from its dictionary.
    void created() override
    {
        control<QComboBox>(QStringLiteral("cbbQsgx"))->addItem(QStringLiteral("模块项"));
    }
    // Shows its own error before refusing. The test expects exactly that text and no written row.
    bool validate() override
    {
        if (refuse)
            MessageBox::error(this, QStringLiteral("模块检查"));
        return !refuse;
    }
    // Adds a column that no control supplies. The test reads it back from the saved row to prove
    // that collected values reach the write.
    void collect(QVariantMap& values) override
    {
        values.insert(QStringLiteral("Qszw"), QStringLiteral("由模块写入"));
    }
};

// A goods item editor declared with a lookup, a derived amount and a save of its own.
EditorConfig goodsConfig(const SaveOperation& save)
{
    using F = EditorField;
    // Describes a whole editor as data: the target table, the fields and their behaviour, and an
    // optional save operation.
    EditorConfig c;
    c.objectName = QStringLiteral("GoodsEditor");
    c.table = QStringLiteral("wp_wpzl");
    // With no employee block, the goods editor saves without an employee being chosen, unlike the
    // TfrmShgxEdit editor.
    c.employeeBlock = false;
    // The combo is filled from dm_Jcxm.Jcxm. Choosing an item looks it up in that table by Jcxm
    // and copies its Jcje into edtWpdj.
    c.fields = {
        F::combo(QStringLiteral("cbbWplx"), QStringLiteral("物品类型:"), QStringLiteral("wplx"),
                 QStringLiteral("dm_Jcxm"), QStringLiteral("Jcxm"))
            .lookup(QStringLiteral("dm_Jcxm"), QStringLiteral("Jcxm"))
            .fill(QStringLiteral("Jcje"), QStringLiteral("edtWpdj")),
        F::real(QStringLiteral("edtWpdj"), QStringLiteral("单价:"), QStringLiteral("wpdj")),
        F::real(QStringLiteral("edtWpsl"), QStringLiteral("数量:"), QStringLiteral("wpsl")),
        F::real(QStringLiteral("edtWpje"), QStringLiteral("金额:"), QStringLiteral("wpje"))
            .derivedFromFields({QStringLiteral("edtWpdj"), QStringLiteral("edtWpsl")},
                               [](const QVariantMap& in) -> QVariant {
                                   // Amount is price times quantity, recomputed from the two
                                   // fields. For example, 2.5 and 4 give 10, which the test sees
                                   // displayed as "10". An empty field converts to 0 here.
                                   return in.value(QStringLiteral("edtWpdj")).toDouble() *
                                          in.value(QStringLiteral("edtWpsl")).toDouble();
                               }),
        F::approver(QStringLiteral("btnEdtPzr"), QStringLiteral("批 准 人:"),
                    QStringLiteral("wpmc"), QStringLiteral("edtPzbm")),
        F::edit(QStringLiteral("edtPzbm"), QStringLiteral("批准部门:"), QStringLiteral("wpID")),
    };
    // Most tests pass {} and their rows are still written. Two tests pass their own operation to
    // control the result.
    c.save = save;
    return c;
}

// Counts goods rows by dereferencing the scalar result directly.
int goodsRows()
{
    return dmHRM().conn.scalar(QStringLiteral("select count(*) from wp_wpzl"))->toInt();
}

} // namespace

class tst_RecordEditor : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs once after the last test function.
    void cleanupTestCase() { dmHRM().close(); }
    // Runs before every test function.
    void init();

    void newFromBrowserStartsEmpty();
    void checksInOrder_data();
    void checksInOrder();
    void saveNewTwiceForOneEmployee();
    void editModeLoadsAndChangesTheRow();
    void employeeEditorContextPresetsTheEmployee();
    void unfinishedDateIsNormalisedOnSave_data();
    void unfinishedDateIsNormalisedOnSave();
    void cancelWritesNothing();
    void moduleHooksTakePart();
    void lookupAndDerivedFollowTheUser();
    void approverPickerFillsTwoFields();
    void notNumberIsRefusedNamingTheField();
    void savedButNotCompletedIsNeverAppendedTwice();

private:
    // A member of the test object, so it lasts from initTestCase through cleanupTestCase.
    test::TempHome m_home;
};

void tst_RecordEditor::initTestCase()
{
    // Messages are recorded, not shown, and tests read them back through lastText and history.
    MessageBox::setHeadless(true);
    QString error;
    // On failure, the error text from create is printed with the failed check.
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), QStringLiteral("pw"), &error), qPrintable(error));
    const EmployeeHandOver e = zhang();
    // This is the only rs_Ygxx row, so a picker that takes the selected or chosen row gets
    // employee 001.
    QVERIFY(RecordWriter::insert(dmHRM().conn, QStringLiteral("rs_Ygxx"),
                                 {{QStringLiteral("Yggh"), e.yggh},
                                  {QStringLiteral("Ygxm"), e.ygxm},
                                  {QStringLiteral("Ygxb"), e.ygxb},
                                  {QStringLiteral("BmID"), e.bmId},
                                  {QStringLiteral("Bmmc"), e.bmmc},
                                  {QStringLiteral("Zw"), e.zw}}));
}

void tst_RecordEditor::init()
{
    // Clearing the history lets tests compare the message count or expect no messages at all.
    MessageBox::clearHistory();
    resetLoginInfo();
    loginInfo().loggedIn = true;
    // checksInOrder shows that dropping N02 brings up the no-rights message, so N02 is the right
    // this editor needs to save.
    loginInfo().rights = rightsFromString(QStringLiteral("N01,N02"));
    // Only rs_Shgx is emptied here. Goods tests remove their own rows.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from rs_Shgx")));
}

// In New mode from the module browser, no employee is preset, so every text control starts blank.
void tst_RecordEditor::newFromBrowserStartsEmpty()
{
    TfrmShgxEdit e;
    e.setMode(EditorMode::New);
    e.setContext(EditorContext::ModuleBrowser);
    e.show();
    QCOMPARE(e.objectName(), QStringLiteral("TfrmShgxEdit"));
    QCOMPARE(e.windowTitle(), QStringLiteral("社会关系信息编辑"));
    for (const char* name : {"btnEdtYggh", "edtYgxm", "edtBmmc", "edtYgzw", "edtQsxm", "edtQsgzdw",
                             "edtQszw", "edtQslxfs"}) {
        auto* edit = e.findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY2(edit, name);
        QVERIFY2(edit->text().isEmpty(), name);
    }
    // The employee number is read-only and can only be filled through the picker action.
    QVERIFY(e.findChild<QLineEdit*>(QStringLiteral("btnEdtYggh"))->isReadOnly());
    // An empty date is displayed as all zeros, not as blank text.
    QCOMPARE(e.findChild<TovDateEdit*>(QStringLiteral("edtCsrq"))->text(),
             QStringLiteral("0000-00-00"));
    QVERIFY(e.findChild<QPlainTextEdit*>(QStringLiteral("mmoEnote"))->toPlainText().isEmpty());
    for (const char* name : {"RzbtnHelp", "RzbtnSaveNew", "RzbtnSaveExit", "RzbtnCancel"})
        QVERIFY2(e.findChild<QPushButton*>(QString::fromLatin1(name)), name);

    // The combo boxes hold the dictionaries and start empty.
    const int relations =
        dmHRM().conn.scalar(QStringLiteral("select count(*) from dm_Qsgx"))->toInt();
    auto* qsgx = e.findChild<QComboBox*>(QStringLiteral("cbbQsgx"));
    // The count equals the dictionary's row count, so no blank entry is added. The empty current
    // text comes from the editable combo having nothing selected.
    QCOMPARE(qsgx->count(), relations);
    QVERIFY(qsgx->isEditable());
    QVERIFY(qsgx->currentText().isEmpty());
    QCOMPARE(e.findChild<QComboBox*>(QStringLiteral("cbbQszzmm"))->count(),
             dmHRM().conn.scalar(QStringLiteral("select count(*) from dm_Zzmm"))->toInt());

    // Saving without an employee shows an error, moves focus to the employee number and leaves the
    // dialog open with nothing written.
    e.findChild<QPushButton*>(QStringLiteral("RzbtnSaveExit"))->click();
    QCOMPARE(MessageBox::lastText(), QStringLiteral("请正确选择要添加社会关系的员工信息！"));
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QCOMPARE(e.focusWidget(), e.findChild<QWidget*>(QStringLiteral("btnEdtYggh")));
    QVERIFY(e.isVisible());
    QVERIFY(shgxRows().isEmpty());
}

// Each row passes the checks that come before the one it targets, so the order of the checks is
// proven.
void tst_RecordEditor::checksInOrder_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("qsxm");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");

    // With only N01, no employee and a null name, only the rights message appears, so the rights
    // check runs first. An empty focus entry means focus is not compared.
    QTest::newRow("right first") << QStringLiteral("N01") << false << QString()
                                 << QString(NoRightsText.toString()) << QString();
    QTest::newRow("employee next")
        << QStringLiteral("N02") << false << QStringLiteral("甲")
        << QStringLiteral("请正确选择要添加社会关系的员工信息！") << QStringLiteral("btnEdtYggh");
    // A name made only of spaces counts as blank.
    QTest::newRow("blank name") << QStringLiteral("N02") << true << QStringLiteral("   ")
                                << QStringLiteral("请正确输入“亲属姓名”！")
                                << QStringLiteral("edtQsxm");
}

void tst_RecordEditor::checksInOrder()
{
    QFETCH(QString, rights);
    QFETCH(bool, employee);
    QFETCH(QString, qsxm);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    loginInfo().rights = rightsFromString(rights);

    TfrmShgxEdit e;
    e.show();
    if (employee)
        e.setEmployee(zhang());
    e.control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(qsxm);
    // Calls save() directly, not through a button. The single recorded message shows that checking
    // stops at the first failure.
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastText(), message);
    if (!focus.isEmpty())
        QCOMPARE(e.focusWidget(), e.control(focus));
    // A failed check leaves the controls as they were.
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtQsxm"))->text(), qsxm);
    QVERIFY(shgxRows().isEmpty());
}

void tst_RecordEditor::saveNewTwiceForOneEmployee()
{
    TfrmShgxEdit e;
    e.show();
    // The employee comes from the picker behind the number's button.
    QString pickerName;
    // Armed before the action fires, because the picker opens and is answered inside trigger().
    test::answerNextDialog<TfrmYgxxList>([&](TfrmYgxxList& picker) {
        pickerName = picker.objectName();
        // Selecting in the picker takes employee 001, the only row, and fills the number and the
        // other employee fields.
        test::click(picker, QStringLiteral("btnSelect"));
    });
    e.findChild<QAction*>(QStringLiteral("actChooseEmployee"))->trigger();
    QCOMPARE(pickerName, QStringLiteral("TfrmYgxxList"));
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("btnEdtYggh"))->text(), QStringLiteral("001"));
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtYgzw"))->text(), QStringLiteral("工人"));

    // The surrounding spaces are trimmed on save; the row stores "甲".
    e.control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(QStringLiteral("  甲  "));
    e.control<QComboBox>(QStringLiteral("cbbQsgx"))->setEditText(QStringLiteral("父亲"));
    e.control<TovDateEdit>(QStringLiteral("edtCsrq"))->setText(QStringLiteral("1950-10-01"));
    e.control<QPlainTextEdit>(QStringLiteral("mmoEnote"))->setPlainText(QStringLiteral("备注"));
    // Save-and-new reports success and then clears only the record's own fields, keeping the
    // employee and New mode for the next entry.
    e.findChild<QPushButton*>(QStringLiteral("RzbtnSaveNew"))->click();
    QCOMPARE(MessageBox::lastText(), QStringLiteral("数据保存成功！"));
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("提示"));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Information);

    // Own fields emptied, the employee kept, still open in new mode.
    QVERIFY(e.isVisible());
    QCOMPARE(e.mode(), EditorMode::New);
    QVERIFY(e.control<QLineEdit>(QStringLiteral("edtQsxm"))->text().isEmpty());
    QVERIFY(e.control<QComboBox>(QStringLiteral("cbbQsgx"))->currentText().isEmpty());
    QCOMPARE(e.control<TovDateEdit>(QStringLiteral("edtCsrq"))->text(),
             QStringLiteral("0000-00-00"));
    QVERIFY(e.control<QPlainTextEdit>(QStringLiteral("mmoEnote"))->toPlainText().isEmpty());
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtYgxm"))->text(), QStringLiteral("张三"));

    // Only the name is set this time, so the all-zero date left by the reset is stored as NULL.
    e.control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(QStringLiteral("乙"));
    e.findChild<QPushButton*>(QStringLiteral("RzbtnSaveNew"))->click();

    const QList<QVariantMap> rows = shgxRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value(QStringLiteral("Qsxm")).toString(), QStringLiteral("甲"));
    QCOMPARE(rows.at(0).value(QStringLiteral("Qsgx")).toString(), QStringLiteral("父亲"));
    QCOMPARE(rows.at(0).value(QStringLiteral("QsCsrq")).toString(), QStringLiteral("1950-10-01"));
    QCOMPARE(rows.at(1).value(QStringLiteral("Qsxm")).toString(), QStringLiteral("乙"));
    QVERIFY(rows.at(1).value(QStringLiteral("QsCsrq")).isNull());
    // Both rows carry identical employee columns copied from the kept employee.
    for (const QString& c :
         {QStringLiteral("Yggh"), QStringLiteral("Ygxm"), QStringLiteral("Ygxb"),
          QStringLiteral("BmID"), QStringLiteral("Bmmc"), QStringLiteral("Ygzw")})
        QCOMPARE(rows.at(1).value(c), rows.at(0).value(c));
    QCOMPARE(rows.at(0).value(QStringLiteral("Ygxb")).toString(), QStringLiteral("男"));
    QCOMPARE(rows.at(0).value(QStringLiteral("BmID")).toInt(), 2);
    // LzFlag reads false even though no control sets it.
    QCOMPARE(rows.at(0).value(QStringLiteral("LzFlag")).toBool(), false);
}

void tst_RecordEditor::editModeLoadsAndChangesTheRow()
{
    QVariant key;
    // Qsgx holds a value that is not in the dictionary, to show that loading still displays it.
    // The key of the new row is returned through the last argument.
    QVERIFY(RecordWriter::insert(dmHRM().conn, QStringLiteral("rs_Shgx"),
                                 {{QStringLiteral("Yggh"), QStringLiteral("007")},
                                  {QStringLiteral("Ygxm"), QStringLiteral("李七")},
                                  {QStringLiteral("Ygxb"), QStringLiteral("女")},
                                  {QStringLiteral("BmID"), 3},
                                  {QStringLiteral("Bmmc"), QStringLiteral("财务部")},
                                  {QStringLiteral("Ygzw"), QStringLiteral("会计")},
                                  {QStringLiteral("Qsxm"), QStringLiteral("李父")},
                                  {QStringLiteral("Qsgx"), QStringLiteral("不在字典里")},
                                  {QStringLiteral("QsCsrq"), QStringLiteral("1960-02-29")}},
                                 &key));
    TfrmShgxEdit e;
    e.setMode(EditorMode::Edit, key);
    e.show();
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("btnEdtYggh"))->text(), QStringLiteral("007"));
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtYgzw"))->text(), QStringLiteral("会计"));
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtQsxm"))->text(), QStringLiteral("李父"));
    // The editable combo shows the stored text even though no item matches it.
    QCOMPARE(e.control<QComboBox>(QStringLiteral("cbbQsgx"))->currentText(),
             QStringLiteral("不在字典里"));
    QCOMPARE(e.control<TovDateEdit>(QStringLiteral("edtCsrq"))->text(),
             QStringLiteral("1960-02-29"));

    // Clearing the date through a null QVariant makes the save store NULL.
    e.control<TovDateEdit>(QStringLiteral("edtCsrq"))->setText(QVariant());
    e.control<QLineEdit>(QStringLiteral("edtQszw"))->setText(QStringLiteral("退休"));
    // Save-and-exit in Edit mode updates the loaded row and accepts the dialog.
    e.findChild<QPushButton*>(QStringLiteral("RzbtnSaveExit"))->click();
    QCOMPARE(e.result(), int(QDialog::Accepted));
    const QList<QVariantMap> rows = shgxRows();
    QCOMPARE(rows.size(), 1);
    QVERIFY(rows.first().value(QStringLiteral("QsCsrq")).isNull());
    // Ygxb and BmID keep their loaded values even though the test never touches them.
    QCOMPARE(rows.first().value(QStringLiteral("Ygxb")).toString(), QStringLiteral("女"));
    QCOMPARE(rows.first().value(QStringLiteral("BmID")).toInt(), 3);
    QVariantMap row;
    QVERIFY(RecordWriter::read(dmHRM().conn, QStringLiteral("rs_Shgx"), key, &row));
    QCOMPARE(row.value(QStringLiteral("Qszw")).toString(), QStringLiteral("退休"));
}

// The EmployeeEditor context fills the employee fields from the hand-over and puts focus on the
// first field of the record itself.
void tst_RecordEditor::employeeEditorContextPresetsTheEmployee()
{
    TfrmShgxEdit e;
    e.setContext(EditorContext::EmployeeEditor, zhang());
    e.show();
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("btnEdtYggh"))->text(), QStringLiteral("001"));
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtYgxm"))->text(), QStringLiteral("张三"));
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtBmmc"))->text(), QStringLiteral("一车间"));
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtYgzw"))->text(), QStringLiteral("工人"));
    QCOMPARE(e.focusWidget(), e.control(QStringLiteral("edtQsxm")));
    e.control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(QStringLiteral("丙"));
    // A name alone is enough to save here. Gender and BmID come from the hand-over.
    QVERIFY(e.save());
    const QList<QVariantMap> rows = shgxRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("Ygxb")).toString(), QStringLiteral("男"));
    QCOMPARE(rows.first().value(QStringLiteral("BmID")).toInt(), 2);
}

// Each row types raw digits into the date field. Both "20241", which is unfinished, and
// "20241301", which has month 13, end up stored as NULL. "19800512" is stored as 1980-05-12.
void tst_RecordEditor::unfinishedDateIsNormalisedOnSave_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("unfinished") << QStringLiteral("20241") << QVariant();
    QTest::newRow("month 13") << QStringLiteral("20241301") << QVariant();
    QTest::newRow("complete") << QStringLiteral("19800512")
                              << QVariant(QStringLiteral("1980-05-12"));
}

void tst_RecordEditor::unfinishedDateIsNormalisedOnSave()
{
    QFETCH(QString, keys);
    QFETCH(QVariant, stored);
    TfrmShgxEdit e;
    e.setContext(EditorContext::EmployeeEditor, zhang());
    e.show();
    e.control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(QStringLiteral("丁"));
    e.activateWindow();
    // Key clicks and the shortcut need the window to be active. Without this, the typed keys may
    // not reach the field.
    QVERIFY(QTest::qWaitForWindowActive(&e));
    auto* date = e.control<TovDateEdit>(QStringLiteral("edtCsrq"));
    date->edit()->setFocus();
    // The caret starts at position 0 so the digits fill the mask from its first position.
    date->edit()->setCursorPosition(0);
    QTest::keyClicks(date->edit(), keys);
    // Saved by the shortcut, with the caret still in the date.
    QVERIFY(date->edit()->hasFocus());
    // The save shortcut fires while the caret is still in the date field, so the half-typed text
    // must be settled before the values are collected. The dialog then ends Accepted.
    QTest::keySequence(date->edit(), QKeySequence::Save);
    QCOMPARE(e.result(), int(QDialog::Accepted));
    QCOMPARE(MessageBox::lastText(), QStringLiteral("数据保存成功！"));
    const QList<QVariantMap> rows = shgxRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.first().value(QStringLiteral("QsCsrq")).isNull(), stored.isNull());
    if (!stored.isNull())
        QCOMPARE(rows.first().value(QStringLiteral("QsCsrq")).toString(), stored.toString());
    // After saving, the control shows the normalised value, or all zeros when the stored value is
    // NULL.
    QCOMPARE(date->text(), stored.isNull() ? QStringLiteral("0000-00-00") : stored.toString());
}

void tst_RecordEditor::cancelWritesNothing()
{
    TfrmShgxEdit e;
    e.setContext(EditorContext::EmployeeEditor, zhang());
    e.show();
    e.control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(QStringLiteral("戊"));
    // Cancel closes the dialog as Rejected with no prompt and no write.
    e.findChild<QPushButton*>(QStringLiteral("RzbtnCancel"))->click();
    QVERIFY(!e.isVisible());
    QCOMPARE(e.result(), int(QDialog::Rejected));
    QVERIFY(shgxRows().isEmpty());
    QVERIFY(MessageBox::history().isEmpty());
}

void tst_RecordEditor::moduleHooksTakePart()
{
    HookedEditor e;
    e.setContext(EditorContext::EmployeeEditor, zhang());
    e.show();
    auto* qsgx = e.control<QComboBox>(QStringLiteral("cbbQsgx"));
    // The item added by the created hook comes after the dictionary items.
    QCOMPARE(qsgx->itemText(qsgx->count() - 1), QStringLiteral("模块项"));
    e.control<QLineEdit>(QStringLiteral("edtQsxm"))->setText(QStringLiteral("己"));
    e.refuse = true;
    // The failing validate hook stops the save before anything is written.
    QVERIFY(!e.save());
    QCOMPARE(MessageBox::lastText(), QStringLiteral("模块检查"));
    QVERIFY(shgxRows().isEmpty());

    e.refuse = false;
    QVERIFY(e.save());
    QVariantMap row;
    // lastSavedKey gives the key of the row just inserted, which is used to read the Qszw value
    // set by the collect hook.
    QVERIFY(RecordWriter::read(dmHRM().conn, QStringLiteral("rs_Shgx"), e.lastSavedKey(), &row));
    QCOMPARE(row.value(QStringLiteral("Qszw")).toString(), QStringLiteral("由模块写入"));
}

void tst_RecordEditor::lookupAndDerivedFollowTheUser()
{
    // Replaces the dictionary with one known item whose Jcje is 2.5, so the expected price is
    // fixed.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from dm_Jcxm")));
    QVERIFY(RecordWriter::insert(
        dmHRM().conn, QStringLiteral("dm_Jcxm"),
        {{QStringLiteral("Jcxm"), QStringLiteral("文具")}, {QStringLiteral("Jcje"), 2.5}}));
    RecordEditor e(goodsConfig({}));
    e.show();
    auto* type = e.control<QComboBox>(QStringLiteral("cbbWplx"));
    auto* price = e.control<QLineEdit>(QStringLiteral("edtWpdj"));
    auto* amount = e.control<QLineEdit>(QStringLiteral("edtWpje"));
    // Filling the combo from its dictionary chose nothing.
    QVERIFY(price->text().isEmpty());

    type->setCurrentIndex(type->findText(QStringLiteral("文具")));
    QCOMPARE(price->text(), QStringLiteral("2.5"));
    // With price 2.5 and quantity 4, the derived amount becomes 10.
    e.control<QLineEdit>(QStringLiteral("edtWpsl"))->setText(QStringLiteral("4"));
    QCOMPARE(amount->text(), QStringLiteral("10"));
    // A typed name of no item keeps what the last choice filled.
    type->setEditText(QStringLiteral("没有这项"));
    QCOMPARE(price->text(), QStringLiteral("2.5"));

    QVERIFY(e.save());
    QCOMPARE(dmHRM().conn.scalar(QStringLiteral("select wpje from wp_wpzl"))->toDouble(), 10.0);

    // Loading a row shows its values as stored, without looking up or deriving again.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("update wp_wpzl set wpje=7, wplx='文具'")));
    RecordEditor edit(goodsConfig({}));
    edit.setMode(EditorMode::Edit, e.lastSavedKey());
    edit.show();
    QCOMPARE(edit.control<QLineEdit>(QStringLiteral("edtWpje"))->text(), QStringLiteral("7"));
    // Removes the goods row, since init does not clear wp_wpzl.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from wp_wpzl")));
}

void tst_RecordEditor::approverPickerFillsTwoFields()
{
    RecordEditor e(goodsConfig({}));
    e.show();
    // choose() picks employee 001, the only row. The approver field then receives the name, and
    // its companion field receives the department name.
    test::answerNextDialog<TfrmYgxxList>([](TfrmYgxxList& picker) { picker.choose(); });
    e.findChild<QAction*>(QStringLiteral("actbtnEdtPzr"))->trigger();
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("btnEdtPzr"))->text(), QStringLiteral("张三"));
    QCOMPARE(e.control<QLineEdit>(QStringLiteral("edtPzbm"))->text(), QStringLiteral("一车间"));
}

void tst_RecordEditor::notNumberIsRefusedNamingTheField()
{
    RecordEditor e(goodsConfig({}));
    e.show();
    // The validator keeps most wrong keys out; a pasted or loaded text can still be wrong.
    e.control<QLineEdit>(QStringLiteral("edtWpsl"))->setValidator(nullptr);
    e.control<QLineEdit>(QStringLiteral("edtWpsl"))->setText(QStringLiteral("三"));
    QVERIFY(!e.save());
    // The message names the field by its label without the trailing colon.
    QCOMPARE(MessageBox::lastText(), QStringLiteral("“数量”必须是数字！"));
    QCOMPARE(goodsRows(), 0);
}

void tst_RecordEditor::savedButNotCompletedIsNeverAppendedTwice()
{
    int calls = 0;
    // Writes the row through saveRow, then reports every written row as incomplete, keeping its
    // key and a message. Failed results pass through unchanged.
    const SaveOperation incomplete = [&calls](Database& db, const QVariant& key,
                                              const QVariantMap& values,
                                              const QVariantMap& loaded) {
        ++calls;
        const SaveResult r = saveRow(db, QStringLiteral("wp_wpzl"), key, values, loaded);
        return r.written() ? SaveResult::incomplete(r.key, QStringLiteral("档案未改变")) : r;
    };
    RecordEditor e(goodsConfig(incomplete));
    e.show();
    e.control<QLineEdit>(QStringLiteral("edtWpsl"))->setText(QStringLiteral("1"));
    // An incomplete result keeps the dialog open, shows its message and switches to Edit mode on
    // the written key, even for save-and-exit.
    e.saveExit();
    QVERIFY(e.isVisible()); // stays open on the written row
    QCOMPARE(MessageBox::lastText(), QStringLiteral("档案未改变"));
    QCOMPARE(e.mode(), EditorMode::Edit);
    QCOMPARE(e.rowKey(), e.lastSavedKey());
    e.control<QLineEdit>(QStringLiteral("edtWpsl"))->setText(QStringLiteral("2"));
    // Because the editor is now in Edit mode on that key, save-and-new updates the same row. The
    // result is two calls, still one row, and wpsl 2.
    e.saveNew();
    QCOMPARE(calls, 2);
    QCOMPARE(goodsRows(), 1);
    QCOMPARE(dmHRM().conn.scalar(QStringLiteral("select wpsl from wp_wpzl"))->toDouble(), 2.0);

    // A refused save writes nothing and leaves the editor as it was.
    RecordEditor refused(
        goodsConfig([](Database&, const QVariant&, const QVariantMap&, const QVariantMap&) {
            // A failed result carries only a message.
            return SaveResult::failed(u"不行"_s);
        }));
    refused.show();
    // The refused save shows the operation's message, leaves the editor in New mode and sets no
    // saved key.
    QVERIFY(!refused.save());
    QCOMPARE(MessageBox::lastText(), QStringLiteral("不行"));
    QCOMPARE(refused.mode(), EditorMode::New);
    QVERIFY(!refused.lastSavedKey().isValid());
    QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from wp_wpzl")));
}

// Supplies main() and the application object the widgets need. The moc include builds the
// meta-object code for the Q_OBJECT class declared in this .cpp file.
QTEST_MAIN(tst_RecordEditor)
#include "tst_RecordEditor.moc"
