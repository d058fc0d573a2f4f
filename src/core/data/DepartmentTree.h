#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <atomic>
#include <optional>

namespace hrm {

class Database;

// Where a parent-child tree is kept: the table and its key, parent and name columns. Only names
// written in the program's code belong here; valid() checks them against the schema before any
// of them reaches a statement.
struct TreeColumns
{
    QString table = QStringLiteral("dm_bmxx");
    QString key = QStringLiteral("ID");
    QString parent = QStringLiteral("PID");
    QString name = QStringLiteral("Bmmc");

    bool valid(QString* error = nullptr) const;
};

// One department as the tree shows it. Lists of nodes are in depth-first order (a node comes
// before its children, children in the order the database returns them), so a node's parent
// always precedes it.
struct DepartmentNode
{
    int id = 0;
    int parentId = 0; // 0: directly under the root
    QString name;
    int parentIndex = -1; // position of the parent in the same list, -1 for the root

    bool operator==(const DepartmentNode&) const = default;
};

// The department tree over its table: reading, the department filter, and the changes the
// maintenance window makes. The root ("所有部门") has identifier 0 and no row.
//
// Names are always bound parameters, never statement text. A change that writes several rows
// runs in one transaction. Errors carry the database's own text.
class DepartmentTree
{
public:
    explicit DepartmentTree(Database& db, TreeColumns columns = {});

    const TreeColumns& columns() const { return m_columns; }

    // Reads the table in one query and returns the nodes reachable from the root, depth first.
    // Rows whose parent does not exist are left out. `cancel`, when given and set, stops the
    // walk early (the result is then incomplete and the function gives false, no error text).
    bool load(QList<DepartmentNode>* nodes, QString* error = nullptr,
              const std::atomic_bool* cancel = nullptr) const;

    // The condition on `BmID` that selects a department and every department below it, read
    // from the database now: "BmID=3 or BmID=7 or BmID=12 or BmID=9". "All" for the root (0).
    // Empty on a database error.
    QString filter(int id, QString* error = nullptr) const;
    static QString allText() { return QStringLiteral("All"); }

    // The table's highest identifier (0 for an empty table), including rows the tree does not
    // show. std::nullopt on a database error.
    std::optional<int> highestId(QString* error = nullptr) const;

    // Identifier of a department's parent as stored; 0 for the root or an unknown department.
    std::optional<int> parentOf(int id, QString* error = nullptr) const;

    // Adds a department under `parentId` (0: under the root) and gives its new identifier: the
    // table's highest identifier plus one, read in the same transaction as the insert.
    std::optional<int> add(int parentId, const QString& name, QString* error = nullptr);

    // Gives the department a new name. Copies of the old name in employee rows stay.
    bool rename(int id, const QString& name, QString* error = nullptr);

    // Deletes the department and everything below it, sub-departments before their parents,
    // all in one transaction. The root cannot be deleted (rootDeleteText()). Employee rows keep
    // their department identifier and name. `removed` receives the number of rows deleted.
    bool remove(int id, QString* error = nullptr, int* removed = nullptr);

    static QString rootDeleteText() { return QStringLiteral("禁止删除根节点！"); }
    static QString emptyNameText() { return QStringLiteral("请输入部门名称！"); }

private:
    struct Row
    {
        int id;
        int parentId;
        QString name;
    };
    bool readRows(QList<Row>* rows, QString* error, const std::atomic_bool* cancel) const;
    bool checkColumns(QString* error) const;

    Database& m_db;
    TreeColumns m_columns;
};

} // namespace hrm

Q_DECLARE_METATYPE(hrm::DepartmentNode)
