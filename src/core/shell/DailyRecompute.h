#pragma once

#include <QString>

namespace hrm {

class Database;

enum class RecomputeResult { NotDue, Done, Failed };

// Once a calendar day, on the first start of the day: ages (Nl), seniority in the organisation
// (Bdwgl) and working years (Gzgl) of serving employees. The day is written to sys.ini only
// after all three statements ran, so a failed recompute is tried again at the next start.
RecomputeResult runDailyRecompute(Database& db, QString* error);

} // namespace hrm
