// Placeholder until the full schema lands.
#include "db/Schema.h"

namespace hrm {

const ColumnDef* TableDef::column(QStringView columnName) const
{
    for (const ColumnDef& c : columns) {
        if (columnName.compare(c.name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QStringList TableDef::columnNames() const
{
    QStringList names;
    for (const ColumnDef& c : columns)
        names << c.name;
    return names;
}

namespace schema {

int currentVersion()
{
    return 1;
}

const QList<TableDef>& tables()
{
    static const QList<TableDef> all;
    return all;
}

const TableDef* findTable(QStringView name)
{
    for (const TableDef& t : tables()) {
        if (name.compare(t.name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

QStringList createStatements(const TableDef&, Dialect)
{
    return {};
}

} // namespace schema
} // namespace hrm
