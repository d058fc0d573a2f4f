#include "core/data/RowValues.h"

namespace hrm {

QVariant rowValue(const QVariantMap& row, const QString& column)
{
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

void setRowValue(QVariantMap& row, const QString& column, const QVariant& value)
{
    for (auto it = row.begin(); it != row.end(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    row.insert(column, value);
}

void removeRowValue(QVariantMap& row, const QString& column)
{
    for (auto it = row.begin(); it != row.end();) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            it = row.erase(it);
        else
            ++it;
    }
}

} // namespace hrm
