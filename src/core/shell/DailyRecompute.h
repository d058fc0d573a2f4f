#pragma once

#include <QString>

namespace hrm {

class Database;

enum class RecomputeResult { NotDue, Done, Failed };

// Once a calendar day, on the first start of the day: ages (Nl), seniority in the organisation
// (Bdwgl) and working years (Gzgl) of the employees. The day is written to sys.ini only after
// the recompute committed, so a failed recompute is tried again at the next start.
RecomputeResult runDailyRecompute(Database& db, QString* error);

// The recompute itself, whatever the day in sys.ini says, which it then sets to today. One
// statement that writes only the rows whose values change; the number of rows changed, or -1
// with the engine's text in `error`.
int recomputeNow(Database& db, QString* error);

} // namespace hrm
