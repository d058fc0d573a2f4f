/*
 * Copies every table of one open database into another, empty one. copyDatabase first checks that
 * both connections are open, that the source's schema passes checkSchema at the current version,
 * and that the target has no user tables. It then holds a transaction on each database, builds the
 * empty schema in the target and passes each schema table in turn to copyTable. copyTable streams
 * the source rows in key order, converts each value with convert() to its column's type, feeds the
 * rows to a BulkInsert, then rebuilds the indexes and lets the engine continue the key sequences.
 * Errors travel back as text through fail(), and the target's uncommitted transaction is dropped
 * on any early return.
 */
#include "core/db/DatabaseCopy.h"

#include "core/db/BulkInsert.h"
#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Sets `error` only when a pointer is given, and always returns false, so callers can write
// `return fail(...)`.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// A null that still carries the string type, matching readValue()'s rule that NULL reads as null
// text.
QVariant nullValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

// Only string values can be blank, and whitespace counts as empty, so "  " is blank while a null
// date is not.
bool isBlank(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// The value as the target stores a column of `type`; false when it is not one.
bool convert(const QVariant& v, ColumnType type, QVariant* out)
{
    // A missing flag becomes false rather than NULL; any other missing value stays NULL.
    if (!v.isValid() || v.isNull()) {
        *out = type == ColumnType::Boolean ? QVariant(false) : nullValue();
        return true;
    }
    switch (type) {
    case ColumnType::Date: {
        if (isBlank(v)) {
            *out = nullValue(); // older files kept an empty date as ''
            return true;
        }
        QDate d = v.typeId() == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
        // Text that did not convert falls back to its first ten characters read as year-month-day,
        // so anything after the date part is ignored.
        if (!d.isValid())
            d = QDate::fromString(v.toString().trimmed().left(10), u"yyyy-MM-dd"_s);
        *out = d;
        // An invalid result makes copyTable stop with a message naming the row and column.
        return d.isValid();
    }
    case ColumnType::DateTime: {
        if (isBlank(v)) {
            *out = nullValue();
            return true;
        }
        QDateTime t = v.toDateTime();
        if (!t.isValid())
            t = QDateTime::fromString(v.toString().trimmed(), Qt::ISODate);
        *out = t;
        return t.isValid();
    }
    case ColumnType::Integer: {
        if (isBlank(v)) {
            *out = nullValue();
            return true;
        }
        bool ok = false;
        // Text that is not a whole number leaves `ok` false and fails the row.
        const qlonglong n = v.toLongLong(&ok);
        *out = n;
        return ok;
    }
    case ColumnType::Float: {
        if (isBlank(v)) {
            *out = nullValue();
            return true;
        }
        bool ok = false;
        const double n = v.toDouble(&ok);
        *out = n;
        return ok;
    }
    // Any value converts to a flag, so booleans never fail.
    case ColumnType::Boolean:
        *out = v.toBool();
        return true;
    case ColumnType::Binary:
        *out = v.toByteArray();
        return true;
    case ColumnType::Text:
    case ColumnType::LongText:
        *out = v.typeId() == QMetaType::QDate ? v.toDate().toString(u"yyyy-MM-dd"_s) : v.toString();
        return true;
    }
    return false;
}

// A table's rows read in key order and appended to the target's empty table, whose indexes are
// built once after the rows.
bool copyTable(Database& source, Database& target, const TableDef& table, qint64* rows,
               QString* error)
{
    // The key comes first, so `read.value(0)` is the row key used in the conversion message;
    // `types` runs parallel to `columns`, with the key typed Integer.
    const QStringList columns = QStringList{table.key} + table.columnNames();
    QList<ColumnType> types{ColumnType::Integer};
    for (const ColumnDef& c : table.columns)
        types << c.type;
    QSqlQuery read(source.connection());
    read.setForwardOnly(true);
    if (!read.exec(
            u"SELECT %1 FROM %2 ORDER BY %3"_s.arg(columns.join(u", "_s), table.name, table.key)))
        return fail(error, u"%1: %2"_s.arg(table.name, read.lastError().text()));
    // Indexes are dropped before the load and only rebuilt after the last row.
    if (!dropIndexes(target, table, error))
        return false;
    QString why;
    const auto failWrite = [&] { return fail(error, u"%1: %2"_s.arg(table.name, why)); };
    const std::unique_ptr<BulkInsert> insert = BulkInsert::open(target, table.name, columns, &why);
    if (!insert)
        return failWrite();
    // One buffer serves every row; convert() overwrites each cell in turn.
    QVariantList row(columns.size());
    while (read.next()) {
        for (int c = 0; c < columns.size(); ++c) {
            const QVariant raw = read.value(c);
            if (!convert(raw, types.at(c), &row[c]))
                return fail(error, u"数据表 %1 中 %2=%3 的行：字段 %4 的值“%5”无法转换"_s.arg(
                                       table.name, table.key, read.value(0).toString(),
                                       columns.at(c), raw.toString()));
        }
        if (!insert->add(row, &why))
            return failWrite();
    }
    // next() also returns false on a read error, so an error has to be told apart from the end of
    // the rows.
    if (read.lastError().isValid())
        return fail(error, u"%1: %2"_s.arg(table.name, read.lastError().text()));
    if (!insert->finish(&why))
        return failWrite();
    if (!createIndexes(target, table, error))
        return false;
    *rows = insert->count();
    // Without this step, later inserts could reuse keys that were just copied.
    return target.engine().continueKeys(target, table, error);
}

} // namespace

bool copyDatabase(Database& source, Database& target, QList<CopiedTable>* copied, QString* error,
                  const Progress& progress)
{
    if (!source.isOpen() || !target.isOpen())
        return fail(error, u"数据库未连接"_s);
    if (!checkSchema(source, error))
        return false;
    if (databaseSchemaVersion(source, error) != schema::currentVersion())
        return fail(error, u"源数据库的版本不是当前版本，请先用本程序打开它以完成升级"_s);
    {
        QSqlQuery q(target.connection());
        // Any existing table makes the copy refuse, and the message lists those tables.
        if (!q.exec(target.engine().userTablesQuery()))
            return fail(error, q.lastError().text());
        QStringList tables;
        while (q.next())
            tables << q.value(0).toString();
        if (!tables.isEmpty())
            return fail(error, occupiedDatabaseText(target.location().text(), tables));
    }
    // The source is read in one transaction, so the copy is one state of it; its writers wait.
    Transaction reading(source);
    if (!reading.started())
        return fail(error, reading.error());
    // Its destructor rolls back unless commit() succeeds, which is what leaves the target empty
    // after any failure below.
    Transaction transaction(target);
    if (!transaction.started())
        return fail(error, transaction.error());
    if (!createEmptySchema(target, error))
        return false;
    QList<CopiedTable> counts;
    // Tables go in schema order; after the third of ten, progress receives (3, 10).
    const QList<TableDef>& tables = schema::tables();
    for (qsizetype i = 0; i < tables.size(); ++i) {
        CopiedTable c{tables.at(i).name, 0};
        if (!copyTable(source, target, tables.at(i), &c.rows, error))
            return false;
        counts << c;
        if (progress)
            progress(i + 1, tables.size());
    }
    if (!transaction.commit(error))
        return false;
    // The result is ignored, because the rows are committed by now.
    target.gatherStatistics();
    if (copied)
        *copied = counts;
    return true;
}

} // namespace hrm
