/*
 * Stores and reads training plans in px_Pxjh and their participants in px_PxjhRy through saveRow,
 * RecordWriter and Dataset. savePlan checks the name and tidies the dates and cost before saving.
 * A participant row copies the plan's name as read at the moment it is added, along with the
 * employee's fields. planDetailsForRecord maps one plan's columns onto a training record's column
 * names.
 */
#include "core/training/TrainingPlans.h"

#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

QString planNameMessage()
{
    return u"请正确输入“计划名称”！"_s;
}

QVariant storedDateText(const QString& text)
{
    const QString t = text.trimmed();
    // Blanks and the all-zero date both become an empty QString, e.g. " 0000-00-00 " trims to the
    // zero date and yields an empty value.
    if (t.isEmpty() || t == u"0000-00-00")
        return QString();
    return t;
}

SaveResult savePlan(Database& db, const QVariant& key, QVariantMap values,
                    const QVariantMap& loaded)
{
    values.remove(u"JhID"_s); // the database's, when the row was read back whole
    for (auto it = values.begin(); it != values.end(); ++it) {
        // Keys are compared lower-cased, so "Pxjh" and "pxjh" are treated alike, and values are
        // rewritten in place through the iterator.
        const QString column = it.key().toLower();
        if (column == u"pxjh") {
            // A blank name stops the save before anything is written.
            if (it.value().toString().trimmed().isEmpty())
                return SaveResult::failed(planNameMessage());
        } else if (column == u"qssj" || column == u"jssj") {
            it.value() = storedDateText(it.value().toString());
        } else if (column == u"jhfy") {
            it.value() = it.value().toString().trimmed();
        }
    }
    // A map with no name key at all also fails, because the loop only checks a name that is
    // present; only the spellings "Pxjh" and "pxjh" count here.
    if (!values.contains(u"Pxjh"_s) && !values.contains(u"pxjh"_s))
        return SaveResult::failed(planNameMessage());
    return saveRow(db, u"px_Pxjh"_s, key.isNull() ? QVariant() : key, values, loaded);
}

bool deletePlan(Database& db, const QVariant& planId, QString* error)
{
    return RecordWriter::remove(db, u"px_Pxjh"_s, planId, error);
}

bool addPlanParticipant(Database& db, const QVariant& planId, const EmployeeHandOver& employee,
                        QVariant* participantKey, QString* error)
{
    QVariantMap plan;
    // The plan is read first so the participant carries the name stored now; a missing plan
    // reported without text gets a fixed message.
    if (!RecordWriter::read(db, u"px_Pxjh"_s, planId, &plan, error)) {
        if (error && error->isEmpty())
            *error = u"当前培训计划已不存在。"_s;
        return false;
    }
    return RecordWriter::insert(db, u"px_PxjhRy"_s,
                                {{u"JhID"_s, planId},
                                 {u"Pxjh"_s, plan.value(u"Pxjh"_s)},
                                 {u"Yggh"_s, employee.yggh},
                                 {u"Ygxm"_s, employee.ygxm},
                                 {u"Ygxb"_s, employee.ygxb},
                                 {u"BmID"_s, employee.bmId},
                                 {u"Bmmc"_s, employee.bmmc},
                                 {u"Ygzw"_s, employee.zw}},
                                participantKey, error);
}

bool removePlanParticipant(Database& db, const QVariant& participantKey, QString* error)
{
    return RecordWriter::remove(db, u"px_PxjhRy"_s, participantKey, error);
}

bool removeAllPlanParticipants(Database& db, const QVariant& planId, QString* error)
{
    // The plan id is bound as an int, and every row with that JhID goes in one statement.
    return db.exec(u"delete * from px_PxjhRy where JhID=:JhID"_s, {{u"JhID"_s, planId.toInt()}},
                   error);
}

std::optional<QVariantMap> planDetailsForRecord(Database& db, const QString& planName,
                                                QString* error)
{
    // error is cleared first, so nullopt with an empty error means no plan has that name rather
    // than a failed query.
    if (error)
        error->clear();
    Dataset ds(db);
    ds.setSql(u"select * from px_Pxjh where pxjh=:_Pxjh"_s);
    ds.bind(u"_Pxjh"_s, planName);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return std::nullopt;
    }
    // When several plans share the name, only the first row returned is used.
    if (!ds.next())
        return std::nullopt;
    QVariantMap details;
    for (const QString& same :
         {u"Zbbm"_s, u"Pxkc"_s, u"Pxjg"_s, u"Pxlx"_s, u"Pxxs"_s, u"Pxdz"_s, u"Skls"_s, u"Skss"_s})
        details.insert(same, ds.value(same));
    // The record's dates and cost have other names than the plan's: Qssj becomes Ksrq, Jssj
    // becomes Jsrq and Jhfy becomes Pxfy.
    details.insert(u"Ksrq"_s, ds.value(u"Qssj"_s));
    details.insert(u"Jsrq"_s, ds.value(u"Jssj"_s));
    details.insert(u"Pxfy"_s, ds.value(u"Jhfy"_s));
    return details;
}

} // namespace hrm
