#pragma once

#include "core/archive/Cascades.h"
#include "core/db/DatabaseLocation.h"

#include <QMap>
#include <QString>

#include <benchmark/benchmark.h>

#include <map>

class QTemporaryDir;

namespace hrm {
class Database;
} // namespace hrm

// What the benchmarks build their databases with: one temporary folder for the run, demo
// databases made once per size and kept, and the import rounds that several measure.
namespace hrm::bench {

// The run's folder; removed at the end.
QTemporaryDir& runFolder();

// The PostgreSQL server of the run: HRM_BENCH_POSTGRES=postgresql://user@host:port/db names a
// database whose user may create databases; without it a throwaway server is started as the
// tests start theirs, and stopped at the end of the run.
class Server
{
public:
    ~Server();
    bool ready(QString* error);
    // A new, empty database on the server (an older one of that name is dropped).
    bool newDatabase(const QString& name, DatabaseLocation* where, QString* error);

private:
    DatabaseLocation m_admin;
    bool m_started = false;
};
Server& server();

// `text` into `error`; false.
bool fail(QString* error, const QString& text);

// A new demo database of `employees` at `where` (seed 1), and an employee from the middle of
// the list as `sample`.
struct DemoDatabase
{
    TManBaseInfo sample;
    qint64 linkedRows = 0;
    double seconds = 0; // to generate
};
bool makeDemoDatabase(const DatabaseLocation& where, int employees, DemoDatabase* made,
                      QString* error);

// The fixture of `employees`, built by `build(employees, &fixture, error)` at first use and
// kept for the rest of the run.
template <typename Fixture, typename Build>
const Fixture* cachedFixture(int employees, Build build, QString* error)
{
    static std::map<int, Fixture> cache;
    const auto it = cache.find(employees);
    if (it != cache.end())
        return &it->second;
    Fixture f;
    if (!build(employees, &f, error))
        return nullptr;
    return &cache.emplace(employees, f).first->second;
}

// The archive's cases (ArchiveCases.h) by the names the benchmarks report them under:
// "propagate", "renumber", "list", "list_sorted"; over an open demo database and its sample.
using ArchiveCase = void (*)(benchmark::State&, Database&, const TManBaseInfo& sample);
ArchiveCase archiveCase(const char* name);

// Imports `file` (`rows` employees) into `db` once a round, emptying the employee table before
// each round outside the timing; rows per second as a counter.
void importRounds(benchmark::State& state, Database& db, const QString& file, qint64 rows);

// The console's report, keeping each case's time per operation (seconds, real and CPU, by the
// name the case was registered under) for a summary the benchmark prints in Finalize(). A case
// run over a sample sets a counter "scale": its times count for the whole.
class TimesReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override;

protected:
    QMap<QString, double> m_real, m_cpu;
};

} // namespace hrm::bench
