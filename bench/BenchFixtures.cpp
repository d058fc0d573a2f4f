#include "BenchFixtures.h"

#include "ArchiveCases.h"

#include "core/archive/DemoData.h"
#include "core/archive/EmployeeImport.h"
#include "core/db/Database.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/SchemaSetup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

namespace hrm::bench {

using namespace Qt::Literals::StringLiterals;

QTemporaryDir& runFolder()
{
    static QTemporaryDir dir;
    return dir;
}

bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

bool makeDemoDatabase(const DatabaseLocation& where, int employees, DemoDatabase* made,
                      QString* error)
{
    Database db(u"bench-build"_s);
    if (!db.create(where, error) || !createDatabaseSchema(db, u"bench"_s, error))
        return false;
    DemoOptions options;
    options.employees = employees;
    options.seed = 1;
    options.regionFile =
        QCoreApplication::applicationDirPath() + u"/../bin/database/regioncode.dat"_s;
    QElapsedTimer timer;
    timer.start();
    const DemoResult r = generateDemoData(db, options);
    if (!r.ok())
        return fail(error, r.error);
    made->linkedRows = r.linkedRows;
    made->seconds = timer.elapsed() / 1000.0;
    QSqlQuery q(db.connection());
    if (!q.exec(u"select * from rs_Ygxx order by RowKey limit 1 offset %1"_s.arg(employees / 2)) ||
        !q.next())
        return fail(error, q.lastError().text());
    made->sample = TManBaseInfo::fromRecord(q.record());
    return true;
}

ArchiveCase archiveCase(const char* name)
{
    const QString n = QString::fromLatin1(name);
    if (n == u"propagate")
        return propagateCase;
    if (n == u"renumber")
        return renumberCase;
    if (n == u"renumber_floor")
        return renumberFloorCase;
    if (n == u"list")
        return [](benchmark::State& state, Database& db, const TManBaseInfo&) {
            listCase(state, db, false);
        };
    if (n == u"list_floor")
        return [](benchmark::State& state, Database& db, const TManBaseInfo&) {
            listFloorCase(state, db);
        };
    return [](benchmark::State& state, Database& db, const TManBaseInfo&) {
        listCase(state, db, true);
    };
}

void importRounds(benchmark::State& state, Database& db, const QString& file, qint64 rows)
{
    QString error;
    for (auto _ : state) {
        state.PauseTiming();
        db.exec(u"delete from rs_Ygxx"_s);
        state.ResumeTiming();
        EmployeeImport import(db);
        if (!import.loadMapping(&error) || !import.openFile(file, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        const ImportOutcome outcome = import.run();
        if (!outcome.ok() || outcome.rows != rows) {
            state.SkipWithError(outcome.error.toUtf8().constData());
            return;
        }
    }
    state.counters["rows_per_s"] =
        benchmark::Counter(double(rows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

} // namespace hrm::bench
