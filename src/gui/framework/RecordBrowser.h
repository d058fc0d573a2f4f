#pragma once

#include "core/data/BrowserStatement.h"
#include "core/data/GridColumns.h"
#include "gui/framework/RecordEditor.h"
#include "gui/framework/SqlPageModel.h"

#include <QDialog>
#include <QList>
#include <QMessageBox>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

namespace hrm {

namespace print {
class ListDocument;
}

class GridView;
class RecordBrowser;
class TTreeUtils;

// The navigation tree on the left of a browser.
enum class BrowserTree {
    None,
    Departments, // dm_bmxx under "所有部门"; selecting a node filters by BmID
    Custom       // the module builds its own tree (createTree/treeFilter), e.g. goods types
};

// An entry of a tool's drop-down menu. An entry without an action does nothing (entries the
// window shows but does not serve).
struct BrowserMenuEntry
{
    BrowserMenuEntry(const QString& entryText,
                     const std::function<void(RecordBrowser&)>& action = {},
                     const QString& name = {})
        : text(entryText), onClick(action), objectName(name)
    {}

    QString text; // "表格显示项设置(&G)"
    std::function<void(RecordBrowser&)> onClick;
    QString objectName; // optional, for tests

    // The grid column settings of the browser's grid key, under the module's own text.
    static BrowserMenuEntry gridSettings(const QString& text);
};

// A tool button a module adds to the browser's tool bar: a plain button, a drop-down menu (no
// action of its own), or a button with an action and a menu beside it ("转正" and its list).
struct BrowserTool
{
    enum class Place {
        BeforeNew,  // after "帮助", before the editing buttons
        BeforeExit, // last but "退出"
        Before      // before the button named by `anchor` ("btnExport")
    };
    BrowserTool(const QString& name, const QString& buttonText, Place where,
                const std::function<void(RecordBrowser&)>& action,
                const QList<BrowserMenuEntry>& entries = {}, const QString& before = {})
        : objectName(name), text(buttonText), place(where), onClick(action), menu(entries),
          anchor(before)
    {}

    QString objectName; // "btnZzlx"
    QString text;       // "证照类型"
    Place place = Place::BeforeNew;
    std::function<void(RecordBrowser&)> onClick;
    QList<BrowserMenuEntry> menu;
    QString anchor; // Place::Before: the object name of the button this one precedes
};

// The question before a delete. The text may name the row, through `textOf`.
struct DeleteQuestion
{
    QString text = QStringLiteral("您确定要删除选中的信息吗？");
    QString caption; // empty: the warning caption
    QMessageBox::Icon icon = QMessageBox::Question;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox::StandardButton defaultButton = QMessageBox::Cancel;
    std::function<QString(const QVariantMap& row)> textOf; // the current row's text, if set

    // Asks it about `row`; true when the answer is Ok or Yes.
    bool ask(QWidget* parent, const QVariantMap& row = {}) const;

    // The question most windows ask: Yes or No, No unless told otherwise.
    static DeleteQuestion yesNo(const QString& text, const QString& caption,
                                QMessageBox::Icon icon = QMessageBox::Question,
                                QMessageBox::StandardButton defaultButton = QMessageBox::No)
    {
        return {text, caption, icon, QMessageBox::Yes | QMessageBox::No, defaultButton, {}};
    }
};

// What sets one record browser apart: a plain declaration of values.
struct BrowserConfig
{
    QString objectName; // the window class, "TfrmShgx"
    QString caption;    // "社会关系管理"

    // The base statement: select part, order part; the where part follows from the has-left
    // box and the tree.
    QString selectPart;           // "select * from rs_Shgx "
    QString orderPart;            // "order by Yggh Desc "; empty: the database's order
    QString hasLeftCaption;       // "查看离职人员社会关系"; empty: no has-left box
    bool hasLeftInverted = false; // the box lists rows with LzFlag false when ticked
    QString hint;                 // the status pane stspn1
    QString condition;            // kept by every statement, finds included; from code only
    QVariantMap conditionParams;  // the values of the condition's parameters

