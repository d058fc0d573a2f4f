/*
 * Builds the SQL fragments the statistics reports put together: a department filter, conditions
 * joined by "and", a where clause, a date-band case expression with its bound parameters, a
 * count-per-value statement and a month-bucket case. conditions() feeds wherePart(), which
 * valueCounts() appends, so empty terms drop out before the text is joined.
 */
#include "core/stats/StatsSql.h"

#include "core/data/DepartmentTree.h"

namespace hrm::stats {

using namespace Qt::Literals::StringLiterals;

std::optional<QString> departmentCondition(Database& db, int departmentId, QString* error)
{
    // Zero gives an empty condition, which conditions() later skips, so no department filter is
    // added.
    if (departmentId == 0)
        return QString();
    QString why;
    const QString filter = DepartmentTree(db).filter(departmentId, &why);
    // An empty filter from the tree counts as a failure, and its reason goes to error when one is
    // given.
    if (filter.isEmpty()) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    // The parentheses keep an "or" inside the filter together once it is joined to other terms
    // with "and".
    return u'(' + filter + u')';
}

QString conditions(const QStringList& terms)
{
    QStringList present;
    for (const QString& t : terms) {
        if (!t.isEmpty())
            present << t;
    }
    return present.join(u" and "_s);
}

QString wherePart(const QStringList& terms)
{
    const QString c = conditions(terms);
    return c.isEmpty() ? QString() : u" where "_s + c;
}

SqlStatement bandExpression(const QString& column, const QDate& day, const QList<QDate>& bounds)
{
    // year() is NULL for no date on both engines, also for the empty text an old file may hold.
    QString sql = u"case when year(%1) is null then 0 when %1>:_SRef then 6"_s.arg(column);
    QVariantMap params{{u"_SRef"_s, day}};
    // Each bound adds a clause numbered from 1, and the first clause that matches wins. With four
    // bounds the clauses give 1 to 4 and else gives 5, so a date after both bounds[0] and
    // bounds[1] gets 1.
    for (qsizetype i = 0; i < bounds.size(); ++i) {
        sql += u" when %1>:_SB%2 then %2"_s.arg(column).arg(i + 1);
        params.insert(u"_SB%1"_s.arg(i + 1), bounds[i]);
    }
    sql += u" else %1 end"_s.arg(bounds.size() + 1);
    return {sql, params};
}

QString valueCounts(const QString& column, const QString& table, const QStringList& terms)
{
    return u"select %1 as d, count(*) as n from %2"_s.arg(column, table) + wherePart(terms) +
           u" group by "_s + column;
}

QString yearBucket(const QString& column)
{
    return u"case when year(%1) is null or %1<:_SY0 then 0 when %1<:_SY1 then month(%1) "
           u"else 13 end"_s.arg(column);
}

} // namespace hrm::stats
