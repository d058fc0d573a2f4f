/*
 * Tests two dialogs: TfrmGridSet, which edits the column settings stored for a grid key, and
 * TfrmExport, which writes chosen columns of a model or table view to a file. init creates a fresh
 * database in a new temporary home before each test and empties the MessageBox history and the
 * FileDialog queue. cleanup closes the database and then checks that every queued file name and
 * answer was used. The grid-set tests compare the dialog's rows with GridColumns::loadAll before
 * and after edits. The export tests build a 1000-row query model, queue a file name, click browse
 * and OK, and read the written file back.
 */
#include "TestSupport.h"

#include "core/data/GridColumns.h"
#include "core/db/Database.h"
#include "core/db/TdmHRM.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TfrmExport.h"
#include "gui/framework/TfrmGridSet.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// The tests expect the fresh database to hold settings under this key;
// gridSetListsHiddenColumnsAndSaves asserts at least three columns, at least one of them hidden.
const QString shgxKey = u"frmShgx_grdShgx"_s;
// The expected line counts follow from this: CSV splits into exportRowCount + 2 pieces and TXT
// holds exportRowCount + 1 newlines.
constexpr int exportRowCount = 1000; // several fetches of a lazily filled list

// Reads every stored setting for the key from the open connection. On failure it warns and returns
// what was loaded, so the callers' size and field comparisons fail instead of the helper aborting.
QList<GridColumnSetting> stored(const QString& key)
{
    QList<GridColumnSetting> out;
    QString error;
    if (!GridColumns::loadAll(dmHRM().conn, key, &out, &error))
        qWarning() << error;
    return out;
}

// Gives an empty array when the file cannot be opened, so a missing output file fails the
// startsWith and count checks that follow.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Finds a descendant by object name and type and warns on a miss. Several callers call methods on
// the result without a QVERIFY, so they need the widget to exist.
template <typename T> T* child(QWidget& parent, const QString& name)
{
    T* w = parent.findChild<T*>(name);
    if (!w)
        qWarning() << "no child" << name;
    return w;
}

} // namespace

class tst_GridSetExport : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void gridSetListsHiddenColumnsAndSaves();
    void gridSetWritesLeftRowAndCloseDropsCurrent();
    void gridSetUnknownKey();
    void gridSetSaveErrorStaysOpen();

    void exportNeedsFileName();
    void exportCsvThroughDialog();
    void exportErrorStaysOpen();
    void exportGridAsShown();

private:
    // A list of `exportRowCount` employees, newest number first, as a browser's model.
    std::unique_ptr<QSqlQueryModel> employeeModel();

    // Recreated in init and reset in cleanup after the database is closed, so each test works in
    // its own home and database file.
    std::unique_ptr<test::TempHome> m_home;
    // One output directory for the whole run; the tests keep apart by using different file names
    // in it.
    QTemporaryDir m_out;
};

void tst_GridSetExport::init()
{
    m_home = std::make_unique<test::TempHome>();
    QString error;
    // The database is created new for each test; if creation fails, the test stops and shows the
    // error text.
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"secret"_s, &error), qPrintable(error));
    // Both seams keep state across tests, so clearing them here makes lastText, lastCaption and
    // the pending counts refer only to the current test.
    MessageBox::clearHistory();
    FileDialog::clearFileNames();
}

void tst_GridSetExport::cleanup()
{
    dmHRM().close();
    m_home.reset();
    // A name left in the queue means a browse click never asked for a file.
    QCOMPARE(FileDialog::pendingFileNames(), 0);
    QCOMPARE(MessageBox::pendingAnswers(), 0);
}

