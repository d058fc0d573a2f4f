/*
 * Runs the four archive modules that share a browser and editor shape through the same list and
 * save checks, one data row per entry of modules(), and then checks the certificate editor and the
 * certificate type list on their own. initTestCase makes message boxes headless and creates the
 * database once. Before every case, init clears the message history, grants N01 and N02 and
 * empties each module table. The type table dm_Zzlx is not emptied, so the case that adds a type
 * deletes it again. Results are read through the grid, the recorded message boxes and direct
 * queries on the connection.
 */
#include "GuiTestKit.h"
#include "TestSupport.h"

#include "core/data/RecordWriter.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "core/shell/Rights.h"
#include "gui/archive/TfrmGzjl.h"
#include "gui/archive/TfrmJlcf.h"
#include "gui/archive/TfrmXxjl.h"
#include "gui/archive/TfrmZzlx.h"
#include "gui/archive/TfrmZzxx.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace hrm;
using test::setRights;

namespace {

// What one archive module is made of, for the cases every module shares.
struct Module
{
    // Returns a new window on each call, and the cases take ownership of it through
    // std::unique_ptr.
    std::function<RecordBrowser*()> browser;
    // Same contract as browser, for the module's edit dialog.
    std::function<RecordEditor*()> editor;
    // Emptied by init before every case and read back through rows().
    QString table;
    QString required;       // the required control
    QString requiredColumn; // and its column
    // The exact text save() must show, under the caption 错误, when the required control holds only
    // blanks.
    QString requiredMessage;
};

// Built once, on the first call, as a function-local static. Both data-driven cases index into it,
// so the order of entries is the order of their data rows, each named after its table.
const QList<Module>& modules()
{
    static const QList<Module> all = {
        {[] { return new TfrmGzjl; }, [] { return new TfrmGzjlEdit; }, QStringLiteral("rs_Gzjl"),
         QStringLiteral("edtDwmc"), QStringLiteral("Dwmc"),
         QStringLiteral("请正确输入“单位名称”！")},
        {[] { return new TfrmXxjl; }, [] { return new TfrmXxjlEdit; }, QStringLiteral("rs_Xxjl"),
         QStringLiteral("edtXxmc"), QStringLiteral("Xxmc"),
         QStringLiteral("请正确输入“学校名称”！")},
        {[] { return new TfrmJlcf; }, [] { return new TfrmJlcfEdit; }, QStringLiteral("rs_Jlcf"),
         QStringLiteral("cbbJclx"), QStringLiteral("Jclx"),
         QStringLiteral("请正确选择“奖惩类型”！")},
        {[] { return new TfrmZzxx; }, [] { return new TfrmZzxxEdit; }, QStringLiteral("rs_Zzxx"),
         QStringLiteral("edtZzmc"), QStringLiteral("Zzmc"),
         QStringLiteral("请正确输入“证照名称”！")},
    };
    return all;
}

// The sample employee the editor cases bind to. editorChecksAndSaves expects its Yggh 001 and bmId
// 2 in the saved row, whatever the controls hold.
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

QStringList column(RecordBrowser& b, const QString& field)
{
    return test::column(b.grid(), field);
}

// Every row of the table as a map, ordered by RowKey so that index 0 is the earliest insert. The
// cases read the maps with lowercase column names.
QList<QVariantMap> rows(const QString& table)
{
    return test::rows(dmHRM().conn, QStringLiteral("select * from ") + table +
                                        QStringLiteral(" order by RowKey"));
}

// Id of the certificate type with this name. The name must exist in dm_Zzlx, because the result of
// scalar is read through -> directly.
int typeIdOf(const QString& name)
{
    return dmHRM()
        .conn
        .scalar(QStringLiteral("select ZzlxID from dm_Zzlx where Zzlxmc=:n"),
                {{QStringLiteral("n"), name}})
        ->toInt();
}

} // namespace

class tst_ArchiveModules : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void init();

    void listsServingRowsFirst_data();
    void listsServingRowsFirst();
    void editorChecksAndSaves_data();
    void editorChecksAndSaves();
    void certificateTypeFillsTheEditor();
    void unknownTypeKeepsNoTypeId();
    void certificateTypesNeedTheEditRight();

private:
    void addModuleRows();
    test::TempHome m_home;
};

// Headless mode comes first so that no message box can wait for input. If the database cannot be
// made, QVERIFY2 fails initTestCase with the creation error, and QtTest then runs no case of the
// class.
void tst_ArchiveModules::initTestCase()
{
    MessageBox::setHeadless(true);
    QString error;
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), QStringLiteral("pw"), &error), qPrintable(error));
}

