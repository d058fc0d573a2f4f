#include "core/shell/DailyRecompute.h"

#include "core/db/Database.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"

namespace hrm {

namespace {
// Sent as the office's old program sent them: each one statement of several lines.
QString lines(std::initializer_list<const char*> parts)
{
    QStringList out;
    for (const char* p : parts)
        out << QString::fromUtf8(p);
    return out.join(QStringLiteral("\r\n"));
}
} // namespace

RecomputeResult runDailyRecompute(Database& db, QString* error)
{
    const QString today = Clock::today().toString(QStringLiteral("yyyy-MM-dd"));
    if (AppSettings::calcAgeFlag() == today)
        return RecomputeResult::NotDue;

    const QStringList statements = {
        QStringLiteral("Update rs_Ygxx set Nl=datediff('yyyy',Csrq,now)+1"),
        lines({"UPDATE rs_Ygxx SET Bdwgl =",
               "IIf((month(now())>month(Rzrq)),datediff('yyyy',Rzrq,now()),",
               "IIf((month(now())<month(Rzrq)),datediff('yyyy',Rzrq,now())-1,",
               "IIf((day(now())>=day(Rzrq)),datediff('yyyy',Rzrq,now()),",
               "datediff('yyyy',Rzrq,now())-1)))"}),
        lines({"UPDATE rs_Ygxx SET Gzgl =",
               "IIf((month(now())>month(Cjgzrq)),datediff('yyyy',Cjgzrq,now()),",
               "IIf((month(now())<month(Cjgzrq)),datediff('yyyy',Cjgzrq,now())-1,",
               "IIf((day(now())>=day(Cjgzrq)),datediff('yyyy',Cjgzrq,now()),",
               "datediff('yyyy',Cjgzrq,now())-1)))"}),
    };
    // All three or none: a half-done recompute would leave ages and seniority out of step.
    Transaction transaction(db);
    if (!transaction.started()) {
        if (error)
            *error = transaction.error();
        return RecomputeResult::Failed;
    }
    for (const QString& statement : statements) {
        if (!db.exec(statement, {}, error))
            return RecomputeResult::Failed;
    }
    if (!transaction.commit(error))
        return RecomputeResult::Failed;
    // Written last, so a failure above is retried at the next start.
    if (!AppSettings::setCalcAgeFlag(Clock::today(), error))
        return RecomputeResult::Failed;
    return RecomputeResult::Done;
}

} // namespace hrm