// Row i gets Yggh as i padded to five digits (7 gives "00007"), a generated name, and Nl = 20 + i
// % 40, so row 999 gets 20 + 39 = 59. Row 7's name holds double quotes and a comma, which the CSV
// check uses.
std::unique_ptr<QSqlQueryModel> tst_GridSetExport::employeeModel()
{
    Database& db = dmHRM().conn;
    // The QVERIFYs sit in a void lambda because on failure they return from the enclosing
    // function, and employeeModel returns a value.
    [&] {
        QVERIFY(db.exec(u"create table t_List (RowKey integer primary key, Yggh text, "
                        u"Ygxm text, Nl integer)"_s));
        // All 1000 inserts run in one transaction; the commit must succeed or the rows are not
        // there.
        Transaction t(db);
        for (int i = 0; i < exportRowCount; ++i) {
            QVERIFY(db.exec(u"insert into t_List (Yggh, Ygxm, Nl) values (:g, :m, :n)"_s,
                            {{u"g"_s, u"%1"_s.arg(i, 5, 10, QLatin1Char('0'))},
                             {u"m"_s, i == 7 ? u"张\"三\", 小名"_s : u"员工%1"_s.arg(i)},
                             {u"n"_s, 20 + i % 40}}));
        }
        QVERIFY(t.commit());
    }();
    auto model = std::make_unique<QSqlQueryModel>();
    QSqlQuery q(db.connection());
    // The order is descending by number, so the model's first row is "00999" and its last is
    // "00000"; the export checks expect rows in this order.
    q.exec(u"select Yggh, Ygxm, Nl from t_List order by Yggh desc"_s);
    // QSqlQueryModel fills itself lazily, so at first it can hold fewer rows than the table. The
    // export tests check that every row still reaches the file.
    model->setQuery(std::move(q));
    model->setHeaderData(0, Qt::Horizontal, u"工号"_s);
    model->setHeaderData(1, Qt::Horizontal, u"姓名"_s);
    model->setHeaderData(2, Qt::Horizontal, u"年龄"_s);
    return model;
}

void tst_GridSetExport::gridSetListsHiddenColumnsAndSaves()
{
    const QList<GridColumnSetting> before = stored(shgxKey);
    // Preconditions on the stored settings: the row-by-row checks below use rows 0 and 1, and
    // hidden columns must exist to prove that the dialog lists them.
    QVERIFY(before.size() >= 3);
    QVERIFY(std::any_of(before.cbegin(), before.cend(), [](auto& c) { return !c.visible; }));

    TfrmGridSet dlg(dmHRM().conn, shgxKey);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), u"表格项目设置"_s);
    auto* grid = child<QTableWidget>(dlg, u"grdGridSet"_s);
    QVERIFY(grid);
    QCOMPARE(grid->rowCount(), before.size()); // hidden columns listed too
    for (int r = 0; r < before.size(); ++r) {
        // The dialog lists columns in stored order, so row r matches before[r] in order number,
        // caption and visibility.
        QCOMPARE(grid->item(r, TfrmGridSet::ColOrder)->data(Qt::DisplayRole).toInt(),
                 before[r].order);
        QCOMPARE(grid->item(r, TfrmGridSet::ColShowName)->text(), before[r].caption);
        QCOMPARE(grid->item(r, TfrmGridSet::ColShowFlag)->checkState() == Qt::Checked,
                 before[r].visible);
    }
    // Order and caption cells are read-only; only the flags and the width can be edited.
    QVERIFY(!(grid->item(0, TfrmGridSet::ColOrder)->flags() & Qt::ItemIsEditable));
    QVERIFY(!(grid->item(0, TfrmGridSet::ColShowName)->flags() & Qt::ItemIsEditable));

    // Row 0: hide it. Row 1: width through the open editor, sort flag flipped; the editor is
    // still open when "保 存" is clicked.
    grid->setCurrentCell(0, TfrmGridSet::ColShowFlag);
    // Row 0 is unticked while it is current. Moving to row 1 next leaves row 0, which is the step
    // that writes a row's changes.
    grid->item(0, TfrmGridSet::ColShowFlag)->setCheckState(Qt::Unchecked);
    grid->setCurrentCell(1, TfrmGridSet::ColTitleButton);
    grid->item(1, TfrmGridSet::ColTitleButton)
        ->setCheckState(before[1].titleButton ? Qt::Unchecked : Qt::Checked);
    grid->setCurrentCell(1, TfrmGridSet::ColWidth);
    grid->editItem(grid->item(1, TfrmGridSet::ColWidth));
    // editItem opens a spin box as a child of the table. Its value is set but the editor is not
    // closed, so Save must commit the open editor's value itself.
    auto* spin = grid->findChild<QSpinBox*>();
    QVERIFY(spin);
    spin->setValue(123);
    child<QToolButton>(dlg, u"btnSave"_s)->click();
    // Save accepts the dialog, marks it changed and shows no message.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(dlg.changed());
    QVERIFY(MessageBox::history().isEmpty());

    // Only rows 0 and 1 were touched; every row from 2 on must come back unchanged.
    const QList<GridColumnSetting> after = stored(shgxKey);
    QCOMPARE(after.size(), before.size());
    QVERIFY(!after[0].visible);
    QCOMPARE(after[1].width, 123);
    QCOMPARE(after[1].titleButton, !before[1].titleButton);
    for (int r = 2; r < after.size(); ++r) {
        QCOMPARE(after[r].visible, before[r].visible);
        QCOMPARE(after[r].width, before[r].width);
        QCOMPARE(after[r].titleButton, before[r].titleButton);
    }

    // The grid no longer shows the column; the dialog still lists it, unticked.
    QList<GridColumnSetting> visible;
    // loadVisible leaves hidden columns out, so row 0's field is no longer found.
    QVERIFY(GridColumns::loadVisible(dmHRM().conn, shgxKey, &visible));
    QVERIFY(!GridColumns::find(visible, before[0].field));
    // A second dialog reloads from the database, so its rows show what was written: row 0 unticked
    // and width 123.
    TfrmGridSet again(dmHRM().conn, shgxKey);
    auto* grid2 = child<QTableWidget>(again, u"grdGridSet"_s);
    QCOMPARE(grid2->rowCount(), before.size());
    QCOMPARE(grid2->item(0, TfrmGridSet::ColShowFlag)->checkState(), Qt::Unchecked);
    QCOMPARE(grid2->item(1, TfrmGridSet::ColWidth)->data(Qt::EditRole).toInt(), 123);
}

