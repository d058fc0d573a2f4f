#pragma once

#include "core/db/JetSql.h"

#include <QStringView>

namespace hrm::jet {

// The translation itself, without the cache that JetSql keeps in front of it.
EngineStatement translateUncached(QStringView jetStatement, Dialect dialect);

} // namespace hrm::jet
