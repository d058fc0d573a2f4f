/*
 * Tests generateDemoData, which fills a freshly created schema with seeded employees, departed
 * employees, departments and rows linked to employees. initTestCase generates one 200-employee
 * database with seed 7 that most tests only read. refusesADatabaseWithEmployees checks that a
 * second run leaves it unchanged, so the tests do not depend on their order. The remaining tests
 * build their own databases or run the hrmctl tool. The helpers rows, dump and count read the
 * results back through plain SQL.
 */
#include "TestSupport.h"

#include "core/archive/DemoData.h"
#include "core/archive/IdNumber.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Tables whose rows belong to an employee through Yggh; they are checked against the two master
// tables below.
const QStringList linkedTables{u"rs_Shgx"_s, u"rs_Gzjl"_s, u"rs_Xxjl"_s, u"rs_Zzxx"_s,
                               u"rs_Htxx"_s, u"rs_Bxxx"_s, u"kq_Kqjl"_s, u"rs_Lzxx"_s};
// rs_Ygxx holds serving employees and rs_Lzyg departed ones; together they hold all generated
// employees.
const QStringList masterTables{u"rs_Ygxx"_s, u"rs_Lzyg"_s};
// Passed as DemoOptions::today. Ages, reminders, attendance and departure dates are checked
// against this day.
const QDate generationDay(2024, 3, 15);

QString regionFile()
{
    // The region file comes from the source tree. idNumbersFromBuiltInListWithoutRegionFile points
    // it at a missing file instead.
    return QStringLiteral(HRM_SOURCE_DIR "/data/regioncode.dat");
}

DemoOptions smallRun(quint64 seed)
{
    DemoOptions o;
    // 200 employees keeps a run short. smallRun with the same seed must give identical rows.
    o.employees = 200;
    o.seed = seed;
    o.today = generationDay;
    o.regionFile = regionFile();
    return o;
}

} // namespace

class tst_DemoData : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void sameSeedGivesSameRows();
    void idNumbersAgreeWithTheirRow();
    void idNumbersFromBuiltInListWithoutRegionFile();
    void linkedRowsCarryTheirEmployeesColumns();
    void departedEmployeesAreMovedRenumberedAndFlagged();
    void departmentsFormATreeThatEmployeesBelongTo();
    void sizesAndThisMonthsReminders();
    void refusesADatabaseWithEmployees();
    void hrmctlDemoFillsOnceThenRefuses();

private:
    std::unique_ptr<Database> newDatabase(const QString& name);
    QStringList dump(Database& db);
    qint64 count(Database& db, const QString& jetSql);
    // Every row of a table as column name -> value.
    QList<QVariantMap> rows(Database& db, const QString& sql);

    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
    DemoResult m_result;
};

// Returns null after a warning if creating the file or the schema fails; callers QVERIFY the
// result.
std::unique_ptr<Database> tst_DemoData::newDatabase(const QString& name)
{
    auto db = std::make_unique<Database>(name);
    QString error;
    if (!db->create(test::newDatabase(name + u".db"_s), &error) ||
        !createDatabaseSchema(*db, u"pw"_s, &error)) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    return db;
}

qint64 tst_DemoData::count(Database& db, const QString& jetSql)
{
    QString error;
    const auto v = db.scalar(jetSql, {}, &error);
    if (!v)
        qWarning("%s: %s", qPrintable(jetSql), qPrintable(error));
    // -1, with the failing SQL logged, when the query gives no value.
    return v ? v->toLongLong() : -1;
}

QList<QVariantMap> tst_DemoData::rows(Database& db, const QString& sql)
{
    QList<QVariantMap> list;
    QSqlQuery q(db.connection());
    if (!q.exec(sql)) {
        qWarning("%s", qPrintable(sql));
        return list;
    }
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i).toLower(), q.value(i));
        list << row;
    }
    return list;
}

