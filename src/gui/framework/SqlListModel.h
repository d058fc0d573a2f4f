#pragma once

#include <QSqlQueryModel>

namespace hrm {

// A stored value as a list cell shows it: a NULL empty from either engine, and a server's
// dates and times in the text the file engine stores ("yyyy-MM-dd", "yyyy-MM-dd HH:mm:ss")
// rather than in the desktop's short format.
QVariant listCellValue(const QVariant& stored, int role);

// The short lists' model (pickers, dictionaries), read whole; cells show as listCellValue()
// gives them. A browser's list is a SqlPageModel.
class SqlListModel : public QSqlQueryModel
{
    Q_OBJECT
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex& item, int role = Qt::DisplayRole) const override;
};

} // namespace hrm