void tst_GridSetExport::gridSetWritesLeftRowAndCloseDropsCurrent()
{
    const QList<GridColumnSetting> before = stored(shgxKey);
    {
        TfrmGridSet dlg(dmHRM().conn, shgxKey);
        dlg.show();
        auto* grid = child<QTableWidget>(dlg, u"grdGridSet"_s);

        // A width change in the current row is held back until the current cell moves to another
        // row.
        grid->setCurrentCell(0, TfrmGridSet::ColWidth);
        grid->item(0, TfrmGridSet::ColWidth)->setData(Qt::EditRole, 55);
        QCOMPARE(stored(shgxKey)[0].width, before[0].width); // still on the row: not written
        grid->setCurrentCell(2, TfrmGridSet::ColWidth);
        QCOMPARE(stored(shgxKey)[0].width, 55); // left: written

        // A tick in a row that is not current is written at once.
        grid->item(1, TfrmGridSet::ColShowFlag)
            ->setCheckState(before[1].visible ? Qt::Unchecked : Qt::Checked);
        // A tick in a row that is not current is checked straight after the click.
        QCOMPARE(stored(shgxKey)[1].visible, !before[1].visible);

        // Row 2 became current at the earlier setCurrentCell, so width 66 stays pending; Close
        // rejects the dialog and drops the change.
        grid->item(2, TfrmGridSet::ColWidth)->setData(Qt::EditRole, 66);
        child<QToolButton>(dlg, u"btnClose"_s)->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // changed() is still true because rows 0 and 1 were written earlier.
        QVERIFY(dlg.changed());
    }
    // The current row's change is dropped, also once the dialog is gone.
    QCOMPARE(stored(shgxKey)[2].width, before[2].width);
}

void tst_GridSetExport::gridSetUnknownKey()
{
    // The row count is taken first, so the last check can prove that saving an unknown key adds no
    // rows.
    const QVariant rows = dmHRM().conn.scalar(u"select count(*) from xt_Bgsz"_s).value();
    TfrmGridSet dlg(dmHRM().conn, u"frmNothing_grdNothing"_s);
    dlg.show();
    // An unknown key gives an empty grid and a visible label naming the key. Save then accepts
    // without a change or a message.
    QCOMPARE(child<QTableWidget>(dlg, u"grdGridSet"_s)->rowCount(), 0);
    auto* label = child<QLabel>(dlg, u"lblEmpty"_s);
    QVERIFY(label->isVisible());
    QVERIFY(label->text().contains(u"frmNothing_grdNothing"_s));
    child<QToolButton>(dlg, u"btnSave"_s)->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QVERIFY(!dlg.changed());
    QVERIFY(MessageBox::history().isEmpty());
    QCOMPARE(dmHRM().conn.scalar(u"select count(*) from xt_Bgsz"_s).value(), rows);
}

