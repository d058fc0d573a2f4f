#include "core/data/RowCheck.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <cmath>

namespace hrm {

namespace {

bool isBlank(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return true;
    if (v.typeId() == QMetaType::QByteArray)
        return v.toByteArray().isEmpty();
    return v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty();
}

// A date column's value as a day; invalid for a value that is none.
QDate dayOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    // A file database may hold a moment in a date column ("2020-01-31 00:00:00").
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

QDateTime momentOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString text = v.toString().trimmed();
    QDateTime t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return t.isValid() ? t : QDateTime::fromString(text, Qt::ISODate);
}

bool sameNumber(const ColumnDef& column, const QVariant& a, const QVariant& b)
{
    bool okA = false;
    bool okB = false;
    if (column.type == ColumnType::Integer) {
        const qlonglong x = a.toString().trimmed().toLongLong(&okA);
        const qlonglong y = b.toString().trimmed().toLongLong(&okB);
        if (okA && okB)
            return x == y;
    }
    const double x = a.toString().trimmed().toDouble(&okA);
    const double y = b.toString().trimmed().toDouble(&okB);
    if (!okA || !okB)
        return a.toString() == b.toString();
    // An amount read back through another engine's text may differ in its last bit.
    return x == y || std::abs(x - y) <= 1e-12 * std::max(std::abs(x), std::abs(y));
}

} // namespace

bool sameStoredValue(const ColumnDef& column, const QVariant& a, const QVariant& b)
{
    if (column.type == ColumnType::Boolean)
        return (!isBlank(a) && a.toBool()) == (!isBlank(b) && b.toBool());
    const bool blankA = isBlank(a);
    const bool blankB = isBlank(b);
    if (blankA || blankB)
        return blankA == blankB;
    switch (column.type) {
    case ColumnType::Integer:
    case ColumnType::Float:
        return sameNumber(column, a, b);
    case ColumnType::Date: {
        const QDate x = dayOf(a);
        const QDate y = dayOf(b);
        return x.isValid() && y.isValid() ? x == y : a.toString() == b.toString();
    }
    case ColumnType::DateTime: {
        const QDateTime x = momentOf(a);
        const QDateTime y = momentOf(b);
        if (!x.isValid() || !y.isValid())
            return a.toString() == b.toString();
        return x.toSecsSinceEpoch() == y.toSecsSinceEpoch();
    }
    case ColumnType::Binary:
        return a.toByteArray() == b.toByteArray();
    default:
        return a.toString() == b.toString();
    }
}

RowCheck checkRow(Database& db, const QString& table, const QVariant& key,
                  const QVariantMap& loaded)
{
    RowCheck check;
    const TableDef* def = schema::findTable(table);
    if (!def) {
        check.error = QStringLiteral("未知的数据表：%1").arg(table);
        return check;
    }
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from %1 where %2=:_RowKey").arg(def->name, def->key) +
              db.engine().rowLockClause());
    ds.bind(QStringLiteral("_RowKey"), key);
    if (!ds.open()) {
        check.error = ds.lastError();
        return check;
    }
    if (!ds.next()) {
        check.state = RowCheck::State::Deleted;
        return check;
    }
    QHash<QString, QVariant> mine; // by lower-case name
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it)
        mine.insert(it.key().toLower(), it.value());
    check.stored.insert(def->key, ds.value(def->key));
    for (const ColumnDef& c : def->columns) {
        const QVariant stored = ds.value(c.name);
        check.stored.insert(c.name, stored);
        const auto it = mine.constFind(c.name.toLower());
        if (it != mine.cend() && !sameStoredValue(c, stored, *it))
            check.changes.append({c.name, stored, *it});
    }
    check.state = check.changes.isEmpty() ? RowCheck::State::Unchanged : RowCheck::State::Changed;
    return check;
}

} // namespace hrm
