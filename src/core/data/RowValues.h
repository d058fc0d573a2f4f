#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

// A row's values by column name, read and written without regard to the case of the name, as
// the database treats column names (a window may spell "wpID" where the table says "WpID").

// The value under `column`; invalid when the row has none.
QVariant rowValue(const QVariantMap& row, const QString& column);
// Sets `column`, replacing the value under a name of another case.
void setRowValue(QVariantMap& row, const QString& column, const QVariant& value);
// Removes `column` under every case.
void removeRowValue(QVariantMap& row, const QString& column);

} // namespace hrm
