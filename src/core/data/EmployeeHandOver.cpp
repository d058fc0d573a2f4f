#include "core/data/EmployeeHandOver.h"

#include <QSqlRecord>

namespace hrm {

namespace {

QVariant valueOf(const QVariantMap& row, const QString& column)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

} // namespace

EmployeeHandOver EmployeeHandOver::fromRow(const QVariantMap& row, bool full)
{
    EmployeeHandOver h;
    h.yggh = valueOf(row, QStringLiteral("Yggh")).toString();
    h.ygxm = valueOf(row, QStringLiteral("Ygxm")).toString();
    h.ygxb = valueOf(row, QStringLiteral("Ygxb")).toString();
    h.bmId = valueOf(row, QStringLiteral("BmID")).toInt();
    h.bmmc = valueOf(row, QStringLiteral("Bmmc")).toString();
    h.zw = valueOf(row, QStringLiteral("Zw")).toString();
    if (full) {
        h.zgzt = valueOf(row, QStringLiteral("Zgzt")).toString();
        h.xl = valueOf(row, QStringLiteral("Xl")).toString();
        h.sfzh = valueOf(row, QStringLiteral("Sfzh")).toString();
    }
    return h;
}

EmployeeHandOver EmployeeHandOver::fromRecord(const QSqlRecord& row)
{
    QVariantMap values;
    for (int i = 0; i < row.count(); ++i)
        values.insert(row.fieldName(i), row.value(i));
    return fromRow(values);
}

} // namespace hrm
