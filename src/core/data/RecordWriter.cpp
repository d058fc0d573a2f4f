#include "core/data/RecordWriter.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"

#include <QDate>
#include <QDateTime>

namespace hrm {

namespace {

const TableDef* tableOf(const QString& table, QString* error)
{
    const TableDef* def = schema::findTable(table);
    if (!def && error)
        *error = QStringLiteral("未知的数据表：%1").arg(table);
    return def;
}

QVariant nullValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

bool isEmptyText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// Turns the column/value map into checked column names and bound values: ":_c0", ":_c1", ...
bool prepare(const TableDef& def, const QVariantMap& values, QStringList* columns,
             QVariantMap* params, QString* error)
{
    int n = 0;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const ColumnDef* col = def.column(it.key());
        if (!col) {
            if (error)
                *error = QStringLiteral("数据表 %1 没有字段 %2").arg(def.name, it.key());
            return false;
        }
        QVariant v;
        if (!RecordWriter::columnValue(def, col->name, it.value(), &v, error))
            return false;
        const QString param = QStringLiteral("_c%1").arg(n++);
        columns->append(col->name);
        params->insert(param, v);
    }
    return true;
}

} // namespace

bool RecordWriter::columnValue(const TableDef& table, const QString& column, const QVariant& value,
                               QVariant* out, QString* error)
{
    const ColumnDef* col = table.column(column);
    if (!col) {
        if (error)
            *error = QStringLiteral("数据表 %1 没有字段 %2").arg(table.name, column);
        return false;
    }
    const auto refuse = [&] {
        if (error)
            *error = QStringLiteral("字段 %1 的值无效：%2").arg(col->name, value.toString());
        return false;
    };
    if (!value.isValid() || value.isNull()) {
        *out = col->type == ColumnType::Boolean ? QVariant(false) : nullValue();
        return true;
    }
    switch (col->type) {
    case ColumnType::Date: {
        if (isEmptyText(value)) {
            *out = nullValue();
            return true;
        }
        QDate d;
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        else
            d = QDate::fromString(value.toString().trimmed(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            return refuse();
        *out = d; // toEngineValue writes it as 'yyyy-mm-dd'
        return true;
    }
    case ColumnType::DateTime: {
        if (isEmptyText(value)) {
            *out = nullValue();
            return true;
        }
        QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            dt = QDateTime::fromString(value.toString().trimmed(), Qt::ISODate);
        if (!dt.isValid())
            return refuse();
        *out = dt;
        return true;
    }
    case ColumnType::Integer:
    case ColumnType::Float: {
        if (isEmptyText(value)) {
            *out = nullValue();
            return true;
        }
        bool ok = false;
        if (col->type == ColumnType::Integer) {
            const qlonglong i = value.toString().trimmed().toLongLong(&ok);
            *out = i;
        } else {
            const double d = value.toString().trimmed().toDouble(&ok);
            *out = d;
        }
        return ok ? true : refuse();
    }
    case ColumnType::Boolean:
        *out = value.toBool();
        return true;
    default:
        *out = value;
        return true;
    }
}

bool RecordWriter::insert(Database& db, const QString& table, const QVariantMap& values,
                          QVariant* newKey, QString* error)
{
    const TableDef* def = tableOf(table, error);
    QStringList columns;
    QVariantMap params;
    if (!def || !prepare(*def, values, &columns, &params, error))
        return false;
    QString sql;
    if (columns.isEmpty()) {
        sql = QStringLiteral("insert into %1 default values").arg(def->name);
    } else {
        QStringList names;
        for (int i = 0; i < columns.size(); ++i)
            names << QStringLiteral(":_c%1").arg(i);
        sql = QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(def->name, columns.join(u','), names.join(u','));
    }
    Dataset ds(db);
    ds.setSql(sql);
    ds.bindAll(params);
    if (!ds.exec()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    if (newKey)
        *newKey = ds.lastInsertId();
    return true;
}

bool RecordWriter::update(Database& db, const QString& table, const QVariant& key,
                          const QVariantMap& values, QString* error)
{
    const TableDef* def = tableOf(table, error);
    QStringList columns;
    QVariantMap params;
    if (!def || !prepare(*def, values, &columns, &params, error))
        return false;
    if (columns.isEmpty())
        return true;
    QStringList sets;
    for (int i = 0; i < columns.size(); ++i)
        sets << QStringLiteral("%1=:_c%2").arg(columns.at(i)).arg(i);
    params.insert(QStringLiteral("_RowKey"), key);
    int affected = 0;
    if (!db.exec(QStringLiteral("update %1 set %2 where %3=:_RowKey")
                     .arg(def->name, sets.join(u','), def->key),
                 params, error, &affected))
        return false;
    if (affected != 1) {
        if (error)
            *error = QStringLiteral("要修改的记录已不存在");
        return false;
    }
    return true;
}

bool RecordWriter::remove(Database& db, const QString& table, const QVariant& key, QString* error)
{
    const TableDef* def = tableOf(table, error);
    if (!def)
        return false;
    return db.exec(QStringLiteral("delete from %1 where %2=:_RowKey").arg(def->name, def->key),
                   {{QStringLiteral("_RowKey"), key}}, error);
}

bool RecordWriter::read(Database& db, const QString& table, const QVariant& key, QVariantMap* row,
                        QString* error)
{
    const TableDef* def = tableOf(table, error);
    if (!def)
        return false;
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from %1 where %2=:_RowKey").arg(def->name, def->key));
    ds.bind(QStringLiteral("_RowKey"), key);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    if (!ds.next()) {
        if (error)
            *error = QStringLiteral("记录已不存在");
        return false;
    }
    row->clear();
    row->insert(def->key, ds.value(def->key));
    for (const ColumnDef& c : def->columns)
        row->insert(c.name, ds.value(c.name));
    return true;
}

bool RecordWriter::lookup(Database& db, const QString& table, const QString& column,
                          const QVariant& value, QVariantMap* row, QString* error)
{
    if (error)
        error->clear();
    const TableDef* def = tableOf(table, error);
    if (!def)
        return false;
    const ColumnDef* col = def->column(column);
    if (!col) {
        if (error)
            *error = QStringLiteral("数据表 %1 没有字段 %2").arg(def->name, column);
        return false;
    }
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from %1 where %2=:_Value order by %3")
                  .arg(def->name, col->name, def->key));
    ds.bind(QStringLiteral("_Value"), value);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    if (!ds.next())
        return false;
    row->clear();
    row->insert(def->key, ds.value(def->key));
    for (const ColumnDef& c : def->columns)
        row->insert(c.name, ds.value(c.name));
    return true;
}

bool loadDictionary(Database& db, const QString& table, const QString& column, QStringList* out,
                    QString* error)
{
    out->clear();
    const TableDef* def = tableOf(table, error);
    if (!def)
        return false;
    const ColumnDef* col = def->column(column);
    if (!col) {
        if (error)
            *error = QStringLiteral("数据表 %1 没有字段 %2").arg(def->name, column);
        return false;
    }
    // Only the one column: a dictionary read from a table with secrets (the operators' login
    // names) must not bring the other columns along.
    Dataset ds(db);
    ds.setSql(QStringLiteral("select ") + col->name + QStringLiteral(" from ") + def->name);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    while (ds.next())
        out->append(ds.value(col->name).toString());
    return true;
}

} // namespace hrm