void tst_GridSetExport::gridSetSaveErrorStaysOpen()
{
    TfrmGridSet dlg(dmHRM().conn, shgxKey);
    dlg.show();
    auto* grid = child<QTableWidget>(dlg, u"grdGridSet"_s);
    // A width change gives the dialog something to save.
    grid->item(0, TfrmGridSet::ColWidth)->setData(Qt::EditRole, 99);
    // Renaming the settings table after the dialog loaded makes the save fail. The error then
    // names the table, the dialog stays open and changed() stays false.
    QVERIFY(dmHRM().conn.exec(u"alter table xt_Bgsz rename to xt_Bgsz_gone"_s));

    child<QToolButton>(dlg, u"btnSave"_s)->click();
    QCOMPARE(MessageBox::history().size(), 1);
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QVERIFY(MessageBox::lastText().contains(u"xt_Bgsz"_s, Qt::CaseInsensitive));
    QVERIFY(dlg.isVisible());
    QVERIFY(!dlg.changed());
}

void tst_GridSetExport::exportNeedsFileName()
{
    auto model = employeeModel();
    // The list gives model columns in export order.
    TfrmExport dlg(model.get(), {0, 1, 2}, u"员工名单"_s);
    dlg.show();
    QCOMPARE(dlg.windowTitle(), u"导出数据"_s);
    // A new dialog defaults to xlsx, and the browse button is the default button, so Enter opens
    // the file picker.
    QVERIFY(child<QRadioButton>(dlg, u"rbXlsx"_s)->isChecked());
    QVERIFY(child<QPushButton>(dlg, u"RzBtnSaveDlg"_s)->isDefault());

    // OK with no file name shows a critical error and leaves the dialog open.
    child<QPushButton>(dlg, u"RzBtnOK"_s)->click();
    QCOMPARE(MessageBox::lastText(), u"请正确选择导出文件路径和文件名！"_s);
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QVERIFY(dlg.isVisible());
}

void tst_GridSetExport::exportCsvThroughDialog()
{
    auto model = employeeModel();
    // Column order {1, 0, 2} puts the name before the number, which is why the title line reads
    // name, number, age.
    TfrmExport dlg(model.get(), {1, 0, 2}, u"员工名单"_s);
    dlg.show();
    auto* place = child<QLineEdit>(dlg, u"edtSavePlace"_s);
    auto* browse = child<QPushButton>(dlg, u"RzBtnSaveDlg"_s);

    // A name chosen for one type is dropped when the type changes.
    FileDialog::setNextFileName(m_out.filePath(u"a.xlsx"_s));
    // Browse takes the queued name and shows it with native separators.
    browse->click();
    QCOMPARE(place->text(), QDir::toNativeSeparators(m_out.filePath(u"a.xlsx"_s)));
    // Switching the type clears the chosen name, because its extension belongs to the old type.
    child<QRadioButton>(dlg, u"rbCsv"_s)->click();
    QVERIFY(place->text().isEmpty());

    // A name without extension gets the type's one.
    FileDialog::setNextFileName(m_out.filePath(u"名单"_s));
    // The picker is offered the csv filter, and a name without an extension gets ".csv" added.
    browse->click();
    QVERIFY(FileDialog::lastFilter().contains(u"(*.csv)"_s));
    const QString file = m_out.filePath(u"名单.csv"_s);
    QCOMPARE(place->text(), QDir::toNativeSeparators(file));

    // A successful export shows the path in the success text and accepts the dialog.
    child<QPushButton>(dlg, u"RzBtnOK"_s)->click();
    QCOMPARE(MessageBox::lastText(), u"成功输出数据到"_s + QDir::toNativeSeparators(file) + u"!"_s);
    QCOMPARE(MessageBox::lastCaption(), u"提示"_s);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));

    const QByteArray data = readAll(file);
    // The file starts with the three-byte UTF-8 byte order mark, which mid(3) skips before
    // splitting.
    QVERIFY(data.startsWith("\xEF\xBB\xBF"));
    // Lines end in CRLF, so each piece keeps its '\r'. The final newline leaves one empty piece: 1
    // title + 1000 rows + 1 = 1002.
    const QList<QByteArray> lines = data.mid(3).split('\n');
    QCOMPARE(lines.size(), exportRowCount + 2); // titles, rows, the empty rest after the last
    QCOMPARE(lines[0], QByteArray("\"姓名\",\"工号\",\"年龄\"\r"));
    QCOMPARE(lines[1], QByteArray("\"员工999\",\"00999\",\"59\"\r")); // the list's order
    QCOMPARE(lines[exportRowCount], QByteArray("\"员工0\",\"00000\",\"20\"\r"));
    // Every field is quoted, embedded quotes are doubled and the comma stays inside the quotes.
    QVERIFY(data.contains("\"张\"\"三\"\", 小名\",\"00007\""));
}

