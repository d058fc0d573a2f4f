// Placeholder until the full set of Jet functions lands.
#include "db/SqliteEngine.h"

#include <sqlite3.h>

namespace hrm::sqlite {

bool registerFunctions(sqlite3*, QString*)
{
    return true;
}

} // namespace hrm::sqlite
