#pragma once

#include "core/db/Dialect.h"

#include <QString>
#include <QStringList>

namespace hrm {

// A statement ready for the engine: parameters are positional ('?'), named in `parameters` in
// the order they occur (a name occurring twice is listed twice).
struct EngineStatement
{
    QString sql;
    QStringList parameters; // names without the leading colon, e.g. "_Yggh"
};

// Translates statements written in the Access (Jet) dialect to an engine's dialect. Works on
// tokens: string literals and parameter names are never changed inside. Results are cached by
// text, so calling it for every execution is cheap. Thread-safe.
class JetSql
{
public:
    static EngineStatement translate(const QString& jetStatement, Dialect dialect);
};

} // namespace hrm