void tst_GridSetExport::exportErrorStaysOpen()
{
    auto model = employeeModel();
    TfrmExport dlg(model.get(), {0, 1}, u"员工名单"_s);
    dlg.show();
    // A plain file named "plain" makes "plain/x.xlsx" impossible to create, because its parent is
    // a file.
    QFile plain(m_out.filePath(u"plain"_s));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString impossible = m_out.filePath(u"plain/x.xlsx"_s);
    FileDialog::setNextFileName(impossible);
    child<QPushButton>(dlg, u"RzBtnSaveDlg"_s)->click();
    child<QPushButton>(dlg, u"RzBtnOK"_s)->click();
    // The error names the path, and the dialog stays open without accepting.
    QCOMPARE(MessageBox::lastCaption(), u"错误"_s);
    QVERIFY(MessageBox::lastText().contains(QDir::toNativeSeparators(impossible)));
    QVERIFY(dlg.isVisible());
    QVERIFY(dlg.result() != QDialog::Accepted);
}

void tst_GridSetExport::exportGridAsShown()
{
    auto model = employeeModel();
    QTableView view;
    view.setModel(model.get());
    // Logical column 2 is moved to visual position 0 and column 1 is hidden. visibleColumns
    // returns logical indexes in visual order and skips hidden ones: {2, 0}.
    view.horizontalHeader()->moveSection(2, 0); // 年龄 shown first
    view.setColumnHidden(1, true);              // 姓名 hidden
    QCOMPARE(TfrmExport::visibleColumns(&view), (QList<int>{2, 0}));

    for (const QString& type : {u"rbTxt"_s, u"rbXlsx"_s}) {
        // This constructor takes its columns from the view, so the file follows what the grid
        // shows.
        TfrmExport dlg(&view, u"员工名单"_s);
        dlg.show();
        child<QRadioButton>(dlg, type)->click();
        // mid(2).toLower() turns "rbTxt" into "txt" and "rbXlsx" into "xlsx", which gives each
        // file the extension of its type.
        const QString file = m_out.filePath(u"grid."_s + type.mid(2).toLower());
        FileDialog::setNextFileName(file);
        child<QPushButton>(dlg, u"RzBtnSaveDlg"_s)->click();
        child<QPushButton>(dlg, u"RzBtnOK"_s)->click();
        // On failure the last message text is printed, which holds the export's error.
        QVERIFY2(dlg.result() == QDialog::Accepted, qPrintable(MessageBox::lastText()));
        const QByteArray data = readAll(file);
        if (type == u"rbTxt"_s) {
            // TXT is tab-separated with CRLF after a byte order mark. The age column comes first,
            // and the first row is number 00999 with age 59.
            QVERIFY(data.startsWith("\xEF\xBB\xBF年龄\t工号\r\n59\t00999\r\n"));
            // 1 title line + 1000 rows, each ending in a newline, gives 1001.
            QCOMPARE(data.count('\n'), exportRowCount + 1);
        } else {
            // An xlsx file is a zip archive, so it starts with the zip local-header signature.
            QVERIFY(data.startsWith("PK\x03\x04"));
        }
    }
}

QTEST_MAIN(tst_GridSetExport)
#include "tst_GridSetExport.moc"
