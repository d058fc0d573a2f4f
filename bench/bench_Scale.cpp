// The archive at scale: each operation beside its floor, measured in the same run, at
// HRM_BENCH_EMPLOYEES employees (10000,100000 by default):
//   demo       generating the demo database (CPU time; the growth between sizes is the figure)
//   recompute  the daily recompute of ages and seniority after every value was reset, beside
//              one native update that computes the same values from a bound date and writes
//              only the rows that differ
//   find       the first screen (256 rows) of the employee list's contains-find on number,
//              name, department and ID number, as the list opens it (its columns, then the
//              first page), for a rare text and a common one, beside the
//              floor: the first screen's keys through a one-column covering index of the
//              column, then those rows by key
//   return     back to a saved row 98% of the way down the employee list, in the database's
//              order and sorted by name: its position looked up, then its page read, beside
//              the page read alone (the note gives the old way: reading the list up to it);
//              and the first screen sorted by name beside the first screen in the
//              database's order (the note gives the old way: the whole list sorted)
//   import     `rows` = 1.6 x employees CSV rows appended to rs_Ygxx with the departments set,
//              each size and run in a process of its own (a cold first run beside warm ones
//              distorts the growth), beside a prepared insert of the same values in one
//              transaction, also in a process of its own; both give their peak memory
// Times are medians of several runs; ratios are to the floor of the same run.
#include "ArchiveCases.h"