QStringList tst_DemoData::dump(Database& db)
{
    QStringList lines;
    // dump turns every row into "table|cell|cell…", ordered by the first column, so two databases
    // can be compared line by line.
    for (const QString& table :
         masterTables + linkedTables + QStringList{u"dm_bmxx"_s, u"kq_Kqxm"_s, u"rs_AutoID"_s}) {
        QSqlQuery q(db.connection());
        q.exec(u"select * from %1 order by 1"_s.arg(table));
        while (q.next()) {
            QStringList cells{table};
            for (int i = 0; i < q.record().count(); ++i)
                cells << q.value(i).toString();
            lines << cells.join(u'|');
        }
    }
    return lines;
}

void tst_DemoData::initTestCase()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = newDatabase(u"demo"_s);
    QVERIFY(m_db);
    int lastDone = 0;
    // Progress must report 200 as the total and a growing done count.
    m_result = generateDemoData(*m_db, smallRun(7), [&](qint64 done, qint64 total) {
        // QCOMPARE and QVERIFY return from the function they are in. This inner void lambda takes
        // that return, so the outer callback can still return a bool.
        [&] {
            QCOMPARE(total, 200);
            QVERIFY(done > lastDone);
        }();
        lastDone = int(done);
        // The callback returns true on every call.
        return true;
    });
    QVERIFY2(m_result.ok(), qPrintable(m_result.error));
    // The last progress call reached the full 200.
    QCOMPARE(lastDone, 200);
    QCOMPARE(m_result.employees, 200);
}

void tst_DemoData::cleanupTestCase()
{
    m_db.reset();
    m_home.reset();
}

void tst_DemoData::sameSeedGivesSameRows()
{
    auto again = newDatabase(u"again"_s);
    auto other = newDatabase(u"other"_s);
    QVERIFY(again && other);
    QVERIFY(generateDemoData(*again, smallRun(7)).ok());
    QVERIFY(generateDemoData(*other, smallRun(8)).ok());

    const QStringList first = dump(*m_db);
    const QStringList second = dump(*again);
    // More than 2000 lines keeps the equality check from passing on two near-empty dumps.
    QVERIFY(first.size() > 2000);
    QCOMPARE(second.size(), first.size());
    for (int i = 0; i < first.size(); ++i)
        QCOMPARE(second.at(i), first.at(i));
    // A different seed must change at least one line.
    QVERIFY(dump(*other) != first);
}

void tst_DemoData::idNumbersAgreeWithTheirRow()
{
    int rowsSeen = 0;
    for (const QString& table : masterTables) {
        const auto list = rows(*m_db, u"select Sfzh, Csrq, Ygxb, Nl, Jg from "_s + table);
        for (const QVariantMap& r : list) {
            const QString sfzh = r.value(u"sfzh"_s).toString();
            TIDNumInfo info;
            // Every ID number must decode. The kind and check state are compared with fixed
            // values, and the encoded birth date and sex must match the row's columns.
            QVERIFY2(decodeIdNumber(sfzh, &info), qPrintable(sfzh));
            QCOMPARE(info.kind, 1);
            QCOMPARE(info.checkState, 2);
            const QDate born = QDate::fromString(r.value(u"csrq"_s).toString(), u"yyyy-MM-dd"_s);
            QCOMPARE(info.birthDate, born);
            QVERIFY2(born.year() >= 1960 && born.year() <= 2004, qPrintable(sfzh));
            // Sex 1 must appear as 男 and any other value as 女.
            QCOMPARE(info.sex == 1 ? u"男"_s : u"女"_s, r.value(u"ygxb"_s).toString());
            QVERIFY(!r.value(u"jg"_s).toString().isEmpty());
            ++rowsSeen;
        }
    }
    QCOMPARE(rowsSeen, 200);
    // Ages as the daily recompute counts them, on the day the data was made for.
    QCOMPARE(count(*m_db, u"select count(*) from rs_Ygxx where Nl <> 2024 - year(Csrq) + 1"_s), 0);
    // ID numbers of serving employees are unique.
    QCOMPARE(count(*m_db, u"select count(distinct Sfzh) from rs_Ygxx"_s),
             count(*m_db, u"select count(*) from rs_Ygxx"_s));
}

