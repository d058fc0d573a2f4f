/*
 * Guards a step that acts on a picked employee. Inside the step's transaction, it compares the
 * values a record copied from the master row with what that row holds now. copiedEmployeeColumns
 * gives the shared list of copied columns. checkPickedEmployee finds the row by number, hands the
 * copied values to checkRow, and turns the changes it reports into a refusal that names each
 * differing column by its caption.
 */
#include "core/personnel/PickedEmployee.h"

#include "core/data/RecordWriter.h"
#include "core/data/RowCheck.h"
#include "core/data/RowValues.h"
#include "core/db/Schema.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

const QList<CopiedColumn>& copiedEmployeeColumns()
{
    // The record calls the post Ygzw while the master row calls it Zw; the other four columns have
    // the same name on both sides.
    static const QList<CopiedColumn> columns{{u"Ygxm"_s, u"Ygxm"_s, u"姓名"_s},
                                             {u"Ygxb"_s, u"Ygxb"_s, u"性别"_s},
                                             {u"BmID"_s, u"BmID"_s, u"部门编号"_s},
                                             {u"Bmmc"_s, u"Bmmc"_s, u"部门"_s},
                                             {u"Ygzw"_s, u"Zw"_s, u"职务"_s}};
    return columns;
}

bool checkPickedEmployee(Database& db, const QString& masterTable, const QString& yggh,
                         const QVariantMap& record, const QList<CopiedColumn>& columns,
                         QString* refusal, QString* error)
{
    refusal->clear();
    QVariantMap copied;
    for (const CopiedColumn& c : columns) {
        const QVariant v = rowValue(record, c.record);
        // Only columns the record actually carries are compared. A record with none of them is
        // accepted without any lookup.
        if (v.isValid())
            copied.insert(c.master, v);
    }
    if (copied.isEmpty())
        return true;
    QVariantMap master;
    // A failed lookup with an empty error means no row has the number, and that counts as nothing
    // changed. A non-empty error is a database failure and gives false.
    if (!RecordWriter::lookup(db, masterTable, u"Yggh"_s, yggh, &master, error))
        return error->isEmpty();
    // checkRow reads the master row by its own key, not by the number.
    const QString key = schema::findTable(masterTable)->key;
    // Read again through the check, which holds the row against writers outside the program
    // until the step's transaction ends.
    const RowCheck check = checkRow(db, masterTable, rowValue(master, key), copied);
    if (check.state == RowCheck::State::Failed) {
        *error = check.error;
        return false;
    }
    if (check.unchanged())
        return true;
    QStringList differences;
    for (const ColumnChange& change : check.changes) {
        const auto c = std::find_if(columns.cbegin(), columns.cend(), [&](const CopiedColumn& x) {
            return x.master.compare(change.column, Qt::CaseInsensitive) == 0;
        });
        // Each difference gives the caption (or the bare column when no copied column matches),
        // then the stored value, then the value copied when the employee was picked.
        differences << u"%1：“%2”，而不是选择时的“%3”"_s.arg(
            c == columns.cend() ? change.column : c->caption, change.stored.toString(),
            change.loaded.toString());
    }
    // For a deleted row the differences are not shown.
    if (check.state == RowCheck::State::Deleted)
        *refusal = u"员工“%1”已被其他用户删除或移走，请重新选择员工"_s.arg(yggh);
    else
        *refusal = u"员工“%1”的信息已被其他用户修改（%2），请重新选择员工后再保存"_s.arg(
            yggh, differences.join(u'；'));
    // A refusal is still a true result; only a database failure gives false.
    return true;
}

} // namespace hrm
