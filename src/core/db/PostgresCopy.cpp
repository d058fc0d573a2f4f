#include "core/db/PostgresCopy.h"

#include "core/db/BulkInsert.h"
#include "core/db/Database.h"
#include "core/db/EngineError.h"
#include "core/db/Schema.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

#include <libpq-fe.h>

namespace hrm::postgres {

using namespace Qt::Literals::StringLiterals;

namespace {

// Rows are sent once this much text is buffered: few round trips, little memory.
constexpr qsizetype kBufferBytes = 1 << 20;

PGconn* connectionOf(const Database& db)
{
    const QSqlDriver* driver = db.connection().driver();
    const QVariant handle = driver ? driver->handle() : QVariant();
    // The driver names the type by the struct's own name.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(handle.constData());
}

// Text as COPY's text format reads it: the backslash, the field and row separators and a
// carriage return escaped, everything else as it is (UTF-8).
void appendEscaped(QByteArray& out, const QByteArray& text)
{
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

class CopyInsert final : public BulkInsert
{
public:
    CopyInsert(Database& db, const TableDef& table, const QStringList& columns)
        : BulkInsert(table.name), m_db(db),
          m_statement(u"COPY %1 (%2) FROM STDIN"_s.arg(table.name, columns.join(u", "_s)).toUtf8())
    {
        for (const QString& c : columns) {
            const ColumnDef* column = table.column(c);
            m_types << (column ? column->type : ColumnType::Integer); // else the key
        }
        m_buffer.reserve(kBufferBytes + kBufferBytes / 4);
    }

    ~CopyInsert() override = default;

    bool add(const QVariantList& values, QString* error) override
    {
        for (qsizetype i = 0; i < m_types.size(); ++i) {
            if (i > 0)
                m_buffer += '\t';
            appendValue(values.at(i), m_types.at(i));
        }
        m_buffer += '\n';
        ++m_count;
        ++m_buffered;
        return m_buffer.size() < kBufferBytes || send(error);
    }

    bool finish(QString* error) override { return send(error); }

private:
    void appendValue(const QVariant& value, ColumnType type)
    {
        if (type == ColumnType::Boolean) {
            m_buffer += value.toBool() ? 't' : 'f';
            return;
        }
        const QVariant v = toEngineValue(value);
        if (v.isNull()) {
            m_buffer += "\\N";
            return;
        }
        if (type == ColumnType::Binary) {
            // bytea's hex input form, its backslash escaped for COPY.
            m_buffer += "\\\\x";
            m_buffer += v.toByteArray().toHex();
            return;
        }
        appendEscaped(m_buffer, v.toString().toUtf8());
    }

    bool send(QString* error)
    {
        if (m_buffer.isEmpty())
            return true;
        PGconn* c = connectionOf(m_db);
        if (!c)
            return fail(error, u"与数据库服务器的连接已中断，请稍后再试"_s);
        PGresult* r = PQexec(c, m_statement.constData());
        const bool started = PQresultStatus(r) == PGRES_COPY_IN;
        QString why = started ? QString() : QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
        if (!started)
            return fail(error,
                        failureText(why.isEmpty() ? QString::fromUtf8(PQerrorMessage(c)) : why));
        if (PQputCopyData(c, m_buffer.constData(), int(m_buffer.size())) == 1)
            PQputCopyEnd(c, nullptr);
        else
            PQputCopyEnd(c, "the rows could not be sent");
        // The server's verdict on the whole buffer, and where it stopped.
        QString context;
        while ((r = PQgetResult(c))) {
            if (PQresultStatus(r) != PGRES_COMMAND_OK && why.isEmpty()) {
                why = QString::fromUtf8(PQresultErrorMessage(r));
                context = QString::fromUtf8(PQresultErrorField(r, PG_DIAG_CONTEXT));
            }
            PQclear(r);
        }
        const qint64 first = m_count - m_buffered;
        m_buffer.clear();
        m_buffered = 0;
        if (why.isEmpty())
            return true;
        // "COPY rs_shgx, line 4322: ..." (a trigger's own lines come before it).
        static const QRegularExpression line(u"\\bCOPY [^,]+, line (\\d+)"_s);
        const QRegularExpressionMatch m = line.match(context);
        if (m.hasMatch())
            m_failedRow = first + m.captured(1).toLongLong() - 1;
        return fail(error, failureText(why));
    }

    // A connection cut under the load reads as any cut statement does, and the database notes
    // it so that the connection is opened again when the transaction ends.
    QString failureText(const QString& why)
    {
        PGconn* c = connectionOf(m_db);
        if (c && PQstatus(c) != CONNECTION_BAD)
            return serverErrorText(why);
        return m_db.failureText(QSqlError(why, {}, QSqlError::ConnectionError), {});
    }

    bool fail(QString* error, const QString& why)
    {
        m_buffer.clear();
        m_buffered = 0;
        if (error)
            *error = why;
        return false;
    }

    Database& m_db;
    QByteArray m_statement;
    QList<ColumnType> m_types;
    QByteArray m_buffer;
    qint64 m_buffered = 0; // rows in the buffer
};

} // namespace

std::unique_ptr<BulkInsert> copyInsert(Database& db, const TableDef& table,
                                       const QStringList& columns)
{
    return std::make_unique<CopyInsert>(db, table, columns);
}

} // namespace hrm::postgres
