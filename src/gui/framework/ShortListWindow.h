#pragma once

#include "core/data/GridColumns.h"
#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

#include <QDialog>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QBoxLayout;
class QSplitter;
class QSqlQueryModel;
class QTableView;

namespace hrm {

class ShortList;

// What sets one short-list window apart (a catalogue or a dictionary read whole): a plain
// declaration of values.
struct ShortListConfig
{
    QString objectName;   // the window class, "TfrmZzlx"
    QString caption;      // "证照类型设置"
    QString groupCaption; // the group around the grid, "证照类型列表"; empty: no group
    QString gridName;     // "grdZzlx"
    QString table;        // the table listed and changed; its row key names the rows
    QString statement;    // empty: "select * from " + table
    QList<GridColumnSetting> columns;
    QSize size{360, 400};

    // Adding, changing and deleting need this right (empty: none); the editor checks it again
    // when it saves.
    QString editRight;
    std::function<RecordEditor*(QWidget* parent)> editor;
    DeleteQuestion deleteQuestion;

    // The buttons in order, of "btnHelp", "btnNew", "btnModif", "btnDel", "btnExport",
    // "btnPrint", "btnSx" (refresh), "btnExit"; on a tool bar above the list or in a row below it.
    QStringList buttons{QStringLiteral("btnNew"),  QStringLiteral("btnModif"),
                        QStringLiteral("btnDel"),  QStringLiteral("btnPrint"),
                        QStringLiteral("btnHelp"), QStringLiteral("btnExit")};
    bool toolBar = false;
};

// A short list with its editor: "新增", "修改" (also a double-click; nothing on an empty list),
// "删除" with the declared question, and optionally export and print of the list. Each save of
// the editor shows in the list at once, as its current row.
class ShortListWindow : public QDialog
{
    Q_OBJECT
public:
    explicit ShortListWindow(const ShortListConfig& config, QWidget* parent = nullptr);

    const ShortListConfig& config() const { return m_config; }

    // The buttons, callable by tests.
    void addEntry();    // "新增"
    void modifyEntry(); // "修改"
    void deleteEntry(); // "删除"
    void exportList();  // "导出"
    void printList();   // "打印"
    void refreshList(); // "刷新": the statement run again, the current row kept

    // The editor of one opening, following the list; the buttons show it modally. nullptr
    // when the operator lacks the right (the message was shown) or, to change, when the list
    // is empty.
    RecordEditor* createEditor(EditorMode mode);

    QSqlQueryModel* model() const;
    QTableView* grid() const;
    QVariant currentKey() const;
    QVariantMap currentValues() const;
    ShortList* shortList() const { return m_list; }

protected:
    void done(int result) override;
    // Lists another table of the same shape (the dictionaries): its rows, its columns.
    void showTable(const QString& table, const QString& statement,
                   const QList<GridColumnSetting>& columns);
    // Puts a widget to the left of the list, the two divided by a splitter.
    void addBesideList(QWidget* widget);
    // The editor for the table shown; the default uses config().editor.
    virtual RecordEditor* makeEditor();

private:
    bool mayEdit();
    void openEditor(EditorMode mode);
    QString listTitle() const;

    ShortListConfig m_config;
    ShortList* m_list = nullptr;
    QSplitter* m_splitter = nullptr;
};

} // namespace hrm
