/*
 * Keeps a department tree view in step with a tree table. TTreeFill reads the nodes on its own
 * thread through a connection of its own and sends them tagged with a generation number.
 * TTreeUtils starts a fill in fill(), keeps each running worker in m_fills, and attachNodes()
 * builds items only for the latest generation. Edits go to the database first through
 * DepartmentTree; the view then changes in place, or is filled again while a fill runs.
 * succeeded() and failed() leave each edit's outcome in m_resultText.
 */
#include "gui/framework/TTreeUtils.h"

#include "core/db/Database.h"

#include <QApplication>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Each item's TNodeData is stored in column 0 under this role; nodeData() reads it back.
constexpr int kDataRole = Qt::UserRole;

// Each worker gets a connection name of its own; the names are never reused in one run.
std::atomic<quint64> g_fillCounter{0};

QString notOpenText()
{
    return u"数据库未连接"_s;
}

} // namespace

TTreeFill::TTreeFill(DatabaseLocation database, TreeColumns columns, quint64 generation,
                     QObject* parent)
    : QThread(parent), m_location(std::move(database)), m_columns(std::move(columns)),
      m_generation(generation)
{}

TTreeFill::~TTreeFill()
{
    // The thread must have left run() before the QThread object is destroyed, so it is told to
    // stop and then joined.
    cancel();
    wait();
}

void TTreeFill::run()
{
    QList<DepartmentNode> nodes;
    QString error;
    bool ok = false;
    {
        // The Database lives only in this block, so the worker's connection is closed before the
        // result is sent.
        Database db(u"hrm-tree-fill-%1"_s.arg(++g_fillCounter));
        if (db.open(m_location, &error))
            ok = DepartmentTree(db, m_columns).load(&nodes, &error, &m_cancel);
    }
    // A cancelled worker sends nothing, whether or not its read finished.
    if (isCancelled())
        return;
    // On failure no partial nodes are sent, only the error.
    if (!ok)
        nodes.clear();
    emit nodesReady(m_generation, nodes, ok ? QString() : error);
}

// m_data is built from m_columns in the initializer list. This works only because m_columns is
// declared before m_data; reordering those members would hand DepartmentTree columns not yet set.
TTreeUtils::TTreeUtils(QTreeWidget* treeView, const QString& rootCaption, const QString& nameColumn,
                       const QString& parentColumn, const QString& keyColumn, const QString& table,
                       Database& database, QObject* parent)
    : QObject(parent), m_tree(treeView),
      m_rootCaption(rootCaption), m_columns{table, keyColumn, parentColumn, nameColumn},
      m_db(database), m_data(database, m_columns)
{
    QString error;
    m_valid = treeView && m_columns.valid(&error);
    if (!m_valid) {
        // m_fillError also serves as the reason later edits are refused in addUnder(), rename()
        // and deleteNode().
        m_fillError = treeView ? error : u"没有树形控件"_s;
        return;
    }
    treeView->setColumnCount(1);
    treeView->setHeaderHidden(true);
    const QStyle* style = treeView->style() ? treeView->style() : QApplication::style();
    m_rootIcon = style->standardIcon(QStyle::SP_DirHomeIcon);
    m_nodeIcon = style->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon open = style->standardIcon(QStyle::SP_DirOpenIcon);
    // The open-folder pixmaps are added for the Selected mode, so a selected department shows an
    // open folder.
    for (const QSize& size : open.availableSizes())
        m_nodeIcon.addPixmap(open.pixmap(size), QIcon::Selected);
}

TTreeUtils::~TTreeUtils()
{
    stopFills();
}

void TTreeUtils::stopFills()
{
    for (TTreeFill* f : m_fills) {
        // Disconnecting first keeps a queued nodesReady or the finished lambda from reaching this
        // object; waiting before delete makes sure the thread has left run().
        disconnect(f, nullptr, this, nullptr);
        f->cancel();
        f->wait();
        delete f;
    }
    m_fills.clear();
    m_filling = false;
}

QTreeWidgetItem* TTreeUtils::makeNode(const TNodeData& data, bool root) const
{
    auto* item = new QTreeWidgetItem(QStringList{data.name});
    item->setData(0, kDataRole, QVariant::fromValue(data));
    item->setIcon(0, root ? m_rootIcon : m_nodeIcon);
    return item;
}

