#pragma once

#include "core/data/SaveResult.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;

QString goodsNumberTakenMessage();

// The id of the goods type with the name (compared without regard to case); false with an
// empty error when there is none.
bool findGoodsType(Database& db, const QString& name, int* id, QString* error = nullptr);
// Appends a goods type with the trimmed name; `id` receives its id.
bool addGoodsType(Database& db, const QString& name, int* id, QString* error = nullptr);

// Saves a goods item of wp_wpzl: appended when `key` is invalid, else changed. The number,
// name and remarks are stored trimmed, the amount is price × recorded quantity. A new item
// whose number is taken is refused with goodsNumberTakenMessage(); the check and the write run
// in one transaction. A changed item may take any number; it is checked against `loaded`, the
// row as the editor read it (checkBeforeSave), so stock moved meanwhile is not written over.
SaveResult saveGoodsItem(Database& db, const QVariant& key, QVariantMap values,
                         const QVariantMap& loaded = {});

} // namespace hrm
