#include "core/data/BrowserStatement.h"

#include "core/db/Dataset.h"
#include "core/db/Schema.h"

#include <QRegularExpression>

namespace hrm {

namespace {

const QString LeftCondition = QStringLiteral("LzFlag=:_LzFlag");

bool hasColumn(const TableDef& table, const QString& column)
{
    return table.hasColumn(column) || table.key.compare(column, Qt::CaseInsensitive) == 0;
}

} // namespace

bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

BrowserStatement::BrowserStatement(const QString& selectPart, const QString& orderPart,
                                   bool hasLeft, bool leftInverted)
    : m_select(selectPart), m_order(orderPart), m_hasLeft(hasLeft), m_leftInverted(leftInverted)
{}

void BrowserStatement::resetFilter()
{
    m_filter.clear();
    m_find = false;
    m_sortColumn.clear();
}

bool BrowserStatement::setFilter(const QString& filter)
{
    const QString f = filter.trimmed();
    if (f.isEmpty() || f.compare(u"All", Qt::CaseInsensitive) == 0) {
        resetFilter();
        return true;
    }
    static const QRegularExpression term(
        QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*\\s*=\\s*-?\\d+"
                       "(\\s+or\\s+[A-Za-z_][A-Za-z0-9_]*\\s*=\\s*-?\\d+)*$"),
        QRegularExpression::CaseInsensitiveOption);
    if (!term.match(f).hasMatch())
        return false;
    m_filter = f;
    m_find = false;
    m_sortColumn.clear();
    return true;
}

bool BrowserStatement::setFind(const QString& table, const QList<FindField>& fields, int fieldIndex,
                               const QString& text, FindMode mode, QString* error)
{
    const TableDef* def = schema::findTable(table);
    if (!def || fieldIndex < 0 || fieldIndex >= fields.size() ||
        !hasColumn(*def, fields.at(fieldIndex).column)) {
        if (error)
            *error = QStringLiteral("查找项目无效");
        return false;
    }
    const QString column = fields.at(fieldIndex).column;
    m_findParams.clear();
    m_findOrder.clear();
    m_findQualifier.clear();
    m_findSql = def->listSelect();
    const QString narrowIndex = def->key + QStringLiteral(", ") + column;
    if (mode == FindMode::Contains && !text.isEmpty() && m_condition.isEmpty() &&
        def->indexes.contains(narrowIndex, Qt::CaseInsensitive)) {
        // A contains-find cannot seek, so it reads the narrow index over the key and the
        // column, in the key's order (the table's), and fetches only the rows that match:
        // a rare text costs a pass over the index rather than over the table, and a common one
        // gives its first screen after a few rows of it.
        QString shown = def->listSelect().mid(int(qstrlen("select ")));
        shown.truncate(shown.lastIndexOf(QStringLiteral(" from ")));
        if (shown == u'*') {
            shown = QStringLiteral("t.*");
        } else {
            QStringList columns = shown.split(u',');
            for (QString& c : columns)
                c.prepend(QStringLiteral("t."));
            shown = columns.join(u',');
        }
        m_findSql = QStringLiteral("select %1 from %2 f inner join %2 t on t.%3=f.%3 where f.%4 "
                                   "like :_FindText escape '%5'")
                        .arg(shown, def->name, def->key, column, likeEscape());
        m_findParams.insert(QStringLiteral("_FindText"), containsPattern(text));
        m_findOrder = QStringLiteral("order by f.") + def->key;
        m_findQualifier = QStringLiteral("t.");
        m_find = true;
        m_sortColumn.clear();
        return true;
    }
    if (mode == FindMode::Exact) {
        m_findSql += QStringLiteral(" where ") + column + QStringLiteral("=:_FindText");
        m_findParams.insert(QStringLiteral("_FindText"), text);
    } else if (!text.isEmpty()) {
        // An empty text lists the whole table, rows with nothing in the column included.
        m_findSql += QStringLiteral(" where ") + column +
                     QStringLiteral(" like :_FindText escape '") + likeEscape() + u'\'';
        m_findParams.insert(QStringLiteral("_FindText"), containsPattern(text));
    }
    if (!m_condition.isEmpty()) {
        m_findSql += m_findSql.contains(QStringLiteral(" where "))
                         ? QStringLiteral(" and (") + m_condition + u')'
                         : QStringLiteral(" where (") + m_condition + u')';
    }
    m_find = true;
    m_sortColumn.clear();
    return true;
}

bool BrowserStatement::setSort(const QString& column, bool descending,
                               const QStringList& listColumns)
{
    if (!isPlainIdentifier(column) || !listColumns.contains(column, Qt::CaseInsensitive))
        return false;
    m_sortColumn = column;
    m_sortDescending = descending;
    return true;
}

bool BrowserStatement::setEquals(const QString& column, const QString& value)
{
    if (!isPlainIdentifier(column))
        return false;
    m_equalsColumn = column;
    m_equalsValue = value;
    m_find = false;
    return true;
}

QString BrowserStatement::wherePart() const
{
    QStringList terms;
    if (!m_condition.isEmpty())
        terms << u'(' + m_condition + u')';
    if (m_hasLeft)
        terms << LeftCondition;
    if (!m_equalsValue.isEmpty())
        terms << m_equalsColumn + QStringLiteral("=:_Equals");
    if (!m_filter.isEmpty())
        terms << (terms.isEmpty() ? m_filter : u'(' + m_filter + u')');
    if (terms.isEmpty())
        return {};
    const QString where = QStringLiteral("where ") + terms.join(QStringLiteral(" and "));
    return m_filter.isEmpty() ? where + u' ' : where;
}

