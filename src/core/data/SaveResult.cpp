#include "core/data/SaveResult.h"

#include "core/data/RecordWriter.h"
#include "core/db/Database.h"

namespace hrm {

SaveResult saveRow(Database& db, const QString& table, const QVariant& key,
                   const QVariantMap& values)
{
    QString error;
    QVariant written = key;
    Transaction t(db);
    const bool ok = t.started() &&
                    (key.isValid() ? RecordWriter::update(db, table, key, values, &error)
                                   : RecordWriter::insert(db, table, values, &written, &error)) &&
                    t.commit(&error);
    if (!ok)
        return SaveResult::failed(error.isEmpty() ? t.error() : error);
    return SaveResult::saved(written);
}

} // namespace hrm
