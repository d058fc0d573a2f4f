#pragma once

#include <QSqlQueryModel>

namespace hrm {

// The lists' model: a NULL shows empty from either engine (a server's null number would show
// as 0).
class SqlListModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
};

} // namespace hrm