// Rights fall back to N01 and N02 before each case, since certificateTypesNeedTheEditRight narrows
// them. Module tables start empty so that row counts and orders are exact.
void tst_ArchiveModules::init()
{
    MessageBox::clearHistory();
    setRights(QStringLiteral("N01,N02"));
    for (const Module& m : modules())
        QVERIFY(dmHRM().conn.exec(QStringLiteral("delete from ") + m.table));
}

// One row per module, named after its table and holding its index in modules().
// editorChecksAndSaves_data reuses it.
void tst_ArchiveModules::listsServingRowsFirst_data()
{
    QTest::addColumn<int>("module");
    for (int i = 0; i < modules().size(); ++i)
        QTest::newRow(qPrintable(modules().at(i).table)) << i;
}

// Three rows go in, each with 值 plus its number in the module's required column, and only 002 has
// LzFlag set. The browser first lists the other two, 003 ahead of 001. Clicking chkLzFlag switches
// it to the flagged row alone, and no message appears along the way.
void tst_ArchiveModules::listsServingRowsFirst()
{
    QFETCH(int, module);
    const Module& m = modules().at(module);
    for (const auto& [yggh, left] :
         {std::pair{QStringLiteral("001"), false}, std::pair{QStringLiteral("002"), true},
          std::pair{QStringLiteral("003"), false}})
        QVERIFY(RecordWriter::insert(dmHRM().conn, m.table,
                                     {{QStringLiteral("Yggh"), yggh},
                                      {m.requiredColumn, QStringLiteral("值") + yggh},
                                      {QStringLiteral("LzFlag"), left}}));

    // The window comes from a fresh factory call and is destroyed by the unique_ptr when the case
    // ends.
    std::unique_ptr<RecordBrowser> w(m.browser());
    w->show();
    QCOMPARE(column(*w, QStringLiteral("Yggh")),
             (QStringList{QStringLiteral("003"), QStringLiteral("001")}));
    // findChild returns null if the browser has no chkLzFlag, so every module's browser must carry
    // one.
    w->findChild<QCheckBox*>(QStringLiteral("chkLzFlag"))->click();
    QCOMPARE(column(*w, QStringLiteral("Yggh")), QStringList{QStringLiteral("002")});
    QVERIFY(MessageBox::history().isEmpty());

    // The declarations name real columns and a grid key that has columns.
    const TableDef* def = schema::findTable(m.table);
    for (const FindField& f : w->config().findFields)
        QVERIFY2(def->hasColumn(f.column), qPrintable(f.column));
    // The editor is built only to read its config and is destroyed at the end of this statement. A
    // field with an empty column is allowed.
    for (const EditorField& f : std::unique_ptr<RecordEditor>(m.editor())->config().fields)
        QVERIFY2(f.column.isEmpty() || def->hasColumn(f.column), qPrintable(f.column));
    // A grid key with columns, and fewer visible columns than the model returns, means some
    // selected columns stay hidden.
    QVERIFY(!w->gridView()->columns().isEmpty());
    QVERIFY(w->gridView()->visibleColumnsInOrder().size() < w->model()->columnCount());
}

// Same module rows as the list case, so the editor checks also run once per module.
void tst_ArchiveModules::editorChecksAndSaves_data()
{
    listsServingRowsFirst_data();
}

// Binds a new-mode editor to the sample employee, then tries the required control twice. Blanks
// only must be refused; a padded value must save trimmed, together with the employee's fields.
void tst_ArchiveModules::editorChecksAndSaves()
{
    QFETCH(int, module);
    const Module& m = modules().at(module);
    std::unique_ptr<RecordEditor> e(m.editor());
    // Mode and context are set before show(), and the focus is checked only after it.
    e->setMode(EditorMode::New);
    e->setContext(EditorContext::EmployeeEditor, zhang());
    e->show();
    // Bound to an employee, the editor starts in the module's first field.
    QCOMPARE(e->focusWidget(), e->control(e->config().firstField));
    QCOMPARE(e->employee().ygxm, QStringLiteral("张三"));

    QWidget* required = e->control(m.required);
    // Two blanks count as empty. save() fails, shows the module's message with caption 错误, puts
    // focus back on this control and leaves the table empty.
    test::type(required, QStringLiteral("  "));
    QVERIFY(!e->save());
    QCOMPARE(MessageBox::lastText(), m.requiredMessage);
    QCOMPARE(MessageBox::lastCaption(), QStringLiteral("错误"));
    QCOMPARE(e->focusWidget(), required);
    QVERIFY(rows(m.table).isEmpty());

    // A padded value saves trimmed: ' 某某 ' is stored as '某某' in the required column.
    test::type(required, QStringLiteral(" 某某 "));
    QVERIFY(e->save());
    const QList<QVariantMap> saved = rows(m.table);
    QCOMPARE(saved.size(), 1);
    QCOMPARE(saved.first().value(m.requiredColumn.toLower()).toString(), QStringLiteral("某某"));
    // Yggh and BmID come from the bound employee, 001 and 2, and LzFlag is stored false.
    QCOMPARE(saved.first().value(QStringLiteral("yggh")).toString(), QStringLiteral("001"));
    QCOMPARE(saved.first().value(QStringLiteral("bmid")).toInt(), 2);
    QCOMPARE(saved.first().value(QStringLiteral("lzflag")).toBool(), false);
}