void tst_DemoData::idNumbersFromBuiltInListWithoutRegionFile()
{
    auto db = newDatabase(u"builtin"_s);
    QVERIFY(db);
    DemoOptions o = smallRun(3);
    o.employees = 40;
    // A file that does not exist makes the generator use its built-in list. Generation must still
    // succeed, and the ID numbers must still decode to the stored birth date.
    o.regionFile = m_home->file(u"no-such-file.dat"_s);
    const DemoResult r = generateDemoData(*db, o);
    QVERIFY2(r.ok(), qPrintable(r.error));
    for (const QVariantMap& row : rows(*db, u"select Sfzh, Csrq from rs_Ygxx"_s)) {
        TIDNumInfo info;
        QVERIFY(decodeIdNumber(row.value(u"sfzh"_s).toString(), &info));
        QCOMPARE(info.birthDate.toString(u"yyyy-MM-dd"_s), row.value(u"csrq"_s).toString());
    }
}

void tst_DemoData::linkedRowsCarryTheirEmployeesColumns()
{
    // The nine copied fields, master column -> link column.
    const QList<QPair<QString, QString>> copied = {
        {u"yggh"_s, u"yggh"_s}, {u"ygxm"_s, u"ygxm"_s}, {u"ygxb"_s, u"ygxb"_s},
        {u"bmid"_s, u"bmid"_s}, {u"bmmc"_s, u"bmmc"_s}, {u"zw"_s, u"ygzw"_s},
        {u"zgzt"_s, u"zgzt"_s}, {u"sfzh"_s, u"sfzh"_s}, {u"xl"_s, u"ygxl"_s}};
    // Masters are keyed by Yggh across both tables. A size of 200 also shows that no serving and
    // departed employee share a number.
    QHash<QString, QVariantMap> masters;
    for (const QString& table : masterTables) {
        for (const QVariantMap& r : rows(*m_db, u"select * from "_s + table))
            masters.insert(r.value(u"yggh"_s).toString(), r);
    }
    QCOMPARE(masters.size(), 200);

    for (const QString& table : linkedTables) {
        // LzFlag is checked only where the schema has the column. It must be 1 exactly for rows
        // whose number starts with 'L'.
        const bool hasFlag = schema::findTable(table)->hasColumn(u"LzFlag");
        const auto list = rows(*m_db, u"select * from "_s + table);
        QVERIFY2(!list.isEmpty(), qPrintable(table));
        for (const QVariantMap& r : list) {
            const QString yggh = r.value(u"yggh"_s).toString();
            QVERIFY2(masters.contains(yggh), qPrintable(table + u' ' + yggh));
            const QVariantMap& m = masters.value(yggh);
            for (const auto& [masterColumn, linkColumn] : copied) {
                QVERIFY2(r.value(linkColumn).toString() == m.value(masterColumn).toString(),
                         qPrintable(u"%1 %2 %3"_s.arg(table, yggh, linkColumn)));
            }
            if (hasFlag)
                QCOMPARE(r.value(u"lzflag"_s).toInt(), yggh.startsWith(u'L') ? 1 : 0);
        }
    }
}

