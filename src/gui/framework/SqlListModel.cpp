#include "gui/framework/SqlListModel.h"

#include "core/db/Database.h"

namespace hrm {

QVariant SqlListModel::data(const QModelIndex& item, int role) const
{
    const QVariant v = QSqlQueryModel::data(item, role);
    return role == Qt::DisplayRole || role == Qt::EditRole ? readValue(v) : v;
}

} // namespace hrm
