#pragma once

#include "core/platform/Progress.h"

#include <QList>
#include <QString>

namespace hrm {

class Database;

struct CopiedTable
{
    QString table;
    qint64 rows = 0;
};

// Copies the whole of `source`, a database of this program at the current schema version, into
// `target`, a new and empty database of any engine (Database::create()): every table with its
// indexes and version, every row with its key (pictures included), and the key sequences set
// to go on after the highest key. All of it runs in one transaction of the target: a failure
// leaves the target empty. Values are carried over by their column's type; a value the target
// cannot hold as that type (a date column holding text that is no date) stops the copy with a
// message naming the table, the row key and the column. `copied` receives the row count of
// each table; `progress` is called after each table (tables done, tables in all).
bool copyDatabase(Database& source, Database& target, QList<CopiedTable>* copied, QString* error,
                  const Progress& progress = {});

} // namespace hrm