void tst_DemoData::departedEmployeesAreMovedRenumberedAndFlagged()
{
    QVERIFY(m_result.left >= 2);
    const auto departed = rows(*m_db, u"select Yggh, Zgzt from rs_Lzyg"_s);
    QCOMPARE(departed.size(), m_result.left);
    QCOMPARE(count(*m_db, u"select count(*) from rs_Ygxx"_s), 200 - m_result.left);
    QCOMPARE(count(*m_db, u"select count(*) from rs_Ygxx where Yggh like 'L%'"_s), 0);

    // A departed employee's number is "L", then eight digits read as yyyyMMdd (the departure day),
    // "_", then the five-digit former number.
    const QRegularExpression departure(u"^L(\\d{8})_(\\d{5})$"_s);
    for (const QVariantMap& d : departed) {
        const QString number = d.value(u"yggh"_s).toString();
        const auto match = departure.match(number);
        QVERIFY2(match.hasMatch(), qPrintable(number));
        const QDate saved = QDate::fromString(match.captured(1), u"yyyyMMdd"_s);
        QVERIFY(saved.isValid() && saved <= generationDay);
        const QString old = match.captured(2);
        // Nothing is left under the old number.
        for (const QString& table : masterTables + linkedTables) {
            // Every row under the former number must have been renumbered in every table.
            QCOMPARE(count(*m_db, u"select count(*) from %1 where Yggh='%2'"_s.arg(table, old)), 0);
        }
        // The resignation record, the terminated contracts and the stopped insurance.
        const auto lz = rows(*m_db, u"select * from rs_Lzxx where Yggh='%1'"_s.arg(number));
        QCOMPARE(lz.size(), 1);
        QCOMPARE(lz.first().value(u"lzflag"_s).toInt(), 1);
        QCOMPARE(lz.first().value(u"lzrq"_s).toString(), saved.toString(u"yyyy-MM-dd"_s));
        // The departed employee's Zgzt must equal the Lzlx of the resignation record.
        QCOMPARE(d.value(u"zgzt"_s).toString(), lz.first().value(u"lzlx"_s).toString());
        // All of the departed employee's contracts must be in state 解除, and all insurance rows
        // must carry the departure month in Tjyf.
        QCOMPARE(
            count(*m_db,
                  u"select count(*) from rs_Htxx where Yggh='%1' and Htzt<>'解除'"_s.arg(number)),
            0);
        QCOMPARE(count(*m_db, u"select count(*) from rs_Bxxx where Yggh='%1' and Tjyf<>'%2'"_s.arg(
                                  number, saved.toString(u"yyyy-MM"_s))),
                 0);
    }
    // One resignation record exists per departed employee, and no more.
    QCOMPARE(count(*m_db, u"select count(*) from rs_Lzxx"_s), m_result.left);
}

void tst_DemoData::departmentsFormATreeThatEmployeesBelongTo()
{
    QHash<int, int> parentOf;
    QHash<int, QString> nameOf;
    for (const QVariantMap& r : rows(*m_db, u"select ID, PID, Bmmc from dm_bmxx"_s)) {
        parentOf.insert(r.value(u"id"_s).toInt(), r.value(u"pid"_s).toInt());
        nameOf.insert(r.value(u"id"_s).toInt(), r.value(u"bmmc"_s).toString());
    }
    // Every department has a distinct ID, and there are between 20 and 60 of them.
    QCOMPARE(parentOf.size(), m_result.departments);
    QVERIFY(m_result.departments >= 20 && m_result.departments <= 60);
    QVERIFY(nameOf.values().contains(u"人力资源部"_s));
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        int depth = 1;
        // The walk follows PID links until it reaches 0, counting levels. The tree may be at most
        // three levels deep, and every parent must exist.
        for (int id = it.value(); id != 0; id = parentOf.value(id)) {
            QVERIFY2(parentOf.contains(id), "a parent that does not exist");
            ++depth;
        }
        QVERIFY(depth <= 3);
    }
    for (const QString& table : masterTables) {
        // An employee's stored Bmmc must be the name of the department in their BmID.
        for (const QVariantMap& r : rows(*m_db, u"select BmID, Bmmc from "_s + table))
            QCOMPARE(nameOf.value(r.value(u"bmid"_s).toInt()), r.value(u"bmmc"_s).toString());
    }
}