// Drives the certificate editor opened from the module browser. Choosing a type fills the name and
// the term, and saveNew saves while keeping the type id for the next certificate. Reopening a
// saved row restores its id and its stored term.
void tst_ArchiveModules::certificateTypeFillsTheEditor()
{
    TfrmZzxxEdit e;
    e.setMode(EditorMode::New);
    e.setContext(EditorContext::ModuleBrowser);
    e.show();
    e.setEmployee(zhang());
    // -1 means no type has been chosen yet; binding the employee does not set one.
    QCOMPARE(e.typeId(), -1);
    auto* type = e.control<QComboBox>(QStringLiteral("cbbZzlxmc"));
    auto* zzmc = e.control<QLineEdit>(QStringLiteral("edtZzmc"));
    auto* ywqx = e.control<QLineEdit>(QStringLiteral("edtYwqx"));
    QVERIFY(type->findText(QStringLiteral("健康证")) >= 0);

    // The first type names an unnamed certificate; a later one leaves the name alone.
    type->setCurrentIndex(type->findText(QStringLiteral("健康证")));
    QCOMPARE(zzmc->text(), QStringLiteral("健康证"));
    QCOMPARE(ywqx->text(), QStringLiteral("有期限"));
    type->setCurrentIndex(type->findText(QStringLiteral("学历证书")));
    QCOMPARE(zzmc->text(), QStringLiteral("健康证"));
    QCOMPARE(ywqx->text(), QStringLiteral("无期限"));
    // The id follows the last chosen type, looked up here in dm_Zzlx by its name.
    const int id = typeIdOf(QStringLiteral("学历证书"));
    QCOMPARE(e.typeId(), id);

    // "保存新增" keeps the type for the next certificate of the same employee.
    e.saveNew();
    // The combo is empty after saveNew, yet the second save still stores the same id, so the id is
    // held apart from the combo text.
    QVERIFY(type->currentText().isEmpty());
    zzmc->setText(QStringLiteral("第二张"));
    QVERIFY(e.save());
    const QList<QVariantMap> saved = rows(QStringLiteral("rs_Zzxx"));
    // Two rows: saveNew wrote the first and save() the second, both for the same employee.
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved.at(0).value(QStringLiteral("zzlxid")).toInt(), id);
    QCOMPARE(saved.at(0).value(QStringLiteral("zzlxmc")).toString(), QStringLiteral("学历证书"));
    QCOMPARE(saved.at(1).value(QStringLiteral("zzlxid")).toInt(), id);
    QCOMPARE(saved.at(1).value(QStringLiteral("yggh")).toString(), QStringLiteral("001"));

    // A row opened for a change brings its type id along, and its own term text.
    QVERIFY(dmHRM().conn.exec(QStringLiteral("update rs_Zzxx set Ywqx='手填'")));
    TfrmZzxxEdit edit;
    // Edit mode takes the row key of the first saved row.
    edit.setMode(EditorMode::Edit, saved.at(0).value(QStringLiteral("rowkey")));
    edit.show();
    QCOMPARE(edit.typeId(), id);
    QCOMPARE(edit.control<QLineEdit>(QStringLiteral("edtYwqx"))->text(), QStringLiteral("手填"));
    QCOMPARE(edit.control<QComboBox>(QStringLiteral("cbbZzlxmc"))->currentText(),
             QStringLiteral("学历证书"));
}

