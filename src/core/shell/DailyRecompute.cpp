#include "core/shell/DailyRecompute.h"

#include "core/db/Database.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Whole years from `from` to now, the anniversary day counting as reached.
QString yearsSince(const QString& from)
{
    return u"IIf((month(now())>month(%1)),datediff('yyyy',%1,now()),"
           "IIf((month(now())<month(%1)),datediff('yyyy',%1,now())-1,"
           "IIf((day(now())>=day(%1)),datediff('yyyy',%1,now()),"
           "datediff('yyyy',%1,now())-1)))"_s.arg(from);
}

// The column holds something other than `value`, empty values included.
QString differs(const QString& column, const QString& value)
{
    return u"(%1 <> (%2) Or (%1 Is Null And (%2) Is Not Null) Or (%1 Is Not Null And (%2) Is Null))"_s
        .arg(column, value);
}

// Age counts the calendar year of birth as the first; the two seniorities count whole years.
QString recomputeStatement()
{
    const QString age = u"datediff('yyyy',Csrq,now)+1"_s;
    const QString inOrganisation = yearsSince(u"Rzrq"_s);
    const QString working = yearsSince(u"Cjgzrq"_s);
    return u"UPDATE rs_Ygxx SET Nl = %1, Bdwgl = %2, Gzgl = %3 WHERE %4 Or %5 Or %6"_s.arg(
        age, inOrganisation, working, differs(u"Nl"_s, age), differs(u"Bdwgl"_s, inOrganisation),
        differs(u"Gzgl"_s, working));
}

} // namespace

int recomputeNow(Database& db, QString* error)
{
    int changed = 0;
    if (!db.exec(recomputeStatement(), {}, error, &changed))
        return -1;
    // Written after the change, so a failure above is retried at the next start.
    if (!AppSettings::setCalcAgeFlag(Clock::today(), error))
        return -1;
    return changed;
}

RecomputeResult runDailyRecompute(Database& db, QString* error)
{
    const QString today = Clock::today().toString(u"yyyy-MM-dd"_s);
    if (AppSettings::calcAgeFlag() == today)
        return RecomputeResult::NotDue;
    return recomputeNow(db, error) < 0 ? RecomputeResult::Failed : RecomputeResult::Done;
}

} // namespace hrm
