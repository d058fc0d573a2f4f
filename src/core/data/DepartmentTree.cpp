#include "core/data/DepartmentTree.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"

#include <QHash>
#include <QSet>

#include <utility>
#include <vector>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

std::optional<int> toId(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const int id = v.toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

} // namespace

bool TreeColumns::valid(QString* error) const
{
    const TableDef* def = schema::findTable(table);
    if (!def) {
        if (error)
            *error = u"未知的数据表：%1"_s.arg(table);
        return false;
    }
    for (const QString& c : {key, parent, name}) {
        if (!def->hasColumn(c) && def->key.compare(c, Qt::CaseInsensitive) != 0) {
            if (error)
                *error = u"数据表 %1 没有字段 %2"_s.arg(table, c);
            return false;
        }
    }
    return true;
}

DepartmentTree::DepartmentTree(Database& db, TreeColumns columns)
    : m_db(db), m_columns(std::move(columns))
{}

bool DepartmentTree::checkColumns(QString* error) const
{
    return m_columns.valid(error);
}

// Every row in one statement. The order is that of the rows' keys, which is the order in which
// the rows were written and the order a scan of the table gives.
bool DepartmentTree::readRows(QList<Row>* rows, QString* error,
                              const std::atomic_bool* cancel) const
{
    if (!checkColumns(error))
        return false;
    const TableDef* def = schema::findTable(m_columns.table);
    QString sql = u"select %1, %2, %3 from %4"_s.arg(m_columns.key, m_columns.parent,
                                                     m_columns.name, m_columns.table);
    if (!def->key.isEmpty())
        sql += u" order by "_s + def->key;
    Dataset ds(m_db);
    ds.setSql(sql);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    rows->clear();
    while (ds.next()) {
        if (cancel && cancel->load())
            return false;
        const std::optional<int> id = toId(ds.value(0));
        const std::optional<int> parent = toId(ds.value(1));
        // A row without a usable identifier cannot be selected, filtered or deleted; one
        // without a parent is under no node.
        if (!id || *id <= 0 || !parent)
            continue;
        rows->append(Row{*id, *parent, ds.value(2).toString()});
    }
    return true;
}

bool DepartmentTree::load(QList<DepartmentNode>* nodes, QString* error,
                          const std::atomic_bool* cancel) const
{
    nodes->clear();
    QList<Row> rows;
    if (!readRows(&rows, error, cancel))
        return false;

    QHash<int, QList<int>> children; // parent identifier -> row positions, in row order
    for (int i = 0; i < rows.size(); ++i)
        children[rows.at(i).parentId].append(i);

    // Depth first without recursion, so a deep chain cannot exhaust the stack. An identifier is
    // descended into once only, so a cycle or a repeated identifier cannot loop.
    struct Pending
    {
        int row;
        int parentIndex;
    };
    std::vector<Pending> stack;
    QSet<int> expanded{0};
    const auto pushChildren = [&](int parentId, int parentIndex) {
        const QList<int> kids = children.value(parentId);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.push_back(Pending{*it, parentIndex});
    };
    pushChildren(0, -1);
    nodes->reserve(rows.size());
    while (!stack.empty()) {
        if (cancel && cancel->load())
            return false;
        const Pending p = stack.back();
        stack.pop_back();
        const Row& r = rows.at(p.row);
        nodes->append(DepartmentNode{r.id, r.parentId, r.name, p.parentIndex});
        if (!expanded.contains(r.id)) {
            expanded.insert(r.id);
            pushChildren(r.id, int(nodes->size()) - 1);
        }
    }
    return true;
}

QString DepartmentTree::filter(int id, QString* error) const
{
    if (id == 0)
        return allText();
    QList<Row> rows;
    if (!readRows(&rows, error, nullptr))
        return {};
    QHash<int, QList<int>> children;
    for (const Row& r : std::as_const(rows))
        children[r.parentId].append(r.id);

    QString text = u"BmID="_s + QString::number(id);
    QSet<int> seen{id};
    std::vector<int> stack;
    const auto pushChildren = [&](int parentId) {
        const QList<int> kids = children.value(parentId);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it)
            stack.push_back(*it);
    };
    pushChildren(id);
    while (!stack.empty()) {
        const int child = stack.back();
        stack.pop_back();
        if (seen.contains(child))
            continue;
        seen.insert(child);
        text += u" or BmID="_s + QString::number(child);
        pushChildren(child);
    }
    return text;
}

