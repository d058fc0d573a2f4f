#include "core/stats/Statistics.h"

#include "core/data/DepartmentTree.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/stats/StatsSql.h"

#include <QHash>

#include <algorithm>

namespace hrm::stats {

using namespace Qt::Literals::StringLiterals;

const QList<DimensionDef>& dimensions()
{
    static const QList<DimensionDef> all{
        {Dimension::Department, u"Bmmc"_s, u"部门"_s},
        {Dimension::Sex, u"Ygxb"_s, u"性别"_s},
        {Dimension::Age, u"age"_s, u"年龄段"_s},
        {Dimension::Education, u"Xl"_s, u"学历"_s},
        {Dimension::Title, u"Zc1"_s, u"职称"_s},
        {Dimension::Political, u"Zzmm"_s, u"政治面貌"_s},
        {Dimension::Nationality, u"Mz"_s, u"民族"_s},
        {Dimension::Marital, u"Hyzk"_s, u"婚姻状况"_s},
        {Dimension::Seniority, u"seniority"_s, u"本单位工龄段"_s},
        {Dimension::EmploymentForm, u"Ygxs"_s, u"用工形式"_s},
    };
    return all;
}

std::optional<Dimension> dimensionFromKey(const QString& key)
{
    for (const DimensionDef& d : dimensions()) {
        if (d.key.compare(key, Qt::CaseInsensitive) == 0)
            return d.dimension;
    }
    return std::nullopt;
}

QString ReportTable::toTsv() const
{
    QString out = header.join(u'\t') + u'\n';
    for (const QStringList& row : rows)
        out += row.join(u'\t') + u'\n';
    out += total.join(u'\t') + u'\n';
    return out;
}

QString percentText(qint64 part, qint64 whole)
{
    if (whole <= 0)
        return u"0.0%"_s;
    // Tenths of a percent, rounded half up, in integers so that 12.25 never becomes 12.2.
    const qint64 tenths = (part * 2000 + whole) / (2 * whole);
    return u"%1.%2%"_s.arg(tenths / 10).arg(tenths % 10);
}

namespace {

const int ageLimits[] = {25, 35, 45, 55};
const int seniorityLimits[] = {1, 5, 10, 20};

QStringList bandLabels(Dimension d)
{
    if (d == Dimension::Age)
        return {u"25岁以下"_s, u"25-34岁"_s, u"35-44岁"_s, u"45-54岁"_s, u"55岁及以上"_s};
    return {u"1年以下"_s, u"1-4年"_s, u"5-9年"_s, u"10-19年"_s, u"20年及以上"_s};
}

bool isBand(Dimension d)
{
    return d == Dimension::Age || d == Dimension::Seniority;
}

// The column a category dimension groups by; names from this list only reach statements.
QString categoryColumn(Dimension d)
{
    switch (d) {
    case Dimension::Department:
        return u"BmID"_s;
    case Dimension::Sex:
        return u"Ygxb"_s;
    case Dimension::Education:
        return u"Xl"_s;
    case Dimension::Title:
        return u"Zc1"_s;
    case Dimension::Political:
        return u"Zzmm"_s;
    case Dimension::Nationality:
        return u"Mz"_s;
    case Dimension::Marital:
        return u"Hyzk"_s;
    case Dimension::EmploymentForm:
        return u"Ygxs"_s;
    case Dimension::Age:
        return u"Csrq"_s;
    case Dimension::Seniority:
        return u"Rzrq"_s;
    }
    return {};
}

// The dimension's key expression over `column` (its grouped column, or what holds its values)
// and its parameters.
SqlStatement keyExpression(const StructureOptions& o, const QString& column)
{
    if (!isBand(o.by))
        return {column, {}};
    const int* limits = o.by == Dimension::Age ? ageLimits : seniorityLimits;
    QList<QDate> bounds;
    for (int i = 0; i < 4; ++i)
        bounds << o.date.addYears(-limits[i]);
    return bandExpression(column, o.date, bounds);
}

QStringList populationTables(Population p)
{
    switch (p) {
    case Population::Serving:
        return {u"rs_Ygxx"_s};
    case Population::Left:
        return {u"rs_Lzyg"_s};
    case Population::Both:
        break;
    }
    return {u"rs_Ygxx"_s, u"rs_Lzyg"_s};
}

struct Group
{
    QVariant key;
    QString name;
    int count = 0;
};

bool readGroups(Database& db, const SqlStatement& st, QList<Group>* groups, QString* error)
{
    Dataset ds(db, u"qryTjfx"_s);
    ds.setSql(st.sql);
    ds.bindAll(st.params);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    while (ds.next())
        groups->append({ds.value(0), ds.value(1).toString(), ds.value(2).toInt()});
    return true;
}

void departmentRows(const QList<DepartmentNode>& nodes, int top, const QList<Group>& groups,
                    StructureReport* r)
{
    QHash<int, int> own;
    QHash<int, QString> names; // employees' copy of the name, for departments the tree lacks
    for (const Group& g : groups) {
        const int id = g.key.toInt();
        own[id] += g.count;
        names.insert(id, g.name);
    }
    // The nodes of the counted subtree: the top and the nodes after it deeper than it.
    qsizetype first = 0;
    qsizetype last = nodes.size();
    if (top != 0) {
        first = -1;
        for (qsizetype i = 0; i < nodes.size(); ++i) {
            if (nodes[i].id == top) {
                first = i;
                break;
            }
        }
        if (first >= 0) {
            last = first + 1;
            QList<int> depthOf(nodes.size(), 0);
            for (qsizetype i = 0; i < nodes.size(); ++i)
                depthOf[i] = nodes[i].parentIndex < 0 ? 0 : depthOf[nodes[i].parentIndex] + 1;
            while (last < nodes.size() && depthOf[last] > depthOf[first])
                ++last;
        } else {
            first = last = 0;
        }
    }
    QList<int> subtree(nodes.size(), 0);
    QList<int> depth(nodes.size(), 0);
    QList<QString> path(nodes.size());
    for (qsizetype i = first; i < last; ++i) {
        const int p = nodes[i].parentIndex;
        const bool inside = p >= first && p < last;
        depth[i] = inside ? depth[p] + 1 : 0;
        path[i] = p >= 0 ? path[p] + u'/' + nodes[i].name : nodes[i].name;
        if (p >= 0 && !inside) {
            // The path above the counted subtree's top.
            QStringList above;
            for (int q = p; q >= 0; q = nodes[q].parentIndex)
                above.prepend(nodes[q].name);
            path[i] = above.join(u'/') + u'/' + nodes[i].name;
        }
        subtree[i] = own.value(nodes[i].id);
    }
    for (qsizetype i = last - 1; i >= first; --i) {
        const int p = nodes[i].parentIndex;
        if (p >= first && p < last)
            subtree[p] += subtree[i];
    }
    QSet<int> shown;
    for (qsizetype i = first; i < last; ++i) {
        shown.insert(nodes[i].id);
        if (subtree[i] == 0)
            continue;
        r->rows.append(
            {nodes[i].name, nodes[i].id, own.value(nodes[i].id), subtree[i], depth[i], path[i]});
    }
    // Employees under the root or under a department the tree no longer has.
    QList<int> rest;
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        if (!shown.contains(it.key()))
            rest << it.key();
    }
    std::sort(rest.begin(), rest.end());
    for (int id : rest) {
        const QString name = names.value(id).isEmpty() ? emptyText() : names.value(id);
        r->rows.append({name, id, own.value(id), own.value(id), 0, name});
    }
}

void categoryRows(const QList<Group>& groups, StructureReport* r)
{
    int empty = 0;
    QVariant emptyKey;
    for (const Group& g : groups) {
        const QString label = g.key.toString();
        if (label.isEmpty()) {
            empty += g.count; // NULL and '' are one category
            continue;
        }
        r->rows.append({label, label, g.count, g.count, 0, label});
    }
    std::sort(r->rows.begin(), r->rows.end(), [](const StructureRow& a, const StructureRow& b) {
        return a.count != b.count ? a.count > b.count : a.label < b.label;
    });
    if (empty > 0)
        r->rows.append({emptyText(), QString(), empty, empty, 0, emptyText()});
}

void bandRows(Dimension d, const QList<Group>& groups, StructureReport* r)
{
    int counts[7] = {};
    for (const Group& g : groups) {
        const int band = g.key.toInt();
        if (band >= 0 && band < 7)
            counts[band] += g.count;
    }
    const QStringList labels = bandLabels(d);
    for (int band = 1; band <= 5; ++band) {
        const QString& label = labels[band - 1];
        r->rows.append({label, band, counts[band], counts[band], 0, label});
    }
    if (counts[6] > 0)
        r->rows.append({laterText(), 6, counts[6], counts[6], 0, laterText()});
    if (counts[0] > 0)
        r->rows.append({emptyText(), 0, counts[0], counts[0], 0, emptyText()});
}

} // namespace

