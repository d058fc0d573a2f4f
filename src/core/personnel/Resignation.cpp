/*
 * Moves an employee between the serving table rs_Ygxx and the departed table rs_Lzyg. A
 * resignation writes an rs_Lzxx record and gives the employee departureNumber's "L", date, "_",
 * number form. A reinstatement writes an rs_Fzxx record and takes back the number that
 * numberBeforeLeaving recovers from that form. Each new move runs in one Transaction in a fixed
 * order: counts, the picked-employee check, the record insert, the row copy and status updates,
 * the optional contract and insurance updates, the left flag, the renumbering, then the commit.
 * Any failure returns before the commit. For an existing record, only its own columns change.
 */
#include "core/personnel/Resignation.h"

#include "core/archive/Cascades.h"
#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/personnel/PickedEmployee.h"

#include <QRegularExpression>
#include <QSqlRecord>

#include <optional>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString resignationTable = u"rs_Lzxx"_s;
const QString reinstatementTable = u"rs_Fzxx"_s;
const QString servingStatus = u"正常出勤"_s;
// One letter, eight digits and the underscore; numberBeforeLeaving cuts exactly this many
// characters.
constexpr int prefixLength = 10; // "L" + yyyymmdd + "_"

// A column's value whatever the case of the key it came under.
QVariant variantOf(const QVariantMap& values, const QString& column)
{
    // The first case-insensitive match, or an invalid variant when there is none; valueOf turns
    // that into an empty string.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            return it.value();
    }
    return {};
}

QString valueOf(const QVariantMap& values, const QString& column)
{
    return variantOf(values, column).toString();
}

void removeValue(QVariantMap& values, const QString& column)
{
    // Every spelling of the column is removed, not only the first.
    for (auto it = values.begin(); it != values.end();) {
        if (it.key().compare(column, Qt::CaseInsensitive) == 0)
            it = values.erase(it);
        else
            ++it;
    }
}

// Sets a column whatever the case of the key it came under.
void setValue(QVariantMap& values, const QString& column, const QVariant& value)
{
    // Removing first leaves the map with a single key for the column, spelled as `column`.
    removeValue(values, column);
    values.insert(column, value);
}

PersonnelMove refused(const QString& message)
{
    // A refusal carries no new number, so the caller can tell no employee was moved.
    return {SaveResult::failed(message), {}};
}

// An existing record: only its own columns change, never the employee it belongs to.
PersonnelMove changeRecord(Database& db, const QString& table, const QVariant& key,
                           QVariantMap values, const QString& typeColumn, const QVariantMap& loaded)
{
    // Dropping Yggh and LzFlag keeps an edit from moving the record to another employee or
    // flipping its flag. The type is trimmed only when the editor sent it.
    removeValue(values, u"Yggh"_s);
    removeValue(values, u"LzFlag"_s);
    if (variantOf(values, typeColumn).isValid())
        setValue(values, typeColumn, valueOf(values, typeColumn).trimmed());
    const SaveResult result = saveRow(db, table, key, values, loaded);
    return {result, {}};
}

// The refusal when the employee is no longer as the clerk picked them (checked under the write
// lock, so that it stays so until the move).
std::optional<PersonnelMove> pickedEmployeeChanged(Database& db, const QString& table,
                                                   const QString& yggh, const QVariantMap& input)
{
    QString refusal;
    QString error;
    // A database error and a stale pick both become refusals; nullopt lets the move go on.
    if (!checkPickedEmployee(db, table, yggh, input, copiedEmployeeColumns(), &refusal, &error))
        return refused(error);
    if (!refusal.isEmpty())
        return refused(refusal);
    return std::nullopt;
}

// How many rows of a table carry the number.
bool countOf(Database& db, const QString& table, const QString& yggh, int* count, QString* error)
{
    // The table name is joined into the text and only the number is bound; every caller here
    // passes a fixed table name.
    const std::optional<QVariant> n = db.scalar(
        u"select count(*) from "_s + table + u" where yggh=:_yggh"_s, {{u"_yggh"_s, yggh}}, error);
    if (!n)
        return false;
    *count = n->toInt();
    return true;
}

