#include "core/personnel/Transfers.h"

#include "core/archive/Cascades.h"
#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"

namespace hrm::transfer {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString transferTable = u"rs_Ygdd"_s;
const QString masterTable = u"rs_Ygxx"_s;

QVariant valueOf(const QVariantMap& values, const QString& column)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

// Replaces the value of `column`, whatever case the map spells it in.
void setValue(QVariantMap& values, const QString& column, const QVariant& value)
{
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            it.value() = value;
            return;
        }
    }
    values.insert(column, value);
}

bool isBlank(const QVariantMap& values, const QString& column)
{
    return valueOf(values, column).toString().trimmed().isEmpty();
}

// Gives the serving employee the department and post after the transfer and carries them into
// the linked rows. `found` is false when no serving employee has the number.
bool updateMaster(Database& db, const QVariantMap& transfer, bool* found, QString* error)
{
    const QString yggh = valueOf(transfer, u"Yggh"_s).toString();
    QVariantMap master;
    *found = RecordWriter::lookup(db, masterTable, u"Yggh"_s, yggh, &master, error);
    if (!*found)
        return error->isEmpty();

    const TManBaseInfo loaded = TManBaseInfo::fromRow(master);
    TManBaseInfo current = loaded;
    current.bmId = valueOf(transfer, u"BmID"_s).toInt();
    current.bmmc = valueOf(transfer, u"Bmmc"_s).toString();
    current.zw = valueOf(transfer, u"Ygzw"_s).toString();
    const QVariant masterKey = valueOf(master, schema::findTable(masterTable)->key);
    if (!RecordWriter::update(
            db, masterTable, masterKey,
            {{u"BmID"_s, current.bmId}, {u"Bmmc"_s, current.bmmc}, {u"Zw"_s, current.zw}}, error))
        return false;
    Dataset query(db);
    return propagateIfChanged(query, loaded, current, error);
}

} // namespace

std::optional<Problem> check(const QVariantMap& values)
{
    if (isBlank(values, u"Yggh"_s))
        return Problem{NoEmployeeMessage, u"Yggh"_s};
    if (isBlank(values, u"Xbmmc"_s) && isBlank(values, u"Xzw"_s))
        return Problem{NothingChangesMessage, u"Xbmmc"_s};
    if (isBlank(values, u"Ddlx"_s))
        return Problem{NoTypeMessage, u"Ddlx"_s};
    return std::nullopt;
}

QString archiveNotChangedMessage(const QString& yggh)
{
    return u"调动信息已保存，但在职员工中没有工号为“%1”的员工（该员工可能已离职），"
           u"“员工档案”未作修改。"_s.arg(yggh);
}

SaveResult save(Database& db, const QVariant& key, const QVariantMap& values, bool updateArchive)
{
    if (const std::optional<Problem> problem = check(values))
        return SaveResult::failed(problem->message);

    QVariantMap row = values;
    setValue(row, u"Ddlx"_s, valueOf(values, u"Ddlx"_s).toString().trimmed());
    const QString newPost = valueOf(values, u"Xzw"_s).toString();
    if (!newPost.isEmpty())
        setValue(row, u"Ygzw"_s, newPost);

    QString error;
    QVariant written = key;
    Transaction t(db);
    if (!t.started())
        return SaveResult::failed(t.error());
    const bool ok = key.isValid() ? RecordWriter::update(db, transferTable, key, row, &error)
                                  : RecordWriter::insert(db, transferTable, row, &written, &error);
    if (!ok)
        return SaveResult::failed(error);
    bool found = true;
    if (updateArchive && !updateMaster(db, row, &found, &error))
        return SaveResult::failed(error);
    if (!t.commit(&error))
        return SaveResult::failed(error);
    if (!found)
        return SaveResult::incomplete(written,
                                      archiveNotChangedMessage(valueOf(row, u"Yggh"_s).toString()));
    return SaveResult::saved(written);
}

} // namespace hrm::transfer
