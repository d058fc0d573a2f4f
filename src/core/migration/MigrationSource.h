#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>

namespace hrm::migration {

// What a column of an old database holds, as far as copying it needs to know.
enum class SourceType {
    Text,     // short text, as QString
    Memo,     // long text, as QString
    Integer,  // byte, integer, long integer, as qint64
    Double,   // single, double, decimal, as double
    Currency, // money, as double
    Boolean,  // as bool (an in-memory source may also give -1/0)
    DateTime, // as QDateTime, NULL when empty
    Binary,   // long binary and OLE objects, as QByteArray byte for byte
    Other     // anything else (replication ids), as QString
};

struct SourceColumn
{
    QString name;
    SourceType type = SourceType::Text;
};

struct SourceTable
{
    QString name;
    QList<SourceColumn> columns;
    qint64 rowCount = -1; // as the file records it; -1 when not known
};

// Receives one row, values in the order of the table's columns (a null QVariant is NULL).
// Answering false stops the reading.
using RowSink = std::function<bool(const QVariantList& values)>;

// An old database to bring over: its user tables and their rows. The file reader and the
// tests' in-memory tables both are one.
class Source
{
public:
    virtual ~Source() = default;
    virtual QList<SourceTable> tables() const = 0;
    // Reads every row of `table` in the file's order. False with `error` set when the rows
    // cannot be read (a damaged file); a sink that answers false ends the reading with true.
    virtual bool readRows(const QString& table, const RowSink& sink, QString* error) = 0;
};

} // namespace hrm::migration