std::optional<SqlStatement> structureStatement(Database& db, const StructureOptions& o,
                                               QString* error)
{
    const std::optional<QString> department = departmentCondition(db, o.departmentId, error);
    if (!department)
        return std::nullopt;
    // Each table is counted by the grouped column's values (a date's band is worked out once a
    // day, not once an employee), then the values are summed into the report's categories.
    const QString column = categoryColumn(o.by);
    const bool departments = o.by == Dimension::Department;
    QStringList parts;
    for (const QString& table : populationTables(o.population)) {
        parts << u"select %1 as k, %2 as m, count(*) as n from %3"_s.arg(
                     column, departments ? u"max(Bmmc)"_s : u"''"_s, table) +
                     wherePart({*department}) + u" group by "_s + column;
    }
    SqlStatement st = keyExpression(o, u"k"_s);
    st.sql = u"select b, %1 as m, sum(n) as n from (select %2 as b, m, n from (%3) t) u "
             u"group by b"_s.arg(departments ? u"max(m)"_s : u"''"_s, st.sql,
                                 parts.join(u" union all "_s));
    return st;
}

bool structureReport(Database& db, const StructureOptions& o, StructureReport* report,
                     QString* error)
{
    if (!o.date.isValid()) {
        if (error)
            *error = u"统计日期无效"_s;
        return false;
    }
    const std::optional<SqlStatement> st = structureStatement(db, o, error);
    QList<Group> groups;
    if (!st || !readGroups(db, *st, &groups, error))
        return false;
    StructureReport r;
    for (const Group& g : groups)
        r.total += g.count;
    if (o.by == Dimension::Department) {
        QList<DepartmentNode> nodes;
        if (!DepartmentTree(db).load(&nodes, error))
            return false;
        departmentRows(nodes, o.departmentId, groups, &r);
    } else if (isBand(o.by)) {
        bandRows(o.by, groups, &r);
    } else {
        categoryRows(groups, &r);
    }
    *report = r;
    return true;
}

