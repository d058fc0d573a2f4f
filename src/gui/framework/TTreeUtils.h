#pragma once

#include "core/data/DepartmentTree.h"
#include "core/db/DatabaseLocation.h"

#include <QIcon>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <QTreeWidget>
#include <QVariantMap>

#include <atomic>
#include <vector>

namespace hrm {

class Database;

// What every node of a department tree view carries: the department's identifier (0 for the
// root) and its name (the root caption for the root).
struct TNodeData
{
    int id = 0;
    QString name;
};

// Reads a tree table on a worker thread through a connection of its own (a connection is
// never used from two threads) and hands the nodes to the user-interface thread with
// nodesReady(), queued. cancel() makes it stop early and report nothing.
class TTreeFill : public QThread
{
    Q_OBJECT
public:
    TTreeFill(DatabaseLocation database, TreeColumns columns, quint64 generation,
              QObject* parent = nullptr);
    ~TTreeFill() override;

    void cancel() { m_cancel.store(true); }
    bool isCancelled() const { return m_cancel.load(); }
    quint64 generation() const { return m_generation; }

signals:
    // Emitted from the worker thread; `error` is empty on success.
    void nodesReady(quint64 generation, const QList<hrm::DepartmentNode>& nodes,
                    const QString& error);

protected:
    void run() override;

private:
    DatabaseLocation m_location;
    TreeColumns m_columns;
    quint64 m_generation;
    std::atomic_bool m_cancel{false};
};

// A department tree bound to a tree view: fills it off the user-interface thread, gives the
// department filter of a node, and adds, renames and deletes departments. The view changes only
// after the database change succeeded. The owner keeps the object as long as its window; it may
// outlive the view (a running fill is then discarded) and its destruction stops a running fill.
class TTreeUtils : public QObject
{
    Q_OBJECT
public:
    // Table and column names come from the program's code and are checked against the schema;
    // isValid() tells whether they passed. `database` must stay open while this object lives.
    TTreeUtils(QTreeWidget* treeView, const QString& rootCaption, const QString& nameColumn,
               const QString& parentColumn, const QString& keyColumn, const QString& table,
               Database& database, QObject* parent = nullptr);
    ~TTreeUtils() override;

    bool isValid() const { return m_valid; }
    QTreeWidget* treeView() const { return m_tree; }

    // Clears the view, shows the root at once and starts reading the departments on a worker
    // thread; returns at once. fillFinished() follows when the nodes are attached (or the read
    // failed: lastFillError()). A second fill replaces a running one. False when the utility is
    // not valid or the database is not open (nothing started).
    bool fill();
    bool isFilling() const { return m_filling; }
    QString lastFillError() const { return m_fillError; }

    // "All" for the root (and for no node); otherwise "BmID=3 or BmID=7 or ..." read from the
    // database now. Empty on a database error, with the database's text in `error`.
    QString departmentFilter(const QTreeWidgetItem* node, QString* error = nullptr) const;

    QTreeWidgetItem* rootNode() const;
    QTreeWidgetItem* selectedNode() const; // nullptr when nothing is selected
    int selectedId() const;                // -1 when nothing is selected
    QString selectedName() const;          // empty when nothing is selected
    QTreeWidgetItem* findNode(int id) const;
    static TNodeData nodeData(const QTreeWidgetItem* node);
    bool isRoot(const QTreeWidgetItem* node) const;

    // Adds a department beside `node` (under the root when `node` is the root). `node` defaults
    // to the selected node, else the root. False on a database error (lastResultText()).
    bool addDepartment(const QString& name, QTreeWidgetItem* node = nullptr);
    // Adds a department under `node` (same default).
    bool addSubDepartment(const QString& name, QTreeWidgetItem* node = nullptr);
    bool rename(const QString& name, QTreeWidgetItem* node);
    // Deletes the department with everything below it, all or nothing. The root is refused
    // with "禁止删除根节点！".
    bool deleteNode(QTreeWidgetItem* node);

    // The table's highest identifier (0 when it is empty, -1 on a database error); new
    // departments get the next one. Rows the view does not show count too.
    int highestId() const;

    // Runs one statement; "执行成功！" on success, the database's message otherwise.
    bool execute(const QString& sql, const QVariantMap& params = {});
    QString lastResultText() const { return m_resultText; }
    static QString successText() { return QStringLiteral("执行成功！"); }

signals:
    void fillFinished();

private slots:
    void attachNodes(quint64 generation, const QList<hrm::DepartmentNode>& nodes,
                     const QString& error);

private:
    QTreeWidgetItem* makeNode(const TNodeData& data, bool root) const;
    bool addUnder(QTreeWidgetItem* parentNode, int parentId, const QString& name);
    QTreeWidgetItem* defaultNode(QTreeWidgetItem* node) const;
    void stopFills();
    bool succeeded();
    bool failed(const QString& error);

    QPointer<QTreeWidget> m_tree;
    QString m_rootCaption;
    TreeColumns m_columns;
    Database& m_db;
    DepartmentTree m_data;
    bool m_valid = false;
    bool m_filling = false;
    quint64 m_generation = 0;
    std::vector<TTreeFill*> m_fills; // running workers, joined on destruction
    QString m_fillError;
    QString m_resultText;
    QIcon m_rootIcon;
    QIcon m_nodeIcon;
};

} // namespace hrm

Q_DECLARE_METATYPE(hrm::TNodeData)
