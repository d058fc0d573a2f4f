#pragma once

#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

#include <QDialog>
#include <QVariantMap>

#include <optional>

class QSqlTableModel;
class QTableView;

namespace hrm {

// Fills a tree with the goods types: the root "所有类型" (type id 0) and one child per row of
// dm_wplx in table order, the id under Qt::UserRole. False with the database's text on error.
bool fillGoodsTypeTree(QTreeWidget* tree, QString* error);

// What the goods windows share: the list windows' tool bar (帮助, the module's own buttons,
// 表格设置, 新增 ...) and the pickers' (帮助, 查找 by typing only, 全部, 选中跳转 "btnSel", 退出).
void goodsListTools(BrowserConfig& c);
void goodsPickerTools(BrowserConfig& c);
inline const QString GoodsTypeTreeCaption = QStringLiteral("物品类型导航");

// A browser whose left tree is the goods type tree "物品类型导航": a type lists its goods
// (wplxID), the root lists everything.
class GoodsTypeBrowser : public RecordBrowser
{
    Q_OBJECT
public:
    using RecordBrowser::RecordBrowser;
    // Builds the tree again (after the types changed).
    void rebuildTree();

protected:
    bool createTree() override;
    QString treeFilter(QTreeWidgetItem* node, QString* error) override;
};

// "物品资料管理": the goods catalogue.
class TfrmWpzl : public GoodsTypeBrowser
{
    Q_OBJECT
public:
    explicit TfrmWpzl(QWidget* parent = nullptr);
    static BrowserConfig config();
    // "物品类型": the type window, for an operator holding N24.
    void openTypes();
};

// "物品资料编辑": one goods item. Leaving the type box with a name that is no type offers to
// add it (with N24); an empty type is confirmed and files the item under the root only.
class TfrmWpzlInfo : public RecordEditor
{
    Q_OBJECT
public:
    explicit TfrmWpzlInfo(QWidget* parent = nullptr);
    static EditorConfig config();
    int typeId() const;
    // What leaving the type box does; public for tests.
    void typeLeft();

signals:
    void typeAdded();

protected:
    void created() override;
    void cleared() override;
    void loaded(const QVariantMap& row) override;
    bool validate() override;
    void collect(QVariantMap& values) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "物品列表": the goods picker of the purchase and issue editors.
class TfrmWpzlList : public GoodsTypeBrowser
{
    Q_OBJECT
public:
    explicit TfrmWpzlList(QWidget* parent = nullptr);
    static BrowserConfig config();
    static std::optional<QVariantMap> pick(QWidget* parent);
};

// "物品类型设置": the goods types in an editable grid. Changes are written by "保存数据";
// closing with changes not written asks first.
class TfrmWplx : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmWplx(QWidget* parent = nullptr);
    static void run(QWidget* parent);

    QSqlTableModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    void addType();
    bool saveTypes();
    void deleteType();

protected:
    void done(int result) override;

private:
    QSqlTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
};

} // namespace hrm
