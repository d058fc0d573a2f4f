/*
 * Case bodies that the archive benchmarks share, each running one archive operation per benchmark
 * round over an already open database. The write cases keep a toggle of their own (a flag, or a
 * from/to pair swapped each round) so that every round really changes a row, and after the loop
 * they put `sample`'s values back if an odd number of rounds left them changed. The floor cases do
 * the same work with one plain statement, as a baseline. employeeRows hands out a generator
 * closure that produces the import file's rows one at a time.
 */
#include "ArchiveCases.h"

#include "core/data/BrowserStatement.h"
#include "core/data/ListPages.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"

#include <QSqlRecord>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace hrm::bench {

// Parses a comma-separated list; parts that are blank, non-numeric or not positive are dropped,
// since toInt gives 0 for them. For example "1000,,abc, 2000" gives [1000, 2000].
QList<int> employeeSizes()
{
    QList<int> list;
    const QByteArray env = qgetenv("HRM_BENCH_EMPLOYEES");
    const QString text = env.isEmpty() ? u"10000,100000"_s : QString::fromLocal8Bit(env);
    for (const QString& part : text.split(u',', Qt::SkipEmptyParts)) {
        if (const int n = part.trimmed().toInt(); n > 0)
            list << n;
    }
    return list;
}

void propagateCase(benchmark::State& state, Database& db, const TManBaseInfo& sample)
{
    Dataset query(db);
    TManBaseInfo info = sample;
    QString error;
    bool changed = false;
    for (auto _ : state) {
        // Flipping the flag alternates the department name, so each round writes a value that
        // differs from the one stored before it.
        changed = !changed;
        info.bmmc = changed ? sample.bmmc + u"（调整）"_s : sample.bmmc;
        if (!propagateManBaseInfo(query, info, info.yggh, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
    }
    // An odd number of rounds leaves the adjusted name in the tables; one more propagation of
    // `sample` restores it, and its result is ignored.
    if (changed)
        propagateManBaseInfo(query, sample, sample.yggh);
}

void renumberCase(benchmark::State& state, Database& db, const TManBaseInfo& sample)
{
    Dataset query(db);
    QString from = sample.yggh;
    QString to = u"L20240315_"_s + sample.yggh;
    QString error;
    for (auto _ : state) {
        if (!renumberEmployee(query, from, to, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        // Swapping makes the next round rename the number back. With three rounds, `from` ends on
        // the prefixed number, so the renumbering below moves it back to `sample.yggh`.
        std::swap(from, to);
    }
    if (from != sample.yggh)
        renumberEmployee(query, from, to);
}

void listCase(benchmark::State& state, Database& db, bool byNumber)
{
    // As the list opens: its columns, then its first page in the list's order.
    const BrowserStatement b(schema::findTable(u"rs_Ygxx")->listSelect(),
                             byNumber ? u"order by Yggh"_s : QString());
    for (auto _ : state) {
        QSqlRecord columns;
        QList<QVariantList> rows;
        QString error;
        const std::optional<ListPages> pages =
            ListPages::open(db, b, u"RowKey"_s, &columns, &error);
        // Any failure ends the benchmark with an error, either from opening or from reading the
        // first 256 rows starting at offset 0.
        if (!pages || !pages->read(0, 256, &rows, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        // Touching each row's first value keeps the read from being optimised away.
        for (const QVariantList& row : std::as_const(rows))
            benchmark::DoNotOptimize(row.value(0));
    }
}

void renumberFloorCase(benchmark::State& state, Database& db, const TManBaseInfo& sample)
{
    QString from = sample.yggh;
    QString to = u"L20240315_"_s + sample.yggh;
    QString error;
    for (auto _ : state) {
        if (!db.exec(u"update rs_Ygxx set yggh=:_NewID where yggh=:_OldID"_s,
                     {{u"_NewID"_s, to}, {u"_OldID"_s, from}}, &error)) {
            state.SkipWithError(error.toUtf8().constData());
            return;
        }
        std::swap(from, to);
    }
    if (from != sample.yggh)
        db.exec(u"update rs_Ygxx set yggh=:_NewID where yggh=:_OldID"_s,
                {{u"_NewID"_s, to}, {u"_OldID"_s, from}});
}

void listFloorCase(benchmark::State& state, Database& db)
{
    // The same select the list uses, capped at 256 rows, so it can be compared with listCase's
    // first page.
    const QString sql = schema::findTable(u"rs_Ygxx")->listSelect() + u" limit 256"_s;
    for (auto _ : state) {
        Dataset ds(db);
        ds.setSql(sql);
        if (!ds.open()) {
            state.SkipWithError(ds.lastError().toUtf8().constData());
            return;
        }
        // The column count is read once per open and then used for every row.
        const int columns = ds.record().count();
        while (ds.next()) {
            for (int c = 0; c < columns; ++c)
                benchmark::DoNotOptimize(ds.value(c));
        }
    }
}

QString departmentName(qint64 i)
{
    // The remainder cycles through forty names, so i = 41 and i = 1 share a department.
    return u"第%1车间"_s.arg(i % 40);
}

// Employees with the mapping's captions as headers: texts with leading zeros, two dates, an
// age and a department; every seventh has a remark with a quote and a comma.
ExportRows employeeRows(qint64 count)
{
    ExportRows r;
    r.headers = {u"员工工号"_s, u"姓名"_s,     u"性别"_s,     u"所属部门"_s,
                 u"职务"_s,     u"学历"_s,     u"身份证号"_s, u"出生日期"_s,
                 u"年龄"_s,     u"入职日期"_s, u"联系电话"_s, u"个人简历"_s};
    // Only the ninth column, the age, is flagged numeric.
    r.numeric = {false, false, false, false, false, false, false, false, true};
    r.expectedRows = count;
    // The closure holds its own counter (mutable, captured by value), so each call fills `cells`
    // with the next row. It returns false once `count` rows have been produced.
    r.next = [i = qint64(0), count](QStringList& cells) mutable {
        if (i >= count)
            return false;
        // For i = 7: number "000007", birth date "1990/8/8", hire date "2015-08-08", and a remark,
        // because 7 % 7 == 0.
        cells = {u"%1"_s.arg(i, 6, 10, QLatin1Char('0')),
                 u"员工%1"_s.arg(i),
                 i % 2 ? u"男"_s : u"女"_s,
                 departmentName(i),
                 u"技术员"_s,
                 u"本科"_s,
                 u"1101051990%1"_s.arg(i % 100000000, 8, 10, QLatin1Char('0')),
                 u"1990/%1/%2"_s.arg(i % 12 + 1).arg(i % 28 + 1),
                 QString::number(20 + i % 40),
                 u"2015-%1-%2"_s.arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                     .arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                 u"138%1"_s.arg(i % 100000000, 8, 10, QLatin1Char('0')),
                 i % 7 ? QString() : u"调入，\"优秀\"员工"_s};
        ++i;
        return true;
    };
    return r;
}

} // namespace hrm::bench
