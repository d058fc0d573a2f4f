#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace hrm {

class Database;
struct TableDef;

// Rows appended to one table inside the caller's transaction, the fastest way the engine has:
// a prepared insert on the file, a stream of rows on a server (one round trip for many rows
// instead of one each). Values travel as data, never as statement text, whatever they hold.
// A server may refuse a row only when the rows buffered so far are sent: add() or finish()
// fails then, and failedRow() names the row. After a failure the caller rolls back.
class BulkInsert
{
public:
    // `columns` name columns of `table` (its key allowed) and are checked against its schema.
    // Null when the table or a column is unknown or the engine refuses the statement.
    static std::unique_ptr<BulkInsert> open(Database& db, const QString& table,
                                            const QStringList& columns, QString* error);
    virtual ~BulkInsert() = default;
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    // One row, its values in the order of the columns. A boolean column takes any value's
    // truth; NULL is written as NULL, an empty text as an empty text.
    virtual bool add(const QVariantList& values, QString* error) = 0;
    // Writes what is still buffered; the rows are in the table once it returns true.
    virtual bool finish(QString* error) = 0;

    const QString& table() const { return m_table; }
    qint64 count() const { return m_count; }
    // The refused row, counted from 0 among the rows added; -1 when the engine did not say.
    qint64 failedRow() const { return m_failedRow; }

protected:
    explicit BulkInsert(QString table) : m_table(std::move(table)) {}

    QString m_table;
    qint64 m_count = 0;
    qint64 m_failedRow = -1;
};

// The prepared-insert way, for engines that stream no rows.
std::unique_ptr<BulkInsert> preparedBulkInsert(Database& db, const TableDef& table,
                                               const QStringList& columns, QString* error);

} // namespace hrm
