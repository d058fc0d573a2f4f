#pragma once

#include "core/archive/Cascades.h"
#include "core/data/Exporters.h"

#include <benchmark/benchmark.h>

namespace hrm {
class Database;
}

// The archive's cases that more than one benchmark measures, each over an open database that
// holds demo data; `sample` is an employee of it. Each leaves the database as it found it.
namespace hrm::bench {

// The numbers of employees to measure at: HRM_BENCH_EMPLOYEES (say "1000,2000"), else 10,000
// and 100,000.
QList<int> employeeSizes();

// The nine identifying fields of `sample` into the linked tables, the department name
// alternating so that every round writes.
void propagateCase(benchmark::State& state, Database& db, const TManBaseInfo& sample);
// `sample`'s number changed in the tables of a resignation, and back.
void renumberCase(benchmark::State& state, Database& db, const TManBaseInfo& sample);
// The employee window's list (every column but the photo) as it opens: its columns, then its
// first page of 256 rows, in the table's order or ordered by number.
void listCase(benchmark::State& state, Database& db, bool byNumber);
// Floors of the two above: `sample`'s number changed by one statement in the master table, and
// back; the list's first 256 rows read by one "select ... limit 256".
void renumberFloorCase(benchmark::State& state, Database& db, const TManBaseInfo& sample);
void listFloorCase(benchmark::State& state, Database& db);

// The import benchmarks' file: `count` employees under the import mapping's captions, twelve
// columns with leading zeros, two date spellings, an age, one of forty departments
// (departmentName) and, every seventh, a remark with a quote and a comma.
ExportRows employeeRows(qint64 count);
QString departmentName(qint64 i);

} // namespace hrm::bench