#include "core/archive/DemoData.h"
#include "core/archive/EmployeeImport.h"
#include "core/data/BrowserStatement.h"
#include "core/data/Exporters.h"
#include "core/data/ListPages.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/JetSql.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"
#include "core/shell/DailyRecompute.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using namespace Qt::Literals::StringLiterals;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The process's peak resident memory in KiB. Not getrusage's ru_maxrss: a child started by
// exec inherits in it the peak of the parent it was forked from (here the hundreds of
// megabytes of the demo database's process), so the kernel's high-water mark of this process's
// own address space (VmHWM) is read instead.
long peakKilobytes()
{
    QFile f(u"/proc/self/status"_s);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        }
    }
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The median wall time of `runs` calls, in milliseconds; `setUp` runs untimed before each.
double medianMs(int runs, const std::function<void()>& timed,
                const std::function<void()>& setUp = {})
{
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        if (setUp)
            setUp();
        QElapsedTimer t;
        t.start();
        timed();
        times << double(t.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

[[noreturn]] void die(const QString& what)
{
    std::fprintf(stderr, "bench_Scale: %s\n", qPrintable(what));
    std::exit(1);
}

void exec(QSqlQuery& q, const QString& sql)
{
    if (!q.exec(sql))
        die(sql + u": "_s + q.lastError().text());
}

// --- import ---------------------------------------------------------------------------------

// An empty database with forty departments, made once by the parent so that the import's
// process does not carry the cost of creating a schema in its peak memory.
void makeTemplate(const QString& path)
{
    hrm::Database db(u"bench-template"_s);
    QString error;
    QFile::remove(path);
    if (!db.createSqlite(path, &error) || !hrm::createDatabaseSchema(db, u"pw"_s, &error))
        die(error);
    QSqlQuery q(db.connection());
    exec(q, u"delete from dm_bmxx"_s);
    for (int d = 0; d < 40; ++d)
        exec(q, u"insert into dm_bmxx (ID, PID, Bmmc) values (%1, 0, '%2')"_s.arg(d + 10).arg(
                    hrm::bench::departmentName(d)));
}

void newDatabase(hrm::Database& db, const QString& path)
{
    QString error;
    QFile::remove(path);
    if (!QFile::copy(QFileInfo(path).dir().filePath(u"template.db"_s), path) ||
        !db.openSqlite(path, &error))
        die(u"cannot open a copy of the template: "_s + error);
}

// In a process of its own: imports `file` into a copy of the template and prints the time and
// the process's peak memory.
int importChild(const QString& file, qint64 rows, const QString& folder)
{
    hrm::Database db(u"bench-import"_s);
    newDatabase(db, folder + u"/import.db"_s);
    QString error;
    QElapsedTimer t;
    t.start();
    hrm::EmployeeImport import(db);
    if (!import.loadMapping(&error) || !import.openFile(file, &error))
        die(error);
    import.setFixDepartments(true);
    const hrm::ImportOutcome outcome = import.run();
    if (!outcome.ok() || outcome.rows != rows)
        die(outcome.error);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    const long peak = peakKilobytes(); // before the check below reads the table through
    QSqlQuery q(db.connection());
    exec(q, u"select count(*) from rs_Ygxx where BmID>0"_s);
    if (!q.next() || q.value(0).toLongLong() != rows)
        die(u"departments not set"_s);
    std::printf("%.1f %ld\n", ms, peak);
    return 0;
}

// The floor, in a process of its own: the same values through one prepared insert in one
// transaction. The values are made as the rows go (a few percent of the time), so that the
// peak memory compares with the import's.
int floorChild(qint64 rows, const QString& folder)
{
    hrm::Database db(u"bench-floor"_s);
    newDatabase(db, folder + u"/floor.db"_s);
    const QStringList columns{u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s, u"Bmmc"_s, u"BmID"_s,
                              u"Zw"_s,   u"Xl"_s,   u"Sfzh"_s, u"Csrq"_s, u"Nl"_s,
                              u"Rzrq"_s, u"Lxdh"_s, u"Jl"_s};
    QElapsedTimer t;
    t.start();
    QSqlQuery q(db.connection());
    exec(q, u"BEGIN IMMEDIATE"_s);
    QStringList marks;
    for (int c = 0; c < columns.size(); ++c)
        marks << u"?"_s;
    if (!q.prepare(
            u"insert into rs_Ygxx (%1) values (%2)"_s.arg(columns.join(u','), marks.join(u','))))
        die(q.lastError().text());
    hrm::ExportRows source = hrm::bench::employeeRows(rows);
    QStringList cells;
    for (qint64 i = 0; source.next(cells); ++i) {
        const QStringList birth = cells.at(7).split(u'/');
        const QVariantList row{cells.at(0),
                               cells.at(1),
                               cells.at(2),
                               cells.at(3),
                               int(i % 40 + 10),
                               cells.at(4),
                               cells.at(5),
                               cells.at(6),
                               QDate(birth.at(0).toInt(), birth.at(1).toInt(), birth.at(2).toInt())
                                   .toString(Qt::ISODate),
                               cells.at(8).toInt(),
                               cells.at(9),
                               cells.at(10),
                               cells.at(11)};
        for (int c = 0; c < row.size(); ++c)
            q.bindValue(c, row.at(c));
        if (!q.exec())
            die(q.lastError().text());
    }
    q.finish();
    exec(q, u"COMMIT"_s);
    std::printf("%.1f %ld\n", double(t.nsecsElapsed()) / 1e6, peakKilobytes());
    return 0;
}

// --- find -----------------------------------------------------------------------------------

// The first screen of a statement: up to 256 rows, every column read.
int firstScreen(hrm::Database& db, const hrm::SqlStatement& st)
{
    hrm::Dataset ds(db);
    ds.setSql(st.sql);
    ds.bindAll(st.params);
    if (!ds.open())
        die(ds.lastError());
    int n = 0;
    qint64 sink = 0;
    while (n < 256 && ds.next()) {
        const QSqlRecord r = ds.record();
        for (int c = 0; c < r.count(); ++c)
            sink += ds.value(c).toString().size();
        ++n;
    }
    return n + int(sink & 0);
}

// The floor: keys through the column's own covering index, then those rows by key.
int floorScreen(hrm::Database& db, const QString& column, const QString& index, const QString& text)
{
    QSqlQuery keys(db.connection());
    keys.setForwardOnly(true);
    if (!keys.prepare(u"select RowKey from rs_Ygxx indexed by %1 where %2 like ? escape '!'"_s.arg(
            index, column)))
        die(keys.lastError().text());
    keys.addBindValue(hrm::BrowserStatement::containsPattern(text));
    if (!keys.exec())
        die(keys.lastError().text());
    QStringList found;
    while (found.size() < 256 && keys.next())
        found << keys.value(0).toString();
    keys.finish();
    if (found.isEmpty())
        return 0;
    QSqlQuery rows(db.connection());
    rows.setForwardOnly(true);
    exec(rows, hrm::schema::findTable(u"rs_Ygxx"_s)->listSelect() + u" where RowKey in ("_s +
                   found.join(u',') + u')');
    int n = 0;
    qint64 sink = 0;
    while (rows.next()) {
        const QSqlRecord r = rows.record();
        for (int c = 0; c < r.count(); ++c)
            sink += rows.value(c).toString().size();
        ++n;
    }
    return n + int(sink & 0);
}

struct Line
{
    QString what;
    int employees;
    double ms;
    double floorMs;
    QString note;
};

QList<Line> g_lines;

void report(const Line& l)
{
    g_lines << l;
    std::printf("%-34s %7d  %10.2f ms  floor %10.2f ms  ratio %5.2f  %s\n", qPrintable(l.what),
                l.employees, l.ms, l.floorMs, l.floorMs > 0 ? l.ms / l.floorMs : 0.0,
                qPrintable(l.note));
    std::fflush(stdout);
}

// --- return to a saved row ------------------------------------------------------------------

// The old way: the list read from its start, as a scrollable result, until the key shows.
int readUpTo(hrm::Database& db, const hrm::SqlStatement& st, int keyColumn, const QVariant& key)
{
    hrm::Dataset ds(db);
    ds.setSql(st.sql);
    ds.bindAll(st.params);
    if (!ds.open())
        die(ds.lastError());
    int row = 0;
    while (ds.seek(row)) {
        if (ds.value(keyColumn) == key)
            return row;
        ++row;
    }
    die(u"the saved row is not in the list"_s);
}

// The pages of a list as the list opens them: its columns first, for the key's position.
hrm::ListPages listPages(hrm::Database& db, const hrm::BrowserStatement& b,
                         QSqlRecord* columns = nullptr)
{
    QSqlRecord record;
    QString error;
    std::optional<hrm::ListPages> pages =
        hrm::ListPages::open(db, b, u"RowKey"_s, columns ? columns : &record, &error);
    if (!pages)
        die(error);
    return *pages;
}

// A page of the list as the list reads it, every column read.
int readPage(const hrm::ListPages& pages, qint64 offset)
{
    QList<QVariantList> rows;
    QString error;
    if (!pages.read(offset, 256, &rows, &error))
        die(error);
    qint64 sink = 0;
    for (const QVariantList& row : std::as_const(rows)) {
        for (const QVariant& v : row)
            sink += v.toString().size();
    }
    return int(rows.size()) + int(sink & 0);
}

void returnToRow(hrm::Database& db, int employees)
{
    const hrm::TableDef* def = hrm::schema::findTable(u"rs_Ygxx"_s);
    hrm::BrowserStatement unsorted(def->listSelect());
    hrm::BrowserStatement byName(def->listSelect());
    if (!byName.setSort(u"Ygxm"_s, false, {u"Ygxm"_s}))
        die(u"no sort by name"_s);
    QSqlRecord columns;
    listPages(db, unsorted, &columns);
    const int keyOrdinal = columns.indexOf(u"RowKey"_s) + 1;
    const qint64 target =
        db.scalar(u"select count(*) from rs_Ygxx"_s).value_or(0).toLongLong() * 98 / 100;
    for (const auto& [what, b] :
         {std::pair{u"database order"_s, &unsorted}, {u"by name"_s, &byName}}) {
        const hrm::ListPages pages = listPages(db, *b);
        QList<QVariantList> at;
        QString error;
        if (!pages.read(target, 1, &at, &error) || at.isEmpty())
            die(u"no row at "_s + QString::number(target) + u' ' + error);
        const QVariant key = at.first().at(keyOrdinal - 1);
        qint64 position = -1;
        const auto lookUp = [&] {
            position = pages.position(key).value_or(-1);
            readPage(pages, position / 256 * 256);
        };
        const auto pageAlone = [&] { readPage(pages, target / 256 * 256); };
        lookUp();
        pageAlone();
        const double now = medianMs(5, lookUp);
        const double floor = medianMs(5, pageAlone);
        if (position != target)
            die(u"position %1, expected %2"_s.arg(position).arg(target));
        int found = -1;
        const double before =
            medianMs(1, [&] { found = readUpTo(db, b->statement(), keyOrdinal - 1, key); });
        if (found != target)
            die(u"read up to %1, expected %2"_s.arg(found).arg(target));
        report({u"return to row, %1"_s.arg(what), employees, now, floor,
                u"row %1; reading the list up to it: %2 ms"_s.arg(target).arg(before, 0, 'f', 0)});
    }
    // A page holds the list's first rows only, where the whole list was sorted before.
    const hrm::ListPages sortedPages = listPages(db, byName);
    const hrm::ListPages unsortedPages = listPages(db, unsorted);
    const double sorted = medianMs(5, [&] { readPage(sortedPages, 0); });
    const double unsortedFirst = medianMs(5, [&] { readPage(unsortedPages, 0); });
    const double whole = medianMs(1, [&] { firstScreen(db, byName.statement()); });
    report(
        {u"first screen, by name"_s, employees, sorted, unsortedFirst,
         u"floor: in the database's order; the whole list sorted: %1 ms"_s.arg(whole, 0, 'f', 0)});
}

void runSize(int employees, const QString& folder, const QString& self, QList<double>* demoCpu)
{
    const QString path = folder + u"/demo-%1.db"_s.arg(employees);
    QString error;
    hrm::Database db(u"bench-scale-%1"_s.arg(employees));
    if (!db.createSqlite(path, &error) || !hrm::createDatabaseSchema(db, u"pw"_s, &error))
        die(error);
    hrm::DemoOptions options;
    options.employees = employees;
    options.seed = 1;
    options.today = QDate(2026, 6, 15);
    options.regionFile =
        QCoreApplication::applicationDirPath() + u"/../bin/database/regioncode.dat"_s;
    QElapsedTimer wall;
    wall.start();
    const double cpu0 = cpuSeconds();
    const hrm::DemoResult demo = hrm::generateDemoData(db, options);
    if (!demo.ok())
        die(demo.error);
    const double cpu = cpuSeconds() - cpu0;
    *demoCpu << cpu;
    std::printf("demo %d employees: %.1f s CPU, %.1f s wall, %lld linked rows\n", employees, cpu,
                double(wall.elapsed()) / 1000.0, static_cast<long long>(demo.linkedRows));

    // Recompute after every value was reset, so that each run writes every row, rolled back.
    QSqlQuery q(db.connection());
    bool open = false;
    const auto rollback = [&] {
        if (open)
            exec(q, u"ROLLBACK"_s);
        open = false;
    };
    const auto reset = [&] {
        rollback();
        exec(q, u"BEGIN IMMEDIATE"_s);
        open = true;
        exec(q, u"update rs_Ygxx set Nl=0, Bdwgl=0, Gzgl=0"_s);
    };
    int changed = 0;
    const double recompute = medianMs(
        5,
        [&] {
            changed = hrm::recomputeNow(db, &error);
            if (changed < 0)
                die(error);
        },
        reset);
    rollback();
    const QString year = u"CAST(strftime('%Y','now') AS INTEGER)"_s;
    const auto years = [&year](const QString& d) {
        return u"(%1-CAST(strftime('%Y',%2) AS INTEGER)-(strftime('%m-%d','now')<strftime('%m-%d',"
               "%2)))"_s.arg(year, d);
    };
    const QString age = u"(%1-CAST(strftime('%Y',Csrq) AS INTEGER)+1)"_s.arg(year);
    const QString native =
        u"update rs_Ygxx set Nl=%1, Bdwgl=%2, Gzgl=%3 where Nl is not %1 or "
        "Bdwgl is not %2 or Gzgl is not %3"_s.arg(age, years(u"Rzrq"_s), years(u"Cjgzrq"_s));
    const double recomputeFloor = medianMs(
        5, [&] { exec(q, native); }, [&] { reset(); });
    rollback();
    report({u"recompute (every row changes)"_s, employees, recompute, recomputeFloor,
            u"%1 rows"_s.arg(changed)});

    // Finds: the floor's one-column indexes live in a copy, so that the list's statement
    // cannot choose them.
    q.finish();
    db.close();
    const QString floorPath = folder + u"/demo-%1-floor.db"_s.arg(employees);
    QFile::remove(floorPath);
    if (!QFile::copy(path, floorPath))
        die(u"cannot copy "_s + path);
    hrm::Database floorDb(u"bench-scale-floor-%1"_s.arg(employees));
    if (!floorDb.openSqlite(floorPath, &error) || !db.openSqlite(path, &error))
        die(error);
    QSqlQuery fq(floorDb.connection());
    for (const QString& c : {u"Ygxm"_s, u"Bmmc"_s, u"Sfzh"_s})
        exec(fq, u"create index ix_floor_%1 on rs_Ygxx (%1)"_s.arg(c));
    QSqlQuery sample(db.connection());
    exec(sample,
         u"select Yggh, Ygxm, Sfzh, Bmmc from rs_Ygxx order by RowKey limit 1 offset %1"_s.arg(
             employees / 2));
    if (!sample.next())
        die(u"no sample employee"_s);
    struct Case
    {
        QString column;
        QString index;
        QString rare;
        QString common;
    };
    const QList<Case> cases{
        {u"Yggh"_s, u"ix_rs_Ygxx_Yggh"_s, sample.value(0).toString(), u"1"_s},
        {u"Ygxm"_s, u"ix_floor_Ygxm"_s, sample.value(1).toString(),
         sample.value(1).toString().left(1)},
        {u"Bmmc"_s, u"ix_floor_Bmmc"_s, u"无此部门"_s, sample.value(3).toString().left(1)},
        {u"Sfzh"_s, u"ix_floor_Sfzh"_s, sample.value(2).toString(), u"19"_s}};
    sample.finish();
    const QList<hrm::FindField> fields{{u"员工工号"_s, u"Yggh"_s},
                                       {u"姓名"_s, u"Ygxm"_s},
                                       {u"所属部门"_s, u"Bmmc"_s},
                                       {u"身份证号"_s, u"Sfzh"_s}};
    for (int f = 0; f < cases.size(); ++f) {
        const Case& c = cases.at(f);
        for (const auto& [kind, text] : {std::pair{u"rare"_s, c.rare}, {u"common"_s, c.common}}) {
            hrm::BrowserStatement b(hrm::schema::findTable(u"rs_Ygxx"_s)->listSelect());
            if (!b.setFind(u"rs_Ygxx"_s, fields, f, text, hrm::BrowserStatement::FindMode::Contains,
                           &error))
                die(error);
            int rows = 0;
            int floorRows = 0;
            readPage(listPages(db, b), 0); // warm both alike
            floorScreen(floorDb, c.column, c.index, text);
            const double find = medianMs(9, [&] { rows = readPage(listPages(db, b), 0); });
            const double floor =
                medianMs(9, [&] { floorRows = floorScreen(floorDb, c.column, c.index, text); });
            if (rows != floorRows)
                die(u"find %1 '%2': %3 rows, floor %4"_s.arg(c.column, text)
                        .arg(rows)
                        .arg(floorRows));
            report({u"find %1, %2 text"_s.arg(c.column, kind), employees, find, floor,
                    u"%1 rows"_s.arg(rows)});
        }
    }
    floorDb.close();
    returnToRow(db, employees);
    db.close();
    QFile::remove(floorPath);
    QFile::remove(path);

    // The import, in a process of its own.
    const qint64 rows = qint64(employees) * 16 / 10;
    const QString file = folder + u"/employees-%1.csv"_s.arg(rows);
    makeTemplate(folder + u"/template.db"_s);
    hrm::ExportRows source = hrm::bench::employeeRows(rows);
    const hrm::ExportResult written = hrm::exportRows(hrm::ExportFormat::Csv, file, source);
    if (!written.ok())
        die(written.error);
    const auto child = [&self](const QStringList& args, QList<double>* ms, long* peak) {
        QProcess p;
        p.start(self, args);
        if (!p.waitForFinished(-1) || p.exitCode() != 0)
            die(u"child: "_s + QString::fromLocal8Bit(p.readAllStandardError()));
        const QStringList parts =
            QString::fromLatin1(p.readAllStandardOutput()).split(u' ', Qt::SkipEmptyParts);
        *ms << parts.value(0).toDouble();
        *peak = std::max(*peak, parts.value(1).trimmed().toLong());
    };
    QList<double> importMs, floorMs;
    long importPeak = 0;
    long floorPeak = 0;
    for (int run = 0; run < 3; ++run) {
        child({u"--import"_s, file, QString::number(rows), folder}, &importMs, &importPeak);
        child({u"--floor"_s, QString::number(rows), folder}, &floorMs, &floorPeak);
    }
    std::sort(importMs.begin(), importMs.end());
    std::sort(floorMs.begin(), floorMs.end());
    report({u"import csv with departments"_s, employees, importMs.at(1), floorMs.at(1),
            u"%1 rows, peak %2 MB (floor %3 MB)"_s.arg(rows)
                .arg(double(importPeak) / 1024.0, 0, 'f', 1)
                .arg(double(floorPeak) / 1024.0, 0, 'f', 1)});
    QFile::remove(file);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv); // the database driver is a plugin
    const QStringList args = app.arguments();
    if (args.size() == 5 && args.at(1) == u"--import")
        return importChild(args.at(2), args.at(3).toLongLong(), args.at(4));
    if (args.size() == 4 && args.at(1) == u"--floor")
        return floorChild(args.at(2).toLongLong(), args.at(3));
    if (args.size() == 4 && args.at(1) == u"--prepare") {
        // The import's files in a folder of one's own, to run or profile a child by hand.
        const qint64 rows = args.at(2).toLongLong();
        makeTemplate(args.at(3) + u"/template.db"_s);
        hrm::ExportRows source = hrm::bench::employeeRows(rows);
        const hrm::ExportResult written = hrm::exportRows(
            hrm::ExportFormat::Csv, args.at(3) + u"/employees-%1.csv"_s.arg(rows), source);
        if (!written.ok())
            die(written.error);
        return 0;
    }

    QTemporaryDir folder;
    QList<double> demoCpu;
    const QList<int> list = hrm::bench::employeeSizes();
    for (int employees : list)
        runSize(employees, folder.path(), app.applicationFilePath(), &demoCpu);
    if (list.size() >= 2) {
        std::printf("\ngrowth from %d to %d employees (%.1fx):\n", list.first(), list.last(),
                    double(list.last()) / list.first());
        std::printf("  %-34s %.2fx\n", "demo generator (CPU)", demoCpu.last() / demoCpu.first());
        for (const Line& small : std::as_const(g_lines)) {
            if (small.employees != list.first())
                continue;
            for (const Line& large : std::as_const(g_lines)) {
                if (large.employees == list.last() && large.what == small.what)
                    std::printf("  %-34s %.2fx (floor %.2fx)\n", qPrintable(small.what),
                                large.ms / small.ms, large.floorMs / small.floorMs);
            }
        }
    }
    return 0;
}
