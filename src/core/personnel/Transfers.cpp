/*
 * Checks a transfer row and then writes it inside one transaction, in this order: a check that no
 * other user changed the row, an optional check that the serving employee still stands where the
 * transfer expects, the insert or update of the row, and, when the archive is to change, the
 * master row's department and post with propagation to linked rows. Every failure before the
 * commit returns a not-saved message. A missing serving employee is noticed only after the row is
 * written, and it turns the result into an incomplete one that carries the written key.
 */
#include "core/personnel/Transfers.h"

#include "core/archive/Cascades.h"
#include "core/data/RecordWriter.h"
#include "core/data/RowValues.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/personnel/PickedEmployee.h"

namespace hrm::transfer {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString transferTable = u"rs_Ygdd"_s;
const QString masterTable = u"rs_Ygxx"_s;

// A value made only of blanks counts as blank, so "  " in Ddlx fails the type check.
bool isBlank(const QVariantMap& values, const QString& column)
{
    return rowValue(values, column).toString().trimmed().isEmpty();
}

// Gives the serving employee the department and post after the transfer and carries them into
// the linked rows. `found` is false when no serving employee has the number.
bool updateMaster(Database& db, const QVariantMap& transfer, bool* found, QString* error)
{
    const QString yggh = rowValue(transfer, u"Yggh"_s).toString();
    QVariantMap master;
    *found = RecordWriter::lookup(db, masterTable, u"Yggh"_s, yggh, &master, error);
    // The lookup returns false both for no row and for a failed query, and only the error tells
    // them apart: with no row the function reports success with `found` false, so save still
    // writes the transfer; with a failed query it returns false.
    if (!*found)
        return error->isEmpty();

    // The unchanged copy lets propagateIfChanged compare the old and new department and post. Only
    // BmID, Bmmc and Zw differ between the two.
    const TManBaseInfo loaded = TManBaseInfo::fromRow(master);
    TManBaseInfo current = loaded;
    current.bmId = rowValue(transfer, u"BmID"_s).toInt();
    current.bmmc = rowValue(transfer, u"Bmmc"_s).toString();
    current.zw = rowValue(transfer, u"Ygzw"_s).toString();
    const QVariant masterKey = rowValue(master, schema::findTable(masterTable)->key);
    if (!RecordWriter::update(
            db, masterTable, masterKey,
            {{u"BmID"_s, current.bmId}, {u"Bmmc"_s, current.bmmc}, {u"Zw"_s, current.zw}}, error))
        return false;
    Dataset query(db);
    return propagateIfChanged(query, loaded, current, error);
}

// Leaves `refusal` empty when the serving employee still stands where the transfer starts from
// (the department and post the clerk saw when picking them) or, for a transfer changed after it
// was applied, where it put them; otherwise it says why the master record is not changed.
bool checkMasterWhereExpected(Database& db, const QVariantMap& transfer, const QVariantMap& loaded,
                              QString* refusal, QString* error)
{
    const QString yggh = rowValue(transfer, u"Yggh"_s).toString();
    // The transfer's before-state (name, YBmmc, Yzw) is compared with the master's Ygxm, Bmmc and
    // Zw.
    const QList<CopiedColumn> before{{u"Ygxm"_s, u"Ygxm"_s, u"姓名"_s},
                                     {u"YBmmc"_s, u"Bmmc"_s, u"部门"_s},
                                     {u"Yzw"_s, u"Zw"_s, u"职务"_s}};
    if (!checkPickedEmployee(db, masterTable, yggh, transfer, before, refusal, error))
        return false;
    // A refusal stands for a new transfer (empty `loaded`), and without a refusal there is nothing
    // to reconsider.
    if (refusal->isEmpty() || loaded.isEmpty())
        return true;
    // For an edited transfer the master may already hold what this transfer gave it (the loaded
    // Bmmc and Ygzw), and that match clears the refusal. The name is not checked a second time.
    const QList<CopiedColumn> applied{{u"Bmmc"_s, u"Bmmc"_s, u"部门"_s},
                                      {u"Ygzw"_s, u"Zw"_s, u"职务"_s}};
    QString notApplied;
    if (!checkPickedEmployee(db, masterTable, yggh, loaded, applied, &notApplied, error))
        return false;
    if (notApplied.isEmpty())
        refusal->clear();
    return true;
}

} // namespace

std::optional<Problem> check(const QVariantMap& values)
{
    // The first failing check wins: with both Yggh and Ddlx blank, only the missing employee is
    // reported.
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

QString notSavedMessage(const QString& error)
{
    return u"调动信息没有保存，员工档案也没有修改。\n%1"_s.arg(error);
}

SaveResult save(Database& db, const QVariant& key, const QVariantMap& values, bool updateArchive,
                const QVariantMap& loaded)
{
    if (const std::optional<Problem> problem = check(values))
        return SaveResult::failed(problem->message);

    // The written row differs from `values` in two ways: Ddlx is trimmed, and a non-empty Xzw
    // replaces Ygzw. For example, Xzw "主管" makes Ygzw "主管", while an empty Xzw leaves Ygzw as
    // given.
    QVariantMap row = values;
    setRowValue(row, u"Ddlx"_s, rowValue(values, u"Ddlx"_s).toString().trimmed());
    const QString newPost = rowValue(values, u"Xzw"_s).toString();
    if (!newPost.isEmpty())
        setRowValue(row, u"Ygzw"_s, newPost);

    QString error;
    QVariant written = key;
    // Each return before the commit below leaves this transaction uncommitted.
    Transaction t(db);
    if (!t.started())
        return SaveResult::failed(notSavedMessage(t.error()));
    // The stale check runs first, so a row another user changed or deleted is reported before
    // anything is written.
    if (auto stale = checkBeforeSave(db, transferTable, key, loaded, row))
        return *stale;
    // The master is checked before the row is written, so a refusal writes nothing at all.
    if (updateArchive) {
        QString refusal;
        if (!checkMasterWhereExpected(db, row, loaded, &refusal, &error))
            return SaveResult::failed(notSavedMessage(error));
        if (!refusal.isEmpty())
            return SaveResult::failed(notSavedMessage(refusal));
    }
    // An invalid key means a new row; `written` then receives the key insert assigns.
    const bool ok = key.isValid() ? RecordWriter::update(db, transferTable, key, row, &error)
                                  : RecordWriter::insert(db, transferTable, row, &written, &error);
    if (!ok)
        return SaveResult::failed(notSavedMessage(error));
    // `found` starts true, so a save without the archive update ends as Saved.
    bool found = true;
    if (updateArchive && !updateMaster(db, row, &found, &error))
        return SaveResult::failed(notSavedMessage(error));
    if (!t.commit(&error))
        return SaveResult::failed(notSavedMessage(error));
    // The incomplete result comes only after the commit and keeps the written key, so the row
    // exists even though the master was not changed.
    if (!found)
        return SaveResult::incomplete(
            written, archiveNotChangedMessage(rowValue(row, u"Yggh"_s).toString()));
    return SaveResult::saved(written);
}

} // namespace hrm::transfer