void tst_DemoData::sizesAndThisMonthsReminders()
{
    const double perEmployee = double(m_result.linkedRows) / m_result.employees;
    // The generator must produce between 8 and 13 linked rows per employee on average.
    QVERIFY2(perEmployee >= 8 && perEmployee <= 13, qPrintable(QString::number(perEmployee)));
    qint64 sum = 0;
    for (const QString& table : linkedTables) {
        // The per-table counts the generator reports must match the database, and they must add up
        // to linkedRows.
        QCOMPARE(m_result.rowsByTable.value(table),
                 count(*m_db, u"select count(*) from "_s + table));
        sum += m_result.rowsByTable.value(table);
    }
    QCOMPARE(sum, m_result.linkedRows);
    // Family 1-3 for everyone.
    QCOMPARE(count(*m_db, u"select count(*) from (select Yggh, count(*) as n from rs_Shgx "
                          "group by Yggh) where n < 1 or n > 3"_s),
             0);
    // All 200 employees, serving and departed, have family rows.
    QCOMPARE(count(*m_db, u"select count(distinct Yggh) from rs_Shgx"_s), 200);

    // Certificates, contracts and confirmations due in the month of the generation day.
    const QString month = u"year(%1)=2024 and month(%1)=3"_s;
    QVERIFY(count(*m_db, u"select count(*) from rs_Zzxx where LzFlag=false and "_s +
                             month.arg(u"Dqrq"_s)) > 0);
    QVERIFY(count(*m_db, u"select count(*) from rs_Htxx where LzFlag=false and "_s +
                             month.arg(u"Dqrq"_s)) > 0);
    QVERIFY(count(*m_db, u"select count(*) from rs_Ygxx where "_s + month.arg(u"Zzrq"_s)) > 0);
    // Attendance lies in the three months up to the day.
    QCOMPARE(count(*m_db, u"select count(*) from kq_Kqjl where Kqrq > '2024-03-15'"_s), 0);
    QVERIFY(count(*m_db, u"select count(*) from kq_Kqjl where Ssyf='2024-03'"_s) > 0);
    // Later automatic numbers go on after the demo's.
    QCOMPARE(count(*m_db, u"select bh_xh from rs_AutoID"_s), 201);
}

void tst_DemoData::refusesADatabaseWithEmployees()
{
    // A refused run must leave every dumped line as it was.
    const QStringList before = dump(*m_db);
    const DemoResult r = generateDemoData(*m_db, smallRun(9));
    QCOMPARE(r.status, DemoResult::Status::HasEmployees);
    // The refusal reports how many employees are already present.
    QCOMPARE(r.existingEmployees, 200);
    QCOMPARE(dump(*m_db), before);
}

void tst_DemoData::hrmctlDemoFillsOnceThenRefuses()
{
    QTemporaryDir home;
    // Runs the tool against a temporary home, waits up to 120 s, and returns the exit code
    // together with stdout followed by stderr.
    const auto hrmctl = [&](const QStringList& args, int* code) {
        QProcess p;
        p.start(QStringLiteral(HRM_HRMCTL), QStringList{u"--home"_s, home.path()} + args);
        p.waitForFinished(120000);
        *code = p.exitCode();
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    };
    // init reads the sa password from this file.
    QFile pw(home.filePath(u"pw.txt"_s));
    QVERIFY(pw.open(QIODevice::WriteOnly));
    pw.write("s3cret\n");
    pw.close();
    int code = -1;
    QString out = hrmctl({u"init"_s, u"--sa-password-file"_s, pw.fileName()}, &code);
    QVERIFY2(code == 0, qPrintable(out));

    out = hrmctl({u"demo"_s}, &code);
    // demo with no options exits 2 and prints usage.
    QCOMPARE(code, 2);
    QVERIFY(out.contains(u"usage"_s));

    out = hrmctl({u"demo"_s, u"--employees"_s, u"60"_s, u"--seed"_s, u"5"_s}, &code);
    QVERIFY2(code == 0, qPrintable(out));
    // The summary must be exactly this one line; the first capture is the number of departed
    // employees.
    const auto summary =
        QRegularExpression(u"^employees 60 \\((\\d+) have left\\), departments (\\d+), "
                           "linked rows (\\d+)\\n$"_s)
            .match(out);
    QVERIFY2(summary.hasMatch(), qPrintable(out));
    // Only serving employees stay in rs_Ygxx, so this is the count expected later.
    const int serving = 60 - summary.captured(1).toInt();

    const QString countSql = u"select count(*) as n from rs_Ygxx"_s;
    out = hrmctl({u"demo"_s, u"--employees"_s, u"10"_s}, &code);
    // A second demo exits 1, says employees already exist and that nothing changed. The row count
    // afterwards proves it.
    QCOMPARE(code, 1);
    QVERIFY2(out.contains(u"employees already"_s) && out.contains(u"nothing changed"_s),
             qPrintable(out));
    out = hrmctl({u"sql"_s, countSql}, &code);
    // The sql command prints the column name, then the value, each on its own line.
    QCOMPARE(out, u"n\n%1\n"_s.arg(serving));
}

QTEST_GUILESS_MAIN(tst_DemoData)
#include "tst_DemoData.moc"
