// Placeholder until the full translation lands: only turns :name parameters into '?'.
#include "db/JetSql.h"

#include <QRegularExpression>

namespace hrm {

EngineStatement JetSql::translate(const QString& jetStatement, Dialect)
{
    EngineStatement out;
    static const QRegularExpression param(QStringLiteral(":([A-Za-z_][A-Za-z0-9_]*)"));
    QString sql = jetStatement;
    auto it = param.globalMatch(sql);
    while (it.hasNext())
        out.parameters << it.next().captured(1);
    sql.replace(param, QStringLiteral("?"));
    out.sql = sql;
    return out;
}

} // namespace hrm