// Typing a name that is not in the type list leaves the certificate name empty. The save stores -1
// as the id, with the typed type name and the term exactly as entered.
void tst_ArchiveModules::unknownTypeKeepsNoTypeId()
{
    TfrmZzxxEdit e;
    e.setMode(EditorMode::New);
    e.show();
    e.setEmployee(zhang());
    e.control<QLineEdit>(QStringLiteral("edtYwqx"))->setText(QStringLiteral("原样"));
    e.control<QComboBox>(QStringLiteral("cbbZzlxmc"))->setEditText(QStringLiteral("自定义证"));
    QVERIFY(e.control<QLineEdit>(QStringLiteral("edtZzmc"))->text().isEmpty());
    e.control<QLineEdit>(QStringLiteral("edtZzmc"))->setText(QStringLiteral("某证"));
    QVERIFY(e.save());
    const QVariantMap row = rows(QStringLiteral("rs_Zzxx")).value(0);
    QCOMPARE(row.value(QStringLiteral("zzlxid")).toInt(), -1);
    QCOMPARE(row.value(QStringLiteral("zzlxmc")).toString(), QStringLiteral("自定义证"));
    QCOMPARE(row.value(QStringLiteral("ywqx")).toString(), QStringLiteral("原样"));
}

// Checks the toolbar order first. Then, without N02, the type list must refuse new, edit and
// delete before asking anything. Finally it adds a type with N02 and deletes it again, which
// leaves dm_Zzlx as it was, since init never empties that table.
void tst_ArchiveModules::certificateTypesNeedTheEditRight()
{
    // The certificate window offers the types ahead of "新增".
    {
        TfrmZzxx w;
        const QList<QAction*> tools = w.toolBar()->actions();
        QStringList names;
        for (QAction* a : tools) {
            if (QWidget* b = w.toolBar()->widgetForAction(a))
                names << b->objectName();
        }
        // btnZzlx's index plus one must equal btnNew's, so the type button sits directly before
        // the new button. Actions without a widget are skipped.
        QCOMPARE(names.indexOf(QStringLiteral("btnZzlx")) + 1,
                 names.indexOf(QStringLiteral("btnNew")));
    }

    // The count is taken first so that the add and delete below can be checked against it. N01
    // alone still lets the list load every type.
    const int types = dmHRM().conn.scalar(QStringLiteral("select count(*) from dm_Zzlx"))->toInt();
    setRights(QStringLiteral("N01"));
    TfrmZzlx w;
    QCOMPARE(w.model()->rowCount(), types);
    for (EditorMode mode : {EditorMode::New, EditorMode::Edit}) {
        MessageBox::clearHistory();
        QVERIFY(!w.createEditor(mode));
        QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    }
    MessageBox::clearHistory();
    w.deleteType();
    QCOMPARE(MessageBox::lastText(), NoRightsText.toString());
    QCOMPARE(MessageBox::history().size(), 1); // refused before any question

    setRights(QStringLiteral("N01,N02"));
    std::unique_ptr<RecordEditor> e(w.createEditor(EditorMode::New));
    QVERIFY(e);
    e->show();
    e->control<QLineEdit>(QStringLiteral("edtZzlxmc"))->setText(QStringLiteral("上岗证"));
    // A name alone is refused until the term combo holds a value; setEditText supplies that value
    // as typed text.
    QVERIFY(!e->save());
    QCOMPARE(MessageBox::lastText(), QStringLiteral("请正确选择证照“有无期限”！"));
    e->control<QComboBox>(QStringLiteral("cbbZzywqx"))->setEditText(QStringLiteral("无期限"));
    QVERIFY(e->save());
    QCOMPARE(MessageBox::lastText(), QStringLiteral("数据保存成功！"));
    // The editor is destroyed before the list is checked. The list then holds one more row, and
    // its current key is the new type's id.
    e.reset();
    QCOMPARE(w.model()->rowCount(), types + 1);
    QCOMPARE(w.currentKey().toInt(), typeIdOf(QStringLiteral("上岗证")));

    // Ok answers the delete question, so the current row, which is the new type, is removed and
    // the count is back where it started.
    MessageBox::setNextAnswer(QMessageBox::Ok);
    w.deleteType();
    QCOMPARE(w.model()->rowCount(), types);
    QCOMPARE(dmHRM()
                 .conn
                 .scalar(QStringLiteral("select count(*) from dm_Zzlx where "
                                        "Zzlxmc='上岗证'"))
                 ->toInt(),
             0);
}

// QTEST_MAIN builds the application and runs each private slot. The moc include is needed because
// the Q_OBJECT class lives in this .cpp.
QTEST_MAIN(tst_ArchiveModules)
#include "tst_ArchiveModules.moc"