// Runs the statements of a move one after another, each with its parameters; the first
// failure stops them with the database's text.
struct Step
{
    QString sql;
    QVariantMap params;
};

bool runSteps(Database& db, const QList<Step>& steps, QString* error)
{
    // One Dataset is reused, closed before each statement. The steps run in list order, which
    // matters because each copy must come before its delete.
    Dataset query(db);
    for (const Step& s : steps) {
        query.close();
        query.setSql(s.sql);
        query.bindAll(s.params);
        if (!query.exec()) {
            *error = query.lastError();
            return false;
        }
    }
    query.close();
    return true;
}

} // namespace

QString departureNumber(const QString& yggh, const QDateTime& moment)
{
    // The date part is the moment's own yyyyMMdd, in whatever time spec the moment carries.
    return u"L"_s + moment.toString(u"yyyyMMdd"_s) + u"_"_s + yggh;
}

QString numberBeforeLeaving(const QString& number)
{
    static const QRegularExpression prefix(u"^L\\d{8}_"_s);
    // A number of exactly ten characters has nothing after the prefix and is refused. So is one
    // that does not begin with L, eight digits and an underscore. The rest is returned as it
    // stands.
    if (number.size() <= prefixLength || !prefix.match(number).hasMatch())
        return {};
    return number.mid(prefixLength);
}

PersonnelMove saveResignation(Database& db, const QVariant& key, const QVariantMap& input,
                              const QDateTime& moment, const QVariantMap& loaded)
{
    // A valid key means an existing record: its columns are saved and no employee moves.
    if (key.isValid())
        return changeRecord(db, resignationTable, key, input, u"Lzlx"_s, loaded);

    const QString oldYggh = valueOf(input, u"Yggh"_s);
    const QString typed = valueOf(input, u"Lzlx"_s);
    // These checks need no database and so run before the transaction starts.
    if (oldYggh.isEmpty())
        return refused(u"请正确选择要离职的员工信息！"_s);
    if (typed.trimmed().isEmpty())
        return refused(u"请正确选择“离职类型”！"_s);
    // Computed first so that the count of rs_Lzyg can check the number is still free.
    const QString newYggh = departureNumber(oldYggh, moment);
    const QVariantMap number{{u"_yggh"_s, oldYggh}};

    Transaction t(db);
    if (!t.started())
        return refused(t.error());
    // Checked under the write lock the transaction holds, so another program cannot move the
    // employee between the check and the move.
    QString error;
    int serving = 0;
    int away = 0;
    if (!countOf(db, u"rs_Ygxx"_s, oldYggh, &serving, &error) ||
        !countOf(db, u"rs_Lzyg"_s, newYggh, &away, &error))
        return refused(error);
    if (serving == 0)
        return refused(u"工号为“%1”的在职员工不存在！"_s.arg(oldYggh));
    // Moving by number would take every one of them along.
    if (serving > 1)
        return refused(
            u"工号“%1”同时属于%2名在职员工，请先更正工号再办理离职！"_s.arg(oldYggh).arg(serving));
    // Two people under one departure number could never be told apart again.
    if (away > 0)
        return refused(
            u"离职编号“%1”已被另一名离职员工使用，不能再办理此员工的离职！"_s.arg(newYggh));
    if (auto stale = pickedEmployeeChanged(db, u"rs_Ygxx"_s, oldYggh, input))
        return *stale;

    QVariantMap record = input;
    setValue(record, u"Yggh"_s, newYggh);
    setValue(record, u"Lzlx"_s, typed.trimmed());
    setValue(record, u"LzFlag"_s, true);
    // JcHT and TjBX are stored as booleans whatever form they came in; an absent one reads false
    // and skips its step.
    const bool terminateContracts = variantOf(input, u"JcHT"_s).toBool();
    const bool stopInsurance = variantOf(input, u"TjBX"_s).toBool();
    setValue(record, u"JcHT"_s, terminateContracts);
    setValue(record, u"TjBX"_s, stopInsurance);
    QVariant recordKey;
    // The record goes in inside the transaction, so a failure before the commit leaves it
    // uncommitted with the rest.
    if (!RecordWriter::insert(db, resignationTable, record, &recordKey, &error))
        return refused(error);

    const QVariantMap status{{u"_Zgzt"_s, typed}, {u"_Yggh"_s, oldYggh}};
    // The copy must come before the delete, since the delete removes the only serving row. All the
    // steps still use the old number; renumbering comes last.
    QList<Step> steps{
        {u"Insert into rs_Lzyg select * from rs_ygxx where yggh=:_yggh"_s, number},
        {u"Delete from rs_ygxx where yggh=:_yggh"_s, number},
        {u"Update rs_Lzyg set Zgzt=:_Zgzt where yggh=:_Yggh"_s, status},
        {u"Update rs_Bxxx set Zgzt=:_Zgzt where Yggh=:_Yggh"_s, status},
    };
    if (terminateContracts)
        steps << Step{u"Update rs_Htxx set Htzt=:_Htzt where yggh=:_Yggh"_s,
                      {{u"_Htzt"_s, u"解除"_s}, {u"_Yggh"_s, oldYggh}}};
    if (stopInsurance)
        steps << Step{u"Update rs_Bxxx set Tjyf=:_Tjyf where yggh=:_Yggh"_s,
                      {{u"_Tjyf"_s, moment.toString(u"yyyy-MM"_s)}, {u"_Yggh"_s, oldYggh}}};
    Dataset query(db);
    // The flag goes on while the rows still carry the old number, then the number changes.
    if (!runSteps(db, steps, &error) || !setHasLeftFlag(query, true, oldYggh, &error) ||
        !renumberEmployee(query, oldYggh, newYggh, &error) || !t.commit(&error))
        return refused(error);
    // The record's key and the departure number the employee now carries.
    return {SaveResult::saved(recordKey), newYggh};
}