std::optional<int> DepartmentTree::highestId(QString* error) const
{
    if (!checkColumns(error))
        return std::nullopt;
    Dataset ds(m_db);
    ds.setSql(u"select max(%1) from %2"_s.arg(m_columns.key, m_columns.table));
    if (!ds.open() || !ds.next()) {
        if (error)
            *error = ds.lastError();
        return std::nullopt;
    }
    return toId(ds.value(0)).value_or(0);
}

std::optional<int> DepartmentTree::parentOf(int id, QString* error) const
{
    if (id == 0)
        return 0;
    if (!checkColumns(error))
        return std::nullopt;
    Dataset ds(m_db);
    ds.setSql(u"select %1 from %2 where %3 = :id"_s.arg(m_columns.parent, m_columns.table,
                                                        m_columns.key));
    ds.bind(u"id"_s, id);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return std::nullopt;
    }
    return ds.next() ? toId(ds.value(0)).value_or(0) : 0;
}

std::optional<int> DepartmentTree::add(int parentId, const QString& name, QString* error)
{
    if (name.isEmpty()) {
        if (error)
            *error = emptyNameText();
        return std::nullopt;
    }
    if (!checkColumns(error))
        return std::nullopt;
    // The highest identifier is read inside the transaction that inserts, so no other writer
    // can take the same one, and rows the tree does not show still count.
    Transaction tx(m_db);
    if (!tx.started()) {
        if (error)
            *error = tx.error();
        return std::nullopt;
    }
    const std::optional<int> highest = highestId(error);
    if (!highest)
        return std::nullopt;
    const int id = *highest + 1;
    const QString sql = u"insert into %1 (%2,%3,%4) values(:id,:pid,:name)"_s.arg(
        m_columns.table, m_columns.key, m_columns.parent, m_columns.name);
    if (!m_db.exec(sql, {{u"id"_s, id}, {u"pid"_s, parentId}, {u"name"_s, name}}, error))
        return std::nullopt;
    if (!tx.commit(error))
        return std::nullopt;
    return id;
}

bool DepartmentTree::rename(int id, const QString& name, QString* error)
{
    if (name.isEmpty()) {
        if (error)
            *error = emptyNameText();
        return false;
    }
    if (!checkColumns(error))
        return false;
    const QString sql = u"update %1 set %2 = :name where %3 = :id"_s.arg(
        m_columns.table, m_columns.name, m_columns.key);
    return m_db.exec(sql, {{u"name"_s, name}, {u"id"_s, id}}, error);
}

bool DepartmentTree::remove(int id, QString* error, int* removed)
{
    if (removed)
        *removed = 0;
    if (id == 0) {
        if (error)
            *error = rootDeleteText();
        return false;
    }
    Transaction tx(m_db);
    if (!tx.started()) {
        if (error)
            *error = tx.error();
        return false;
    }
    QList<Row> rows;
    if (!readRows(&rows, error, nullptr))
        return false;
    QHash<int, QList<int>> children;
    for (const Row& r : std::as_const(rows))
        children[r.parentId].append(r.id);

    // Sub-departments before their parents, each in the order the table gives them.
    QList<int> order;
    QSet<int> seen{id};
    std::vector<std::pair<int, bool>> stack{{id, false}};
    while (!stack.empty()) {
        const auto [current, childrenDone] = stack.back();
        stack.pop_back();
        if (childrenDone) {
            order.append(current);
            continue;
        }
        stack.emplace_back(current, true);
        const QList<int> kids = children.value(current);
        for (auto it = kids.crbegin(); it != kids.crend(); ++it) {
            if (!seen.contains(*it)) {
                seen.insert(*it);
                stack.emplace_back(*it, false);
            }
        }
    }

    const QString sql = u"delete from %1 where %2 = :id"_s.arg(m_columns.table, m_columns.key);
    int count = 0;
    for (int d : std::as_const(order)) {
        int affected = 0;
        if (!m_db.exec(sql, {{u"id"_s, d}}, error, &affected))
            return false;
        count += affected;
    }
    if (!tx.commit(error))
        return false;
    if (removed)
        *removed = count;
    return true;
}

} // namespace hrm
