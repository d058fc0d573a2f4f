// The plans of the statements the program runs, read on a database that was never analysed:
// without statistics the engine guesses, and a guess that looks up a per-row match by scanning
// a table that grows with the employees makes a step quadratic. The statements are recorded
// as the engine receives them while the program's own operations run, so the test follows the
// code rather than copies of its text.
#include "TestSupport.h"

#include "core/archive/Cascades.h"
#include "core/archive/DemoData.h"
#include "core/attendance/AttendanceMonth.h"
#include "core/data/BrowserStatement.h"
#include "core/data/ListPages.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"
#include "core/db/SqliteEngine.h"
#include "core/reminders/Reminders.h"
#include "core/shell/DailyRecompute.h"
#include "core/stats/Statistics.h"

#include <QRegularExpression>
#include <QSqlRecord>
#include <QtTest>

#include <sqlite3.h>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Every distinct statement text the connection prepares while it is installed.
class StatementRecorder
{
public:
    explicit StatementRecorder(sqlite3* handle) : m_handle(handle)
    {
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_STMT, &StatementRecorder::heard, this);
    }
    ~StatementRecorder() { sqlite3_trace_v2(m_handle, 0, nullptr, nullptr); }
    StatementRecorder(const StatementRecorder&) = delete;
    StatementRecorder& operator=(const StatementRecorder&) = delete;

    const QStringList& statements() const { return m_statements; }

private:
    static int heard(unsigned, void* self, void* statement, void*)
    {
        auto* recorder = static_cast<StatementRecorder*>(self);
        const QString sql =
            QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement))).simplified();
        if (!recorder->m_seen.contains(sql)) {
            recorder->m_seen.insert(sql);
            recorder->m_statements << sql;
        }
        return 0;
    }

    sqlite3* m_handle;
    QSet<QString> m_seen;
    QStringList m_statements;
};

struct PlanRow
{
    int id = 0;
    int parent = 0;
    QString detail;
};

QList<PlanRow> planOf(sqlite3* handle, const QString& sql, QString* error)
{
    QList<PlanRow> rows;
    sqlite3_stmt* st = nullptr;
    const QByteArray text = ("EXPLAIN QUERY PLAN " + sql).toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(st);
        return rows;
    }
    while (sqlite3_step(st) == SQLITE_ROW)
        rows << PlanRow{
            sqlite3_column_int(st, 0), sqlite3_column_int(st, 1),
            QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)))};
    sqlite3_finalize(st);
    return rows;
}

// Tables whose rows grow with the employees: every table that carries an employee number.
bool growsWithEmployees(const QString& table)
{
    const TableDef* t = schema::findTable(table);
    // A name the schema does not know is a subquery's or a temporary table's rows.
    return !t || t->hasColumn(u"Yggh");
}

// The statement's names for tables: "from kq_Kqhz h" makes h stand for kq_Kqhz.
QHash<QString, QString> tableAliases(const QString& sql)
{
    // The alias is looked at ahead, so that "from kq_Kqhz h" and "1 from" both count.
    static const QRegularExpression named(u"\\b(\\w+)(?=\\s+(?:as\\s+)?(\\w+)\\b)"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    static const QSet<QString> keywords{u"where"_s, u"on"_s,    u"join"_s,  u"inner"_s,
                                        u"left"_s,  u"set"_s,   u"order"_s, u"group"_s,
                                        u"limit"_s, u"union"_s, u"using"_s, u"values"_s};
    QHash<QString, QString> aliases;
    for (const TableDef& t : schema::tables())
        aliases.insert(t.name.toLower(), t.name);
    for (auto it = named.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        const TableDef* t = schema::findTable(m.captured(1));
        const QString alias = m.captured(2).toLower();
        if (t && !keywords.contains(alias) && !schema::findTable(alias))
            aliases.insert(alias, t->name);
    }
    return aliases;
}

// A lookup keyed by the employee or the row: at most a few rows per probe.
bool keyedSearch(const QString& detail, const QString& table)
{
    static const QRegularExpression constraint(u"\\((.*)\\)$"_s);
    const QString terms = constraint.match(detail).captured(1);
    const TableDef* t = schema::findTable(table);
    QStringList keys{u"rowid"_s, u"Yggh"_s};
    if (t)
        keys << t->key;
    // Whole names: "BmID=?" does not single out a row of a table keyed by "ID".
    const QRegularExpression keyed(u"\\b(%1)=\\?"_s.arg(keys.join(u'|')),
                                   QRegularExpression::CaseInsensitiveOption);
    return keyed.match(terms).hasMatch();
}

// The faults of one plan: a table that grows with the employees scanned, or searched by a
// column that does not single out an employee (a month, a department, a flag), once per row
// of a join's outer loop over such a table or once per row of a correlated subquery.
QStringList perRowScans(const QList<PlanRow>& plan, const QString& sql)
{
    const QHash<QString, QString> aliases = tableAliases(sql);
    static const QRegularExpression loop(u"^(SCAN|SEARCH) (\\w+)"_s);
    QHash<int, const PlanRow*> byId;
    for (const PlanRow& r : plan)
        byId.insert(r.id, &r);
    const auto tableOf = [&](const QString& name) { return aliases.value(name.toLower(), name); };
    const auto correlated = [&](const PlanRow& r) {
        for (const PlanRow* p = byId.value(r.parent); p; p = byId.value(p->parent)) {
            if (p->detail.startsWith(u"CORRELATED"_s))
                return true;
        }
        return false;
    };

    QStringList faults;
    QHash<int, bool> outerGrows; // per parent: a loop before this one runs over such a table
    for (const PlanRow& r : plan) {
        const auto m = loop.match(r.detail);
        if (!m.hasMatch())
            continue;
        const QString table = tableOf(m.captured(2));
        const bool grows = growsWithEmployees(table);
        const bool perRow = outerGrows.value(r.parent) || correlated(r);
        const bool scan = m.captured(1) == u"SCAN"_s;
        if (perRow && grows && (scan || !keyedSearch(r.detail, table)))
            faults << u"%1 (%2)"_s.arg(r.detail, table);
        outerGrows[r.parent] = outerGrows.value(r.parent) || grows;
    }
    return faults;
}

} // namespace