PersonnelMove saveReinstatement(Database& db, const QVariant& key, const QVariantMap& input,
                                const ReinstatementOptions& options, const QVariantMap& loaded)
{
    if (key.isValid())
        return changeRecord(db, reinstatementTable, key, input, u"Fzlx"_s, loaded);

    const QString leftYggh = valueOf(input, u"Yggh"_s);
    const QString type = valueOf(input, u"Fzlx"_s).trimmed();
    if (leftYggh.isEmpty())
        return refused(u"请正确选择要复职的员工信息！"_s);
    if (type.isEmpty())
        return refused(u"请正确选择“复职类型”！"_s);
    // The number to restore is read back from the departure number. A text not of that form is
    // refused before any transaction starts.
    const QString oldYggh = numberBeforeLeaving(leftYggh);
    if (oldYggh.isEmpty())
        return refused(u"“%1”不是离职员工的编号！"_s.arg(leftYggh));

    Transaction t(db);
    if (!t.started())
        return refused(t.error());
    QString error;
    int away = 0;
    if (!countOf(db, u"rs_Lzyg"_s, leftYggh, &away, &error))
        return refused(error);
    if (away == 0)
        return refused(u"编号为“%1”的离职员工不存在！"_s.arg(leftYggh));
    // The number may have been given to someone else meanwhile; two serving employees under
    // one number would share every linked row from then on.
    Dataset holder(db);
    // Any serving row under the restored number blocks the move, and the message names the first
    // one found.
    holder.setSql(u"select Yggh, Ygxm from rs_Ygxx where yggh=:_yggh"_s);
    holder.bind(u"_yggh"_s, oldYggh);
    if (!holder.open())
        return refused(holder.lastError());
    if (holder.next())
        return refused(u"工号“%1”已被在职员工“%2”使用，不能复职！"_s.arg(
            holder.value(u"Yggh"_s).toString(), holder.value(u"Ygxm"_s).toString()));
    holder.close();
    // Checked against rs_Lzyg under the departure number, where the employee's master row now is.
    if (auto stale = pickedEmployeeChanged(db, u"rs_Lzyg"_s, leftYggh, input))
        return *stale;

    QVariantMap record = input;
    setValue(record, u"Yggh"_s, oldYggh);
    // The record keeps the resignation type as sent but trimmed, and sets LzFlag false.
    setValue(record, u"Lzlx"_s, valueOf(input, u"Lzlx"_s).trimmed());
    setValue(record, u"Fzlx"_s, type);
    setValue(record, u"LzFlag"_s, false);
    QVariant recordKey;
    if (!RecordWriter::insert(db, reinstatementTable, record, &recordKey, &error))
        return refused(error);

    const QVariantMap number{{u"_yggh"_s, leftYggh}};
    // The status goes back to servingStatus, not to any status held before the resignation.
    const QVariantMap status{{u"_Zgzt"_s, servingStatus}, {u"_Yggh"_s, leftYggh}};
    QList<Step> steps{
        {u"Insert into rs_ygxx select * from rs_Lzyg where yggh=:_yggh"_s, number},
        {u"Delete from rs_Lzyg where yggh=:_yggh"_s, number},
        {u"Update rs_ygxx set Zgzt=:_Zgzt where yggh=:_Yggh"_s, status},
        {u"Update rs_Bxxx set Zgzt=:_Zgzt where yggh=:_Yggh"_s, status},
    };
    if (options.restoreContracts)
        steps << Step{u"Update rs_Htxx set Htzt=:_Htzt where yggh=:_Yggh"_s,
                      {{u"_Htzt"_s, u"生效"_s}, {u"_Yggh"_s, leftYggh}}};
    if (options.resumeInsurance)
        steps << Step{u"Update rs_Bxxx set Tjyf=:_Tjyf where yggh=:_Yggh"_s,
                      {{u"_Tjyf"_s, QString()}, {u"_Yggh"_s, leftYggh}}};
    Dataset query(db);
    if (!runSteps(db, steps, &error) || !setHasLeftFlag(query, false, leftYggh, &error) ||
        !renumberEmployee(query, leftYggh, oldYggh, &error) || !t.commit(&error))
        return refused(error);
    // The record's key and the restored number.
    return {SaveResult::saved(recordKey), oldYggh};
}

