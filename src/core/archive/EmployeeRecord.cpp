/*
 * Saves and deletes master rows of rs_Ygxx and derives the whole years the editor shows beside a
 * date. saveEmployee first normalises the values. In one transaction it then runs checkBeforeSave,
 * checks the number with servingNumberExists, writes through RecordWriter, propagates the
 * identifying fields and reads the row back before committing. deleteEmployee reads the row first
 * to learn its number, then removes it and purges the linked rows in one transaction.
 */
#include "core/archive/EmployeeRecord.h"

#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"

#include <cmath>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString masterTable = u"rs_Ygxx"_s;

bool failed(EmployeeSaveOutcome* out, const QString& error)
{
    out->status = EmployeeSaveOutcome::Status::Failed;
    out->error = error;
    return false;
}

} // namespace

// Example: from 2000-01-01 to 2010-01-01 12:00 are 3653.5 days; ceil gives 3654, and 3654 / 365
// gives 10.
int yearsSince(const QDate& date, const QDateTime& now)
{
    if (!date.isValid())
        return -1;
    const qint64 seconds = QDateTime(date, QTime(0, 0)).secsTo(now);
    const auto days = static_cast<qint64>(std::ceil(static_cast<double>(seconds) / 86400.0));
    // Integer division truncates toward zero, as the rule drops the remainder of a past date;
    // a date in the future gives 0 or less, which the editor shows as it is.
    return static_cast<int>(days / 365);
}

bool servingNumberExists(Database& db, const QString& yggh, bool* exists, QString* error)
{
    Dataset ds(db);
    ds.setSql(u"select yggh from Rs_ygxx where Yggh=:_yggh"_s);
    ds.bind(u"_yggh"_s, yggh);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    *exists = ds.next();
    return true;
}

EmployeeSaveOutcome saveEmployee(Database& db, const QVariant& key, QVariantMap values,
                                 const QVariantMap& loadedRow)
{
    EmployeeSaveOutcome out;
    const bool isNew = !key.isValid();
    const TableDef* def = schema::findTable(masterTable);
    // The key column is dropped and Yggh trimmed whatever case the caller spelt them in. With no
    // table definition no key is dropped.
    for (auto it = values.begin(); it != values.end();) {
        // The row key is the database's; a row read back whole carries it.
        if (def && it.key().compare(def->key, Qt::CaseInsensitive) == 0) {
            it = values.erase(it);
            continue;
        }
        if (it.key().compare(u"Yggh"_s, Qt::CaseInsensitive) == 0)
            it.value() = it.value().toString().trimmed();
        ++it;
    }
    const TManBaseInfo current = TManBaseInfo::fromRow(values);
    // Only an update from a row the editor read has a loaded record; without one, neither the
    // number-change check nor the propagation runs.
    const std::optional<TManBaseInfo> loaded =
        loadedRow.isEmpty() ? std::nullopt
                            : std::optional<TManBaseInfo>(TManBaseInfo::fromRow(loadedRow));

    Transaction t(db);
    if (!t.started()) {
        failed(&out, t.error());
        return out;
    }
    // A refusal is either a collision, reported with its SaveResult, or any other refusal,
    // reported as Failed with its message.
    if (auto refused = checkBeforeSave(db, masterTable, key, loadedRow, values)) {
        if (refused->collided()) {
            out.status = EmployeeSaveOutcome::Status::Collided;
            out.collision = *refused;
        } else
            failed(&out, refused->message);
        return out;
    }
    // Checked under the write lock taken by the transaction, so no other program can save the
    // same number between the check and the write.
    if (isNew || (loaded && current.yggh != loaded->yggh.trimmed())) {
        bool exists = false;
        if (!servingNumberExists(db, current.yggh, &exists, &out.error)) {
            out.status = EmployeeSaveOutcome::Status::Failed;
            return out;
        }
        if (exists) {
            out.status = EmployeeSaveOutcome::Status::NumberTaken;
            return out;
        }
    }
    // For an insert, savedKey receives the new row's key, so the read-back and out.key find the
    // appended row.
    QVariant savedKey = key;
    QString error;
    const bool written = isNew ? RecordWriter::insert(db, masterTable, values, &savedKey, &error)
                               : RecordWriter::update(db, masterTable, key, values, &error);
    if (!written) {
        failed(&out, error);
        return out;
    }
    // The loaded and current records go to propagateIfChanged, which reports through
    // out.propagated whether linked rows were rewritten.
    if (!isNew && loaded) {
        Dataset query(db);
        if (!propagateIfChanged(query, *loaded, current, &error, &out.propagated)) {
            failed(&out, error);
            return out;
        }
    }
    // The read-back runs before the commit, so a failing read fails the whole save.
    if (!RecordWriter::read(db, masterTable, savedKey, &out.row, &error) || !t.commit(&error)) {
        failed(&out, error);
        return out;
    }
    out.status = EmployeeSaveOutcome::Status::Saved;
    out.key = savedKey;
    return out;
}

bool deleteEmployee(Database& db, const QVariant& key, QString* error)
{
    QVariantMap row;
    // The row is read before the transaction starts, only to learn the number whose linked rows
    // are purged.
    if (!RecordWriter::read(db, masterTable, key, &row, error))
        return false;
    const QString yggh = TManBaseInfo::fromRow(row).yggh;
    Transaction t(db);
    if (!t.started()) {
        if (error)
            *error = t.error();
        return false;
    }
    Dataset query(db);
    // Either step failing returns before the commit.
    if (!RecordWriter::remove(db, masterTable, key, error) ||
        !purgeEmployeeRows(query, yggh, error))
        return false;
    return t.commit(error);
}

} // namespace hrm
