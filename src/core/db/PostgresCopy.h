#pragma once

#include <QString>
#include <QStringList>

#include <memory>

namespace hrm {
class BulkInsert;
class Database;
struct TableDef;
} // namespace hrm

namespace hrm::postgres {

// Rows appended through COPY ... FROM STDIN in its text format, a buffer of them at a time.
std::unique_ptr<BulkInsert> copyInsert(Database& db, const TableDef& table,
                                       const QStringList& columns);

} // namespace hrm::postgres