QString BrowserStatement::orderPart() const
{
    if (m_sortColumn.isEmpty())
        return m_find ? m_findOrder : m_order;
    return QStringLiteral("order by ") + (m_find ? m_findQualifier : QString()) + m_sortColumn +
           (m_sortDescending ? QStringLiteral(" DESC") : QString());
}

SqlStatement BrowserStatement::statement() const
{
    SqlStatement st = unorderedStatement();
    const QString order = orderPart();
    if (!order.isEmpty())
        st.sql += u'\n' + order;
    return st;
}

SqlStatement BrowserStatement::unorderedStatement() const
{
    SqlStatement st;
    if (m_find) {
        st.sql = m_findSql;
        st.params = m_findParams;
    } else {
        st.sql = m_select + u'\n' + wherePart();
        if (m_hasLeft)
            st.params.insert(QStringLiteral("_LzFlag"), leftFlag());
        if (!m_equalsValue.isEmpty())
            st.params.insert(QStringLiteral("_Equals"), m_equalsValue);
    }
    st.params.insert(m_conditionParams);
    return st;
}

SqlStatement BrowserStatement::orderedStatement(int keyOrdinal) const
{
    SqlStatement st = statement();
    if (keyOrdinal > 0) {
        st.sql += orderPart().isEmpty() ? QStringLiteral("\norder by ") : QStringLiteral(", ");
        st.sql += QString::number(keyOrdinal);
    }
    return st;
}

SqlStatement BrowserStatement::columnsStatement() const
{
    SqlStatement st = statement();
    st.sql += QStringLiteral("\nlimit 0");
    return st;
}

SqlStatement BrowserStatement::countStatement() const
{
    SqlStatement st = statement();
    st.sql = QStringLiteral("select count(*) from (") + st.sql + QStringLiteral(") listed");
    return st;
}

// Page bounds are whole numbers from the program, not from the user: written into the
// statement, they leave a list without parameters of its own a statement that a server runs in
// one round trip, where a prepared one takes three (prepare, run, release).
namespace {

QString pageBounds(qint64 offset, int count)
{
    return QStringLiteral("\nlimit %1 offset %2").arg(count).arg(offset);
}

} // namespace

SqlStatement BrowserStatement::pageStatement(int keyOrdinal, qint64 offset, int count) const
{
    SqlStatement st = orderedStatement(keyOrdinal);
    st.sql += pageBounds(offset, count);
    return st;
}

SqlStatement BrowserStatement::pageRowsStatement(const QString& keyColumn, int keyOrdinal,
                                                 qint64 offset, int count) const
{
    if (!isPlainIdentifier(keyColumn) || keyOrdinal <= 0)
        return {};
    // The page's keys first, sorted with the sort columns only (the subquery with its limit
    // is computed on its own), then the rows with those keys, in the keys' order.
    const SqlStatement ordered = orderedStatement(keyOrdinal);
    SqlStatement st = unorderedStatement();
    st.sql = QStringLiteral("select listed.* from (%2) listed inner join (select paged.%1 as "
                            "_PageKey, row_number() over () as _PageRow from (select sorted.%1 "
                            "from (%3) sorted%4) paged) page on listed.%1=page._PageKey\n"
                            "order by page._PageRow")
                 .arg(keyColumn, st.sql, ordered.sql, pageBounds(offset, count));
    return st;
}

SqlStatement BrowserStatement::positionStatement(const QString& keyColumn, int keyOrdinal,
                                                 const QVariant& key) const
{
    if (!isPlainIdentifier(keyColumn) || keyOrdinal <= 0)
        return {};
    if (m_sortColumn.isEmpty() && (m_find || m_order.isEmpty())) {
        // In the key's order the position is the count of smaller keys, which an index
        // answers without numbering or even reading the rows.
        SqlStatement st = unorderedStatement();
        st.sql = QStringLiteral("select (select count(*) from (%2) listed where listed.%1<held.%1) "
                                "from (%2) held where held.%1=:_ListedKey")
                     .arg(keyColumn, st.sql);
        st.params.insert(QStringLiteral("_ListedKey"), key);
        return st;
    }
    SqlStatement st = orderedStatement(keyOrdinal);
    // The rows are numbered as the ordered statement gives them, which is the pages' order.
    st.sql = QStringLiteral("select numbered._Pos from (select listed.%1 as _Key, "
                            "row_number() over () - 1 as _Pos from (")
                 .arg(keyColumn) +
             st.sql + QStringLiteral(") listed) numbered where numbered._Key=:_ListedKey");
    st.params.insert(QStringLiteral("_ListedKey"), key);
    return st;
}

QString BrowserStatement::containsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (const QChar c : text) {
        if (c == likeEscape() || c == u'%' || c == u'_')
            escaped += likeEscape();
        escaped += c;
    }
    return u'%' + escaped + u'%';
}

bool openStatement(Dataset& ds, const SqlStatement& st, QString* error)
{
    ds.setSql(st.sql);
    ds.bindAll(st.params);
    if (ds.open())
        return true;
    if (error)
        *error = ds.lastError();
    return false;
}

} // namespace hrm