// The row is read first to learn its number, then removed, then purgeEmployeeRows clears the rows
// under that number, all before one commit.
bool deleteLeftEmployee(Database& db, const QVariant& key, QString* error)
{
    Transaction t(db);
    if (!t.started()) {
        if (error)
            *error = t.error();
        return false;
    }
    QVariantMap row;
    // After the remove, the number could no longer be read, so the read must come first.
    if (!RecordWriter::read(db, u"rs_Lzyg"_s, key, &row, error))
        return false;
    Dataset query(db);
    if (!RecordWriter::remove(db, u"rs_Lzyg"_s, key, error) ||
        !purgeEmployeeRows(query, valueOf(row, u"Yggh"_s), error))
        return false;
    return t.commit(error);
}

// False with the error cleared means the number has no resignation record; false with the error
// set means the query failed.
bool latestResignation(Database& db, const QString& yggh, QVariantMap* row, QString* error)
{
    if (error)
        error->clear();
    Dataset ds(db);
    // Descending LzID makes the first row the one with the highest ID.
    ds.setSql(u"select * from rs_Lzxx where yggh=:_yggh order by LzID desc"_s);
    ds.bind(u"_yggh"_s, yggh);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    if (!ds.next())
        return false;
    const QSqlRecord rec = ds.record();
    row->clear();
    // Every column of that first row goes into `row`, replacing what it held. When there is no
    // row, `row` is left untouched.
    for (int i = 0; i < rec.count(); ++i)
        row->insert(rec.fieldName(i), rec.value(i));
    return true;
}

} // namespace hrm