bool TTreeUtils::fill()
{
    if (!m_valid || !m_tree)
        return false;
    if (!m_db.isOpen()) {
        m_fillError = notOpenText();
        return false;
    }
    // A running fill is superseded: it stops early and whatever it still sends is ignored.
    for (TTreeFill* f : m_fills)
        f->cancel();
    // The new generation makes attachNodes() drop whatever the cancelled workers still send, even
    // if it is already queued.
    ++m_generation;
    m_fillError.clear();

    m_tree->clear();
    // The root is shown at once, so the view is never empty while the worker reads.
    m_tree->addTopLevelItem(makeNode(TNodeData{0, m_rootCaption}, true));

    // The worker has no parent: m_fills owns it until the finished handler or stopFills() deletes
    // it.
    auto* worker = new TTreeFill(m_db.location(), m_columns, m_generation);
    connect(worker, &TTreeFill::nodesReady, this, &TTreeUtils::attachNodes, Qt::QueuedConnection);
    // A worker that stopFills() already removed is not found and is left alone. Otherwise it is
    // joined and deleted later on this object's thread; cancelled workers also stay in m_fills
    // until they finish.
    connect(worker, &QThread::finished, this, [this, worker] {
        const auto it = std::find(m_fills.begin(), m_fills.end(), worker);
        if (it == m_fills.end())
            return;
        m_fills.erase(it);
        worker->wait();
        worker->deleteLater();
    });
    m_fills.push_back(worker);
    m_filling = true;
    worker->start();
    return true;
}

void TTreeUtils::attachNodes(quint64 generation, const QList<DepartmentNode>& nodes,
                             const QString& error)
{
    // Results of a superseded fill are ignored.
    if (generation != m_generation)
        return;
    // The state and error are stored even when the view is gone, so isFilling() and
    // lastFillError() stay right.
    m_filling = false;
    m_fillError = error;
    if (!m_tree)
        return;
    QTreeWidgetItem* root = rootNode();
    // The root that fill() made may be gone if the view was cleared meanwhile, so a new one is
    // made.
    if (!root) {
        root = makeNode(TNodeData{0, m_rootCaption}, true);
        m_tree->addTopLevelItem(root);
    }
    // Built apart from the view and attached in one step, so the view is told once.
    QList<QTreeWidgetItem*> items;
    QList<QTreeWidgetItem*> topLevel;
    items.reserve(nodes.size());
    for (const DepartmentNode& n : nodes) {
        QTreeWidgetItem* item = makeNode(TNodeData{n.id, n.name}, false);
        // parentIndex points to an earlier node in the list. A node whose parent is not built yet,
        // or has a negative index, hangs straight under the root. For example, A(-1), B(0), C(5)
        // put B under A, and A and C under the root.
        if (n.parentIndex >= 0 && n.parentIndex < items.size())
            items.at(n.parentIndex)->addChild(item);
        else
            topLevel.append(item);
        items.append(item);
    }
    root->addChildren(topLevel);
    // fillFinished() is emitted after a failed read too, with only the root shown and
    // lastFillError() set.
    m_tree->expandAll();
    emit fillFinished();
}

QTreeWidgetItem* TTreeUtils::rootNode() const
{
    return m_tree ? m_tree->topLevelItem(0) : nullptr;
}

bool TTreeUtils::isRoot(const QTreeWidgetItem* node) const
{
    // Only the first top-level item counts as the root, so any other parentless item is not.
    return node && !node->parent() && node == rootNode();
}

QTreeWidgetItem* TTreeUtils::selectedNode() const
{
    if (!m_tree)
        return nullptr;
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

int TTreeUtils::selectedId() const
{
    const QTreeWidgetItem* node = selectedNode();
    // -1 only when nothing is selected; the root gives 0.
    return node ? nodeData(node).id : -1;
}

QString TTreeUtils::selectedName() const
{
    const QTreeWidgetItem* node = selectedNode();
    return node ? nodeData(node).name : QString();
}

QTreeWidgetItem* TTreeUtils::findNode(int id) const
{
    if (!m_tree)
        return nullptr;
    // The walk starts at the root, which carries id 0, so findNode(0) returns the root.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (nodeData(*it).id == id)
            return *it;
    }
    return nullptr;
}

