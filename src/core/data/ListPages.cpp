#include "core/data/ListPages.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"

namespace hrm {

namespace {

QVariantList values(const Dataset& ds, int columns)
{
    QVariantList row(columns);
    for (int c = 0; c < columns; ++c)
        row[c] = ds.value(c);
    return row;
}

} // namespace

ListPages::ListPages(Database& db, BrowserStatement statement, QString keyColumn, int keyOrdinal)
    : m_db(&db), m_statement(std::move(statement)), m_keyColumn(std::move(keyColumn)),
      m_keyOrdinal(keyOrdinal > 0 && isPlainIdentifier(m_keyColumn) ? keyOrdinal : 0)
{}

std::optional<ListPages> ListPages::open(Database& db, const BrowserStatement& statement,
                                         const QString& keyColumn, QSqlRecord* columns,
                                         QString* error)
{
    Dataset ds(db);
    if (!openStatement(ds, statement.columnsStatement(), error))
        return std::nullopt;
    *columns = ds.record();
    return ListPages(db, statement, keyColumn, columns->indexOf(keyColumn) + 1);
}

bool ListPages::read(qint64 offset, int count, QList<QVariantList>* rows, QString* error) const
{
    rows->clear();
    Dataset page(*m_db);
    const SqlStatement st =
        m_keyOrdinal == 0 ? m_statement.pageStatement(0, offset, count)
                          : m_statement.pageRowsStatement(m_keyColumn, m_keyOrdinal, offset, count);
    if (!openStatement(page, st, error))
        return false;
    const int columns = page.record().count();
    while (page.next())
        rows->append(values(page, columns));
    return true;
}

std::optional<qint64> ListPages::position(const QVariant& key) const
{
    if (m_keyOrdinal == 0 || !key.isValid())
        return std::nullopt;
    const SqlStatement st = m_statement.positionStatement(m_keyColumn, m_keyOrdinal, key);
    const std::optional<QVariant> found = m_db->scalar(st.sql, st.params);
    if (!found)
        return std::nullopt;
    return found->toLongLong();
}

std::optional<qint64> ListPages::count() const
{
    const SqlStatement st = m_statement.countStatement();
    const std::optional<QVariant> n = m_db->scalar(st.sql, st.params);
    if (!n)
        return std::nullopt;
    return n->toLongLong();
}

} // namespace hrm