ReportTable StructureReport::table(bool withSubtree) const
{
    ReportTable t;
    t.header = {u"分类"_s, u"人数"_s, u"比例"_s};
    if (withSubtree)
        t.header << u"含下级"_s;
    for (const StructureRow& row : rows) {
        QStringList cells{row.path, QString::number(row.count), percentText(row.count, total)};
        if (withSubtree)
            cells << QString::number(row.subtree);
        t.rows << cells;
    }
    t.total = {u"合计"_s, QString::number(total), percentText(total, total)};
    if (withSubtree)
        t.total << QString::number(total);
    return t;
}

QString employeeRowsSelect(Population population)
{
    const QStringList tables = populationTables(population);
    if (tables.size() == 1)
        return schema::findTable(tables.first())->listSelect();
    QStringList parts;
    for (const QString& table : tables)
        parts << schema::findTable(table)->listSelect();
    return u"select * from ("_s + parts.join(u" union all "_s) + u") t"_s;
}

std::optional<DrillTarget> structureDrill(Database& db, const StructureOptions& o,
                                          const StructureRow& row, QString* error, bool subtree)
{
    const std::optional<QString> department = departmentCondition(db, o.departmentId, error);
    if (!department)
        return std::nullopt;
    const QString column = categoryColumn(o.by);
    SqlStatement st = keyExpression(o, column);
    QString condition;
    if (subtree && o.by == Dimension::Department && row.key.toInt() != 0) {
        const std::optional<QString> below = departmentCondition(db, row.key.toInt(), error);
        if (!below)
            return std::nullopt;
        condition = *below;
        st.params.clear();
    } else if (isBand(o.by) || o.by == Dimension::Department) {
        condition = u"("_s + st.sql + u")=:_SKey"_s;
        st.params.insert(u"_SKey"_s, row.key.toInt());
    } else if (row.key.toString().isEmpty()) {
        condition = u"("_s + column + u" is null or "_s + column + u"='')"_s;
    } else {
        condition = column + u"=:_SKey"_s;
        st.params.insert(u"_SKey"_s, row.key.toString());
    }
    st.sql = conditions({*department, condition});
    return DrillTarget{st, o.population};
}

std::optional<int> departmentByName(Database& db, const QString& name, QString* error)
{
    Dataset ds(db);
    ds.setSql(u"select ID from dm_bmxx where Bmmc=:_SName"_s);
    ds.bind(u"_SName"_s, name);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return std::nullopt;
    }
    QList<int> ids;
    while (ds.next())
        ids << ds.value(0).toInt();
    if (ids.size() == 1)
        return ids.first();
    if (error) {
        *error = ids.isEmpty()
                     ? u"没有名为“%1”的部门"_s.arg(name)
                     : u"有%1个部门名为“%2”，请在窗口中从部门树选择"_s.arg(ids.size()).arg(name);
    }
    return std::nullopt;
}

} // namespace hrm::stats
