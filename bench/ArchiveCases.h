#pragma once

#include "core/archive/Cascades.h"

#include <benchmark/benchmark.h>

namespace hrm {
class Database;
}

// The archive's cases that more than one benchmark measures, each over an open database that
// holds demo data; `sample` is an employee of it. Each leaves the database as it found it.
namespace hrm::bench {

// The nine identifying fields of `sample` into the linked tables, the department name
// alternating so that every round writes.
void propagateCase(benchmark::State& state, Database& db, const TManBaseInfo& sample);
// `sample`'s number changed in the tables of a resignation, and back.
void renumberCase(benchmark::State& state, Database& db, const TManBaseInfo& sample);
// The employee window's list (every column but the photo) through the lazily fetching
// dataset: the first 256 rows, in the table's order or ordered by number.
void listCase(benchmark::State& state, Database& db, bool byNumber);

} // namespace hrm::bench
