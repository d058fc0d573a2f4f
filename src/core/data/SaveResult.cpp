#include "core/data/SaveResult.h"

#include "core/data/RecordWriter.h"
#include "core/db/Database.h"

namespace hrm {

SaveResult SaveResult::refused(const QVariant& key, const RowCheck& check)
{
    switch (check.state) {
    case RowCheck::State::Changed:
        return {State::Changed, key,          QStringLiteral("该记录已被其他用户修改"),
                check.changes,  check.stored, {}};
    case RowCheck::State::Deleted:
        return {State::Deleted, key, QStringLiteral("该记录已被其他用户删除"), {}, {}, {}};
    default:
        return failed(check.error);
    }
}

std::optional<SaveResult> checkBeforeSave(Database& db, const QString& table, const QVariant& key,
                                          const QVariantMap& loaded, const QVariantMap& values)
{
    if (!key.isValid() || key.isNull() || loaded.isEmpty())
        return std::nullopt;
    // Only what this save writes over: a column it leaves alone may change meanwhile.
    QVariantMap compared;
    for (auto it = loaded.cbegin(); it != loaded.cend(); ++it) {
        for (auto v = values.cbegin(); v != values.cend(); ++v) {
            if (v.key().compare(it.key(), Qt::CaseInsensitive) == 0) {
                compared.insert(it.key(), it.value());
                break;
            }
        }
    }
    const RowCheck check = checkRow(db, table, key, compared);
    if (check.unchanged())
        return std::nullopt;
    return SaveResult::refused(key, check);
}

SaveResult saveRow(Database& db, const QString& table, const QVariant& key,
                   const QVariantMap& values, const QVariantMap& loaded)
{
    QString error;
    QVariant written = key;
    Transaction t(db);
    if (!t.started())
        return SaveResult::failed(t.error());
    if (auto refused = checkBeforeSave(db, table, key, loaded, values))
        return *refused;
    SaveResult result = SaveResult::saved(key);
    const bool ok = (key.isValid() ? RecordWriter::update(db, table, key, values, &error)
                                   : RecordWriter::insert(db, table, values, &written, &error)) &&
                    RecordWriter::read(db, table, written, &result.row, &error) && t.commit(&error);
    if (!ok)
        return SaveResult::failed(error.isEmpty() ? t.error() : error);
    result.key = written;
    return result;
}

} // namespace hrm