class tst_QueryPlans : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void faultsAreFoundInPlans();
    void programStatementsLookUpByKey();

private:
    void runOperations();

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
    QStringList m_statements;
};

void tst_QueryPlans::initTestCase()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"plans"_s);
    const QString file = m_home->file(u"plans.db"_s);
    QString error;
    QVERIFY2(m_db->createSqlite(file, &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
    DemoOptions options;
    options.employees = 80;
    options.today = QDate(2024, 3, 15);
    const DemoResult demo = generateDemoData(*m_db, options);
    QVERIFY2(demo.ok(), qPrintable(demo.error));
    // The demo data gathers statistics; the plans here are those of a database that has none.
    QVERIFY(test::execEngine(*m_db, u"DROP TABLE IF EXISTS sqlite_stat1"_s));
    QVERIFY(test::execEngine(*m_db, u"DROP TABLE IF EXISTS sqlite_stat4"_s));
    m_db->close();
    QVERIFY2(m_db->openSqlite(file, &error), qPrintable(error));
    QVERIFY(!m_db->tableExists(u"sqlite_stat1"_s));

    StatementRecorder recorder(sqlite::handleOf(m_db->connection()));
    runOperations();
    m_statements = recorder.statements();
}

void tst_QueryPlans::cleanupTestCase()
{
    m_db.reset();
    m_home.reset();
}

// The program's steps over every area whose statements touch many employees at once.
void tst_QueryPlans::runOperations()
{
    Database& db = *m_db;
    QString error;

    const QString month = db.scalar(u"select max(Ssyf) from kq_Kqjl"_s)->toString();
    QVERIFY(!month.isEmpty());
    if (db.scalar(u"select count(*) from kq_Kqyf where Kqyf = :_Ssyf"_s, {{u"_Ssyf"_s, month}})
            ->toInt())
        QVERIFY(deleteMonth(db, month).ok());
    QVERIFY(createMonth(db, month).ok());
    db.exec(u"insert into kq_Kqxm (Xmxh, Kqxm, Xmlx, Gs) values (60, '合计', :_t, 'Kq1+Kq2')"_s,
            {{u"_t"_s, QString::fromUtf8(CalculatedItemType)}});
    for (const MonthResult& r :
         {sumMonth(db, month), calculateMonth(db, month), zeroMonth(db, month),
          setMonthLocked(db, month, true), setMonthLocked(db, month, false)})
        QVERIFY2(r.ok(), qPrintable(r.message + r.detail));

    QVERIFY2(recomputeNow(db, &error) >= 0, qPrintable(error));

    const auto master = db.scalar(u"select Yggh from rs_Ygxx order by Yggh"_s);
    QVERIFY(master);
    const QString yggh = master->toString();
    Dataset query(db);
    TManBaseInfo info;
    info.yggh = yggh;
    info.ygxm = u"改名"_s;
    QVERIFY2(propagateManBaseInfo(query, info, yggh, &error), qPrintable(error));
    QVERIFY2(renumberEmployee(query, yggh, yggh + u"X"_s, &error), qPrintable(error));
    QVERIFY2(setHasLeftFlag(query, true, yggh + u"X"_s, &error), qPrintable(error));
    QVERIFY2(purgeEmployeeRows(query, yggh + u"X"_s, &error), qPrintable(error));

    const QDate day(2024, 3, 15);
    ReminderCounts counts{};
    QVERIFY2(countReminders(db, day, &counts, &error), qPrintable(error));
    for (int category = 0; category < reminderCategoryCount; ++category) {
        Dataset rows(db);
        QVERIFY(openReminderRows(rows, category, day));
    }

    for (const stats::DimensionDef& d : stats::dimensions()) {
        stats::StructureOptions options;
        options.by = d.dimension;
        options.date = day;
        stats::StructureReport report;
        QVERIFY2(stats::structureReport(db, options, &report, &error), qPrintable(error));
    }
    stats::TurnoverReport turnover;
    QVERIFY2(stats::turnoverReport(db, 2024, 0, &turnover, &error), qPrintable(error));
    stats::DueReport due;
    QVERIFY2(stats::dueReport(db, day, 0, &due, &error), qPrintable(error));

    // The list pages of every employee-linked table: first page, a page further on, a sorted
    // page, the way back to a row, and the count.
    for (const TableDef& t : schema::tables()) {
        if (!t.hasColumn(u"Yggh"))
            continue;
        BrowserStatement st(t.listSelect(), u"order by Yggh desc"_s, t.hasColumn(u"LzFlag"));
        for (const bool sorted : {false, true}) {
            if (sorted)
                QVERIFY(st.setSort(u"Ygxm"_s, false, t.columnNames()));
            QSqlRecord columns;
            const auto pages = ListPages::open(db, st, t.key, &columns, &error);
            QVERIFY2(pages, qPrintable(error));
            QList<QVariantList> rows;
            QVERIFY2(pages->read(0, 50, &rows, &error), qPrintable(error));
            QVERIFY2(pages->read(20, 50, &rows, &error), qPrintable(error));
            QVERIFY(pages->count());
            if (!rows.isEmpty())
                pages->position(rows.first().at(columns.indexOf(t.key)));
        }
    }
}

// The reading of plans finds the faults it is meant to find, on the statements that made month
// summing quadratic.
void tst_QueryPlans::faultsAreFoundInPlans()
{
    sqlite3* handle = sqlite::handleOf(m_db->connection());
    struct Case
    {
        QString sql;
        bool fault;
    };
    const QList<Case> cases{
        // Found by month alone: the whole month read again for every record.
        {u"select count(*) from kq_Kqjl r where r.Ssyf=? and not exists (select 1 from "
         "kq_Kqhz h where h.Ssyf=? and h.Bmmc=r.Bmmc)"_s,
         true},
        // A join's inner loop that reads a whole department per record.
        {u"select * from kq_Kqhz h join kq_Kqjl r on r.BmID=h.BmID"_s, true},
        // Found by month and employee.
        {u"select count(*) from kq_Kqjl r where r.Ssyf=? and not exists (select 1 from "
         "kq_Kqhz h where h.Ssyf=? and h.Yggh=r.Yggh)"_s,
         false},
        // A small table scanned per row is not a fault.
        {u"select * from rs_Ygxx y where exists (select 1 from dm_bmxx d where d.Bmmc=y.Bmmc)"_s,
         false},
    };
    for (const Case& c : cases) {
        QString error;
        const QList<PlanRow> plan = planOf(handle, c.sql, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QStringList faults = perRowScans(plan, c.sql);
        QVERIFY2(!faults.isEmpty() == c.fault, qPrintable(c.sql + u'\n' + faults.join(u'\n')));
    }
}

void tst_QueryPlans::programStatementsLookUpByKey()
{
    QVERIFY(m_statements.size() > 50);
    sqlite3* handle = sqlite::handleOf(m_db->connection());
    QStringList report;
    int planned = 0;
    for (const QString& sql : std::as_const(m_statements)) {
        const QString verb = sql.section(u' ', 0, 0).toLower();
        if (!QStringList{u"select"_s, u"insert"_s, u"update"_s, u"delete"_s, u"with"_s}.contains(
                verb))
            continue;
        QString error;
        const QList<PlanRow> plan = planOf(handle, sql, &error);
        if (!error.isEmpty())
            continue; // a statement of a table made and dropped within a step
        ++planned;
        const QStringList faults = perRowScans(plan, sql);
        if (!faults.isEmpty())
            report << sql + u"\n    "_s + faults.join(u"\n    "_s);
    }
    QVERIFY(planned > 50);
    QVERIFY2(report.isEmpty(), qPrintable(report.join(u"\n\n"_s)));
}

QTEST_GUILESS_MAIN(tst_QueryPlans)
#include "tst_QueryPlans.moc"