    QString table;       // the table the list shows, whose row key edit and delete use
    QString gridKey;     // "frmShgx_grdShgx"
    QString gridName;    // "grdShgx"
    QString gridCaption; // the group over the grid, "员工社会关系信息列表"

    QString editRight; // tested on delete; the editor tests it on save
    DeleteQuestion deleteQuestion;

    QList<FindField> findFields; // the find panel's entries
    int firstFindField = 0;      // the entry selected at first
    QString findTable;           // the table the find reads; empty: `table`

    BrowserTree tree = BrowserTree::Departments;

    // The module's editor, created for one opening; the browser sets mode and context.
    std::function<RecordEditor*(QWidget* parent)> editor;

    QList<BrowserTool> tools;
    QStringList hiddenTools; // standard buttons the window does not show ("btnSet")
    // The tool bar's order by object name, where a window orders it its own way; buttons not
    // named keep their places after the named ones.
    QStringList toolOrder;

    // Columns made in code instead of read from the grid key, for a list whose columns depend
    // on data (the attendance items); a title sorts only where its column has `titleButton`.
    std::function<QList<GridColumnSetting>()> columns;
    // A box whose text narrows the list to the rows whose `column` equals it (bound), above the
    // tree or, without a tree, above the list; empty text: no condition. A change of its text
    // drops the department chosen before; the tree narrows within it; "全部" drops both.
    struct FilterBox
    {
        QString objectName; // "cbbKqyf"; empty: no filter box
        QString label;      // "考勤月份:"
        QString column;     // "Ssyf"
        QString itemsSql;   // its choices, the first column of each row; typing is allowed
    } filterBox;

    // A picker: no add, change or delete; "选中跳转" and a double-click choose the current
    // row and close with OK.
    bool picker = false;
    QString chooseButton = QStringLiteral("btnSelect"); // the picker's "选中跳转"
    bool settingsEnabled = true;                        // "表格设置" opens the settings dialog
    bool findEnabled = true; // typing and "查找" in the find panel search
    bool exactFind = true;   // the find panel's "查找" button; false: typing search only
    QString treeCaption = QStringLiteral("部门导航"); // the label above the tree
};

// A record browser: lists the rows of one table in a grid, filtered by the department tree
// and the has-left box, with a find panel above the grid and tool buttons to add, change and
// delete rows through the module's editor. Lists are fetched as they are scrolled, so a large
// table opens at once. A module is a BrowserConfig, and a subclass only for what is its own.
class RecordBrowser : public QDialog
{
    Q_OBJECT
public:
    explicit RecordBrowser(const BrowserConfig& config, QWidget* parent = nullptr);
    ~RecordBrowser() override;

    const BrowserConfig& config() const { return m_config; }

    // Loads the grid's columns, opens the list and starts filling the tree. Happens when the
    // window is first shown, after a module's constructor has done its part; callable earlier.
    void openList();
    bool isOpened() const { return m_opened; }

    // Runs the current statement again; the row with `currentKey` becomes current, else the
    // row at `currentRow` (or the last one). False when the statement failed (the message was
    // shown and the list is empty).
    bool reload(const QVariant& currentKey = {}, int currentRow = 0);

    // The actions of the tool bar, callable by modules and tests.
    void addRecord();            // "新增"
    void modifyRecord();         // "修改", double-click
    virtual void deleteRecord(); // "删除"
    void showAll();              // "全部", the has-left box
    virtual void exportList();   // "导出"
    virtual void printList();    // "打印": the preview of the list as it stands
    void gridSettings();         // "表格设置"
    void findExact();            // "查找" beside the find text
    void findContains();         // every change of the find text (after a short pause)
    void choose();               // picker: "选中跳转", double-click

    // The list.
    SqlPageModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    GridView* gridView() const { return m_gridView; }
    int rowCount() const;   // rows fetched so far
    int currentRow() const; // -1 when the list is empty
    QVariant currentKey() const;
    QVariantMap currentValues() const; // the current row by column name
    // The keys of the selected rows in the list's order; the current row's when none is.
    QVariantList selectedKeys() const;
    bool selectKey(const QVariant& key); // reads the row's page wherever the row stands
    // Moves the current row by `delta` rows, fetching on as needed; false, moving nothing,
    // when that goes past the first or the last row.
    bool moveCurrent(int delta);
    const BrowserStatement& statement() const { return m_statement; }
    // Narrows the list to a department filter of the tree ("BmID=3 or BmID=7"; "All": none)
    // and reloads; what choosing a node does. False, changing nothing, when it is refused.
    virtual bool setDepartmentFilter(const QString& filter);