TNodeData TTreeUtils::nodeData(const QTreeWidgetItem* node)
{
    // A null node gives id 0 and an empty name, the same id as the root.
    return node ? node->data(0, kDataRole).value<TNodeData>() : TNodeData{};
}

QString TTreeUtils::departmentFilter(const QTreeWidgetItem* node, QString* error) const
{
    if (!node || isRoot(node))
        return DepartmentTree::allText();
    return m_data.filter(nodeData(node).id, error);
}

QTreeWidgetItem* TTreeUtils::defaultNode(QTreeWidgetItem* node) const
{
    if (node)
        return node;
    QTreeWidgetItem* selected = selectedNode();
    return selected ? selected : rootNode();
}

bool TTreeUtils::addDepartment(const QString& name, QTreeWidgetItem* node)
{
    node = defaultNode(node);
    // A department directly under the root has the root as parent, so its sibling goes there as
    // well. For the root itself the new department goes under the root. Without any root,
    // nodeData(nullptr) gives parent id 0.
    QTreeWidgetItem* parentNode = node && !isRoot(node) ? node->parent() : nullptr;
    if (!parentNode)
        parentNode = rootNode();
    return addUnder(parentNode, nodeData(parentNode).id, name);
}

bool TTreeUtils::addSubDepartment(const QString& name, QTreeWidgetItem* node)
{
    node = defaultNode(node);
    // With no node at all, nodeData() gives 0, so the department is added with parent id 0.
    return addUnder(node, nodeData(node).id, name);
}

bool TTreeUtils::addUnder(QTreeWidgetItem* parentNode, int parentId, const QString& name)
{
    if (!m_valid)
        return failed(m_fillError);
    QString error;
    const std::optional<int> id = m_data.add(parentId, name, &error);
    if (!id)
        return failed(error);
    if (m_filling) {
        // The running fill may have read the table before this row: read it again.
        fill();
    } else if (m_tree && parentNode) {
        parentNode->addChild(makeNode(TNodeData{*id, name}, false));
        parentNode->setExpanded(true);
    }
    return succeeded();
}

bool TTreeUtils::rename(const QString& name, QTreeWidgetItem* node)
{
    if (!m_valid)
        return failed(m_fillError);
    if (!node)
        return failed(u"请选择要编辑的部门！"_s);
    if (isRoot(node))
        return failed(u"根目录不能进行此操作！"_s);
    const int id = nodeData(node).id;
    QString error;
    if (!m_data.rename(id, name, &error))
        return failed(error);
    // A running fill may attach nodes read before this rename, so the tree is read again instead
    // of editing the item.
    if (m_filling) {
        fill();
    } else {
        node->setText(0, name);
        node->setData(0, kDataRole, QVariant::fromValue(TNodeData{id, name}));
    }
    return succeeded();
}

bool TTreeUtils::deleteNode(QTreeWidgetItem* node)
{
    if (!m_valid)
        return failed(m_fillError);
    if (!node)
        return failed(u"请选择要删除的部门！"_s);
    if (isRoot(node))
        return failed(DepartmentTree::rootDeleteText());
    QString error;
    if (!m_data.remove(nodeData(node).id, &error))
        return failed(error);
    // As with rename, a running fill may still attach the deleted department, so the tree is read
    // again.
    if (m_filling)
        fill();
    else
        delete node; // takes its sub-nodes along
    return succeeded();
}

int TTreeUtils::highestId() const
{
    // A database error becomes -1.
    return m_data.highestId().value_or(-1);
}

bool TTreeUtils::execute(const QString& sql, const QVariantMap& params)
{
    QString error;
    if (!m_db.exec(sql, params, &error))
        return failed(error.isEmpty() ? notOpenText() : error);
    return succeeded();
}

bool TTreeUtils::succeeded()
{
    // The text is kept for lastResultText(); the return value lets callers write `return
    // failed(error);` and `return succeeded();` in one step.
    m_resultText = successText();
    return true;
}

bool TTreeUtils::failed(const QString& error)
{
    m_resultText = error;
    return false;
}

} // namespace hrm
