/*
 * Wraps QSqlQueryModel so display and edit values pass through readValue, with dates and times
 * shown in fixed text.
 */
#include "gui/framework/SqlListModel.h"

#include "core/db/Database.h"

#include <QDateTime>

namespace hrm {

QVariant listCellValue(const QVariant& stored, int role)
{
    // Roles other than display and edit pass through unchanged.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return stored;
    const QVariant v = readValue(stored);
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (role == Qt::DisplayRole && v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v;
}

QVariant SqlListModel::data(const QModelIndex& item, int role) const
{
    return listCellValue(QSqlQueryModel::data(item, role), role);
}

} // namespace hrm