    // The list as printed: every row of the current statement (filter, find, sort), the grid's
    // columns and widths, the list's caption, the organisation and the filter in words.
    std::unique_ptr<print::ListDocument> printDocument(QString* error) const;
    // "部门：生产部    查看离职人员..." : the department, filter box, find and has-left box.
    QString filterInWords() const;

    // Picker: the row chosen with "选中跳转".
    const QVariantMap& chosenRow() const { return m_chosen; }

    QTreeWidget* tree() const { return m_tree; }
    QComboBox* filterBox() const { return m_filterBox; }
    TTreeUtils* treeUtils() const { return m_treeUtils; }
    QToolBar* toolBar() const { return m_toolBar; }
    QToolButton* toolButton(const QString& objectName) const;
    // Puts a widget under the list, the two sharing the height.
    void addBelowList(QWidget* widget);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

    // Hooks for modules that go beyond the pattern.
    // Opens the editor; the default uses config().editor.
    virtual void openEditor(EditorMode mode, const QVariant& key);
    // Asks before deleting the current row; the default asks config().deleteQuestion.
    virtual bool confirmDelete();
    // Deletes the row with the key; the default deletes it from config().table.
    virtual bool deleteRow(const QVariant& key, QString* error);
    // A tree of the module's own (BrowserTree::Custom): fill it, and give a node's filter.
    virtual bool createTree() { return false; }
    virtual QString treeFilter(QTreeWidgetItem* node, QString* error);
    // After every reload.
    virtual void reloaded() {}
    // For a window with several pages: puts the find panel and the list into the first page of
    // a page control in their place, and gives the page control for the module's other pages.
    QTabWidget* makePages(const QString& objectName, const QString& firstCaption);

private:
    // The window's parts, each in a file of its own: RecordBrowserToolBar, RecordBrowserFind,
    // RecordBrowserTree (department tree, filter box, has-left box), RecordBrowserPaging (the
    // list, its rows and sorting), RecordBrowserExport and RecordBrowserPrint.
    void buildUi();
    QToolButton* buildToolBar(QVBoxLayout* outer);
    void buildFindPanel(QWidget* right, QVBoxLayout* rightLayout, QToolButton* find);
    QToolButton* addTool(const QString& objectName, const QString& text);
    QToolButton* addModuleTool(const BrowserTool& tool);
    void placeTools();
    void startTree();
    void fillFilterBox();
    void clearFilterBox();
    void filterBoxChanged(const QString& text);
    void treeSelectionChanged();
    void leftBoxClicked();
    void findTextEdited();
    void runFind(BrowserStatement::FindMode mode);
    void sortRequested(const QString& field, Qt::SortOrder order);
    bool run(const QVariant& currentKey, int currentRow);
    int keyColumn() const;

    BrowserConfig m_config;
    BrowserStatement m_statement;
    bool m_opened = false;

    QToolBar* m_toolBar = nullptr;
    QList<QToolButton*> m_tools; // in tool bar order, until placed
    QTreeWidget* m_tree = nullptr;
    TTreeUtils* m_treeUtils = nullptr;
    bool m_treeFilling = false;
    QWidget* m_findPanel = nullptr;
    QComboBox* m_findField = nullptr;
    QComboBox* m_filterBox = nullptr;
    QLineEdit* m_findText = nullptr;
    QTimer* m_findTimer = nullptr;
    QWidget* m_listArea = nullptr; // the find panel and the list
    QGroupBox* m_gridGroup = nullptr;
    QSplitter* m_listSplitter = nullptr;
    QTableView* m_grid = nullptr;
    GridView* m_gridView = nullptr;
    SqlPageModel* m_model = nullptr;
    QCheckBox* m_leftBox = nullptr;
    QLabel* m_hint = nullptr;
    QVariantMap m_chosen;
};

} // namespace hrm
