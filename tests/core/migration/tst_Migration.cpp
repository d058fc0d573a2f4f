/*
 * Tests migrateTo, which copies an old program's tables into a fresh DatabaseLocation and fills a
 * MigrationReport. MemorySource serves the tables and rows from memory through the Source
 * interface, and oldOffice builds a representative office. The tests then check the copy through
 * Database and QSqlQuery and log in with the migrated passwords. They also check convertValue cell
 * by cell, confirm that a failed conversion leaves no target behind, and check how calculated-item
 * formulas are reported. init calls forgetLoginFailures before each test, since copiesAnOldOffice
 * includes a refused login.
 */
#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/migration/Migration.h"
#include "core/platform/Passwords.h"
#include "core/shell/Login.h"

#include <QDateTime>
#include <QFile>
#include <QSqlQuery>
#include <QtTest>

using namespace hrm;
using namespace hrm::migration;
using namespace Qt::Literals::StringLiterals;

namespace {

// Old tables held in memory, shaped as the old program's file holds them.
class MemorySource : public Source
{
public:
    // A table's definition together with its rows, in source order.
    struct Table
    {
        SourceTable def;
        QList<QVariantList> rows;
    };

    void add(const QString& name, QList<SourceColumn> columns, QList<QVariantList> rows)
    {
        // The definition's row count is taken from the rows given here; later edits through
        // table() change values but not that count.
        m_tables.append({{name, columns, rows.size()}, rows});
    }
    QList<SourceTable> tables() const override
    {
        QList<SourceTable> l;
        for (const Table& t : m_tables)
            l << t.def;
        return l;
    }
    // Names are matched without regard to case. A sink returning false stops early but still
    // counts as success. An unknown name writes to error, which must then be non-null, and returns
    // false.
    bool readRows(const QString& table, const RowSink& sink, QString* error) override
    {
        for (const Table& t : std::as_const(m_tables)) {
            if (t.def.name.compare(table, Qt::CaseInsensitive) != 0)
                continue;
            for (const QVariantList& r : t.rows) {
                if (!sink(r))
                    return true;
            }
            return true;
        }
        *error = u"no table "_s + table;
        return false;
    }
    // Unlike readRows, this match is case-sensitive, and a missing name ends the run through
    // qFatal.
    Table& table(const QString& name)
    {
        for (Table& t : m_tables) {
            if (t.def.name == name)
                return t;
        }
        qFatal("no table");
    }

private:
    QList<Table> m_tables;
};

using S = SourceType;

// The appended bytes make the value several kilobytes long with embedded zero bytes, which the
// byte-for-byte comparison in copiesAnOldOffice checks.
const QByteArray photo = QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9") +
                         QByteArray(3000, '\0') + QByteArray("\xff\x00\x01", 3);

// An office's old file: employees (one with a photo, -1 booleans on the linked rows), one who
// has left, a dictionary, operators with their MD5 digests, contracts with their own ids, the
// number rule behind the numbers in use, and a table of the old program's own.
MemorySource oldOffice()
{
    MemorySource s;
    // The tests expect this midnight of 1899-12-30 to become NULL, both here and in the "zero
    // date" conversion row.
    const QDateTime zeroDate(QDate(1899, 12, 30), QTime(0, 0));
    // OldMark has no target column and is reported as unplaced, while target columns absent here,
    // such as Hyzk, are reported as missing. A004 leaves department, birth date and other fields
    // null and has empty text for the age.
    s.add(u"RS_YGXX"_s,
          {{u"yggh"_s, S::Text},
           {u"Ygxm"_s, S::Text},
           {u"Ygxb"_s, S::Text},
           {u"BmID"_s, S::Integer},
           {u"Bmmc"_s, S::Text},
           {u"Zw"_s, S::Text},
           {u"Csrq"_s, S::DateTime},
           {u"Rzrq"_s, S::DateTime},
           {u"Nl"_s, S::Text},
           {u"Lxdh"_s, S::Double},
           {u"Sfzh"_s, S::Text},
           {u"Jl"_s, S::Memo},
           {u"Photo"_s, S::Binary},
           {u"OldMark"_s, S::Text}},
          {{u"A001"_s, u"张三"_s, u"男"_s, qint64(3), u"人事部"_s, u"经理"_s,
            QDateTime(QDate(1980, 5, 1), QTime(0, 0)), zeroDate, u"44"_s, 13800001111.0,
            u"110105198005010012"_s, u"1998 年参加工作\r\n2005 年调入"_s, photo, u"x"_s},
           {u"A004"_s, u"李四"_s, u"女"_s, QVariant(), QVariant(), u"职员"_s, QVariant(),
            QDateTime(QDate(2010, 3, 1), QTime(0, 0)), u""_s, QVariant(), QVariant(), QVariant(),
            QVariant(), QVariant()}});
    // The departed employee's number starts with "L", which the later like 'L%' queries rely on.
    s.add(u"rs_Lzyg"_s, {{u"Yggh"_s, S::Text}, {u"Ygxm"_s, S::Text}, {u"Zw"_s, S::Text}},
          {{u"L20200101_A005"_s, u"王五"_s, u"司机"_s}});
    // Linked rows with flags stored the old way.
    s.add(u"rs_Shgx"_s,
          {{u"Yggh"_s, S::Text},
           {u"Ygxm"_s, S::Text},
           {u"Qsxm"_s, S::Text},
           {u"LzFlag"_s, S::Integer}},
          {{u"A001"_s, u"张三"_s, u"张父"_s, qint64(0)},
           {u"L20200101_A005"_s, u"王五"_s, u"王母"_s, qint64(-1)}});
    // An older layout without the link copies and the has-left flag.
    s.add(u"rs_Gzjl"_s, {{u"Yggh"_s, S::Text}, {u"Dwmc"_s, S::Text}},
          {{u"A001"_s, u"第一机床厂"_s}, {u"L20200101_A005"_s, u"运输公司"_s}});
    // HtID values 7 and 12 are copied as given, so the target's identity must continue after 12.
    s.add(u"rs_Htxx"_s,
          {{u"HtID"_s, S::Integer},
           {u"Yggh"_s, S::Text},
           {u"Htbh"_s, S::Text},
           {u"Sfzz"_s, S::Boolean},
           {u"Syqjbgz"_s, S::Currency}},
          {{qint64(7), u"A001"_s, u"HT-7"_s, true, 3500.25},
           {qint64(12), u"A004"_s, u"HT-12"_s, false, QVariant()}});
    s.add(u"dm_Zw"_s, {{u"ID"_s, S::Text}}, {{u"经理"_s}, {u"职员"_s}, {u"司机"_s}});
    // Passwords are stored as legacyDigest values; the migration must rewrite them and still
    // accept the old passwords.
    s.add(u"xt_Czry"_s,
          {{u"LoginID"_s, S::Text}, {u"LoginPwd"_s, S::Text}, {u"LoginRights"_s, S::Text}},
          {{u"sa"_s, legacyDigest(u"旧密码"_s), u"N01,N40,"_s},
           {u"赵六"_s, legacyDigest(u"abc"_s), u"N01,"_s}});
    // The counter bh_xh is 2 here; the test expects 6 after migration, one past the A005 already
    // in use.
    s.add(u"rs_AutoID"_s,
          {{u"id"_s, S::Integer},
           {u"bh_len"_s, S::Integer},
           {u"bh_xh"_s, S::Integer},
           {u"bh_qz"_s, S::Text}},
          {{qint64(2), qint64(3), qint64(2), u"A"_s}});
    // No target table matches tmp_Print, so it lands in unplacedTables and its row is not counted.
    s.add(u"tmp_Print"_s, {{u"x"_s, S::Integer}}, {{qint64(1)}});
    return s;
}

QVariant scalar(Database& db, const QString& sql)
{
    // value_or turns a missing row into the text "<no row>", so a failed comparison shows that
    // instead of an empty variant.
    return db.scalar(sql).value_or(u"<no row>"_s);
}

// Opens its own connection named "tables". A failed open returns one entry carrying the error, so
// a comparison with an empty list fails visibly.
QStringList tablesOf(const DatabaseLocation& where)
{
    Database db(u"tables"_s);
    QString error;
    if (!db.open(where, &error))
        return {u"cannot open: "_s + error};
    QSqlQuery q(db.connection());
    // The listing query comes from the engine, so the same check works for file and server
    // targets.
    q.exec(db.engine().userTablesQuery());
    QStringList tables;
    while (q.next())
        tables << q.value(0).toString();
    return tables;
}

} // namespace

class tst_Migration : public QObject
{
    Q_OBJECT
private slots:
    void init() { forgetLoginFailures(); }
    void copiesAnOldOffice();
    void valueConversions_data();
    void valueConversions();
    void valueThatCannotBeConvertedLeavesNothing();
    void refusedFormulasAreReported();

private:
    test::TempHome m_home;
};

void tst_Migration::copiesAnOldOffice()
{
    MemorySource source = oldOffice();
    const DatabaseLocation where = test::newDatabase(u"database/new.db"_s);
    MigrationReport report;
    QString error;
    QVERIFY2(migrateTo(source, where, &report, &error), qPrintable(error));

    QStringList counts;
    for (const TableCopy& t : report.tables)
        counts << u"%1=%2"_s.arg(t.table).arg(t.rows);
    // The report follows the source's table order but uses the target's spelling, as in rs_Ygxx
    // for RS_YGXX.
    QCOMPARE(counts, (QStringList{u"rs_Ygxx=2"_s, u"rs_Lzyg=1"_s, u"rs_Shgx=2"_s, u"rs_Gzjl=2"_s,
                                  u"rs_Htxx=2"_s, u"dm_Zw=3"_s, u"xt_Czry=2"_s, u"rs_AutoID=1"_s}));
    // 15 is the sum 2+1+2+2+2+3+2+1 of the copied rows; tmp_Print's row is not included.
    QCOMPARE(report.rows, 15);
    QCOMPARE(report.unplacedTables, QStringList{u"tmp_Print"_s});
    QCOMPARE(report.tables.first().unplacedColumns, QStringList{u"OldMark"_s});
    QVERIFY(report.tables.first().missingColumns.contains(u"Hyzk"_s));
    QVERIFY(report.lines().join(u'\n').contains(u"tmp_Print"_s));

    Database db(u"check"_s);
    QVERIFY2(db.open(where, &error), qPrintable(error));
    QSqlQuery q(db.connection());
    // Ordering by Yggh puts A001 first, then A004.
    QVERIFY(q.exec(u"select Yggh, Csrq, Rzrq, Nl, Lxdh, Photo, Jl, BmID from rs_Ygxx "
                   u"order by Yggh"_s));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), u"A001"_s);
    QCOMPARE(q.value(1).toDate(), QDate(1980, 5, 1));
    QVERIFY(q.value(2).isNull());                      // the old engine's empty date
    QCOMPARE(q.value(3).toInt(), 44);                  // text "44" into the integer age
    QCOMPARE(q.value(4).toString(), u"13800001111"_s); // a number into text stays the number
    QCOMPARE(q.value(5).toByteArray(), photo);         // byte for byte
    QCOMPARE(q.value(6).toString(), u"1998 年参加工作\r\n2005 年调入"_s);
    QVERIFY(q.next());
    QVERIFY(q.value(1).isNull());
    QVERIFY(q.value(3).isNull());    // empty text age is no age
    QCOMPARE(q.value(7).toInt(), 0); // no department: the root

    // Booleans as 1/0; missing link copies and flags taken from the master rows.
    QCOMPARE(scalar(db, u"select LzFlag from rs_Shgx where Qsxm='王母'"_s).toInt(), 1);
    QCOMPARE(scalar(db, u"select LzFlag from rs_Shgx where Qsxm='张父'"_s).toInt(), 0);
    // The source rs_Gzjl has no Ygxm, Ygzw or BmID; these values come from A001's row in the
    // employee table.
    QCOMPARE(scalar(db, u"select Ygxm || '/' || Ygzw || '/' || BmID from rs_Gzjl "
                        u"where Yggh='A001'"_s)
                 .toString(),
             u"张三/经理/3"_s);
    QCOMPARE(scalar(db, u"select Ygxm from rs_Gzjl where Yggh like 'L%'"_s).toString(), u"王五"_s);
    // The departed employee's row gets LzFlag 1, although the source table had no such column.
    QCOMPARE(scalar(db, u"select LzFlag from rs_Gzjl where Yggh like 'L%'"_s).toInt(), 1);
    // Every copied row gets a RowKey.
    QCOMPARE(scalar(db, u"select count(*) from rs_Shgx where RowKey is null"_s).toInt(), 0);
    QCOMPARE(scalar(db, u"select Syqjbgz from rs_Htxx where HtID=7"_s).toDouble(), 3500.25);
    QCOMPARE(scalar(db, u"select Sfzz from rs_Htxx where HtID=7"_s).toInt(), 1);

    // The old dictionary replaces the one a new database starts with.
    QCOMPARE(scalar(db, u"select count(*) from dm_Zw"_s).toInt(), 3);

    // Identities go on after the highest copied value; the number rule after A005.
    QVERIFY(db.exec(u"insert into rs_Htxx (Yggh, Htbh) values ('A004', 'HT-new')"_s));
    // 13 is the highest copied HtID, 12, plus one.
    QCOMPARE(scalar(db, u"select HtID from rs_Htxx where Htbh='HT-new'"_s).toInt(), 13);
    QCOMPARE(scalar(db, u"select bh_xh from rs_AutoID"_s).toInt(), 6);

    // Grid settings of every window are there; the old operators log in with old passwords.
    QVERIFY(scalar(db, u"select count(*) from xt_Bgsz"_s).toInt() > 0);
    // The stored password is no longer in the legacy digest form.
    QVERIFY(!isLegacyDigest(
        scalar(db, u"select LoginPwd from xt_Czry where LoginID='sa'"_s).toString()));
    QVERIFY(login(db, u"sa"_s, u"旧密码"_s).ok());
    QVERIFY(login(db, u"赵六"_s, u"abc"_s).ok());
    // A wrong password is refused outright, which shows that the migrated digest is actually
    // compared.
    QCOMPARE(login(db, u"赵六"_s, u"abd"_s).outcome, LoginOutcome::Refused);
    db.close();

    // The target holds tables now: a second migration into it is refused.
    QVERIFY(!migrateTo(source, where, &report, &error));
    // Reopening after the refused migration shows the two employees are still there.
    QVERIFY(db.open(where, &error));
    QCOMPARE(scalar(db, u"select count(*) from rs_Ygxx"_s).toInt(), 2);
}

void tst_Migration::valueConversions_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<int>("to");
    QTest::addColumn<QVariant>("expected"); // invalid: NULL; "!": refused
    // T casts a ColumnType to int so it fits the int data column.
    const auto T = [](ColumnType t) { return int(t); };
    QTest::newRow("true -1") << QVariant(qint64(-1)) << T(ColumnType::Boolean) << QVariant(true);
    QTest::newRow("false 0") << QVariant(qint64(0)) << T(ColumnType::Boolean) << QVariant(false);
    QTest::newRow("bool text") << QVariant(u"否"_s) << T(ColumnType::Boolean) << QVariant(false);
    QTest::newRow("bool junk") << QVariant(u"maybe"_s) << T(ColumnType::Boolean)
                               << QVariant(u"!"_s);
    // A text target keeps the leading zeros; nothing is parsed as a number.
    QTest::newRow("text keeps zeros")
        << QVariant(u"007"_s) << T(ColumnType::Text) << QVariant(u"007"_s);
    QTest::newRow("double to text") << QVariant(2.5) << T(ColumnType::Text) << QVariant(u"2.5"_s);
    QTest::newRow("long to text") << QVariant(qint64(42)) << T(ColumnType::LongText)
                                  << QVariant(u"42"_s);
    QTest::newRow("date to text") << QVariant(QDateTime(QDate(2024, 2, 1), QTime(0, 0)))
                                  << T(ColumnType::Text) << QVariant(u"2024-02-01"_s);
    QTest::newRow("empty date text")
        << QVariant(u"0000-00-00"_s) << T(ColumnType::Date) << QVariant();
    QTest::newRow("date text") << QVariant(u"2024/2/1"_s) << T(ColumnType::Date)
                               << QVariant(QDate(2024, 2, 1));
    // The time part is dropped when the target is a date.
    QTest::newRow("date with time") << QVariant(QDateTime(QDate(2024, 2, 1), QTime(9, 30)))
                                    << T(ColumnType::Date) << QVariant(QDate(2024, 2, 1));
    QTest::newRow("zero date") << QVariant(QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
                               << T(ColumnType::Date) << QVariant();
    QTest::newRow("bad date") << QVariant(u"2024-13-01"_s) << T(ColumnType::Date)
                              << QVariant(u"!"_s);
    QTest::newRow("integral double")
        << QVariant(3.0) << T(ColumnType::Integer) << QVariant(qint64(3));
    // A fractional value is refused, not rounded.
    QTest::newRow("fraction to integer")
        << QVariant(3.5) << T(ColumnType::Integer) << QVariant(u"!"_s);
    // Surrounding spaces are ignored when text is read as an integer.
    QTest::newRow("text to integer")
        << QVariant(u" 12 "_s) << T(ColumnType::Integer) << QVariant(qint64(12));
    QTest::newRow("text to float") << QVariant(u"1.25"_s) << T(ColumnType::Float) << QVariant(1.25);
    // A comma as the decimal separator is refused.
    QTest::newRow("junk to float")
        << QVariant(u"1,25"_s) << T(ColumnType::Float) << QVariant(u"!"_s);
    QTest::newRow("bytes to text")
        << QVariant(QByteArray("\x01\x02")) << T(ColumnType::Text) << QVariant(u"!"_s);
    QTest::newRow("text to picture")
        << QVariant(u"photo.jpg"_s) << T(ColumnType::Binary) << QVariant(u"!"_s);
    // A null stays null.
    QTest::newRow("null") << QVariant() << T(ColumnType::Integer) << QVariant();
}

void tst_Migration::valueConversions()
{
    QFETCH(QVariant, value);
    QFETCH(int, to);
    QFETCH(QVariant, expected);
    QVariant out;
    QString why;
    const bool ok = convertValue(value, ColumnType(to), &out, &why);
    // "!" marks an expected refusal, which must come with a reason.
    if (expected == QVariant(u"!"_s)) {
        QVERIFY(!ok);
        QVERIFY(!why.isEmpty());
        return;
    }
    QVERIFY2(ok, qPrintable(why));
    QCOMPARE(out, expected);
}

void tst_Migration::valueThatCannotBeConvertedLeavesNothing()
{
    MemorySource source = oldOffice();
    // The second contract's fifth column is Syqjbgz. The error must name the table, the row (第 2
    // 行), the column and the value.
    source.table(u"rs_Htxx"_s).rows[1][4] = u"三千"_s; // text in a currency column
    const DatabaseLocation where = test::newDatabase(u"database/broken.db"_s);
    MigrationReport report;
    QString error;
    QVERIFY(!migrateTo(source, where, &report, &error));
    QVERIFY2(error.contains(u"rs_Htxx"_s) && error.contains(u"第 2 行"_s) &&
                 error.contains(u"Syqjbgz"_s) && error.contains(u"三千"_s),
             qPrintable(error));
    // On a server, the tables created inside the rolled-back transaction are gone.
    if (where.isServer()) {
        // The tables were created in the transaction that was rolled back.
        QCOMPARE(tablesOf(where), QStringList());
        return;
    }
    const QString path = where.filePath();
    // For a file target nothing is left, neither the file nor its -wal file.
    QVERIFY(!QFile::exists(path));
    QVERIFY(!QFile::exists(path + u"-wal"_s));

    // A target that exists already is refused and left as it was.
    QFile other(path);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("mine");
    other.close();
    // migrateToFile refuses a path that already exists, and the file still holds "mine".
    QVERIFY(!migrateToFile(source, path, &report, &error));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("mine"));
}

// The calculated items' formulas are checked as the calculation checks them; recordable items'
// formulas are never used and are left alone.
void tst_Migration::refusedFormulasAreReported()
{
    MemorySource source;
    // Only rows marked 自动计算项目 have their formulas checked. Xmxh 2 is valid, 4 is empty and 3 uses
    // Left; the recordable rows 1 and 5 are left alone.
    source.add(
        u"kq_Kqxm"_s,
        {{u"Xmxh"_s, S::Integer}, {u"Kqxm"_s, S::Text}, {u"Xmlx"_s, S::Text}, {u"Gs"_s, S::Memo}},
        {{qint64(1), u"迟到"_s, u"平时录入项目"_s, QVariant()},
         {qint64(2), u"扣款"_s, u"自动计算项目"_s, u"IIf(Kq1>3,(Kq1-3)*20,0) + [Kq1] Mod 2"_s},
         {qint64(4), u"空公式"_s, u"自动计算项目"_s, QVariant()},
         {qint64(3), u"取左"_s, u"自动计算项目"_s, u"Kq1+Left(Kq1,2)"_s},
         {qint64(5), u"录入"_s, u"平时录入项目"_s, u"Yggh"_s}});
    const DatabaseLocation where = test::newDatabase(u"database/formulas.db"_s);
    MigrationReport report;
    QString error;
    QVERIFY2(migrateTo(source, where, &report, &error), qPrintable(error));
    // The test expects 取左 (Xmxh 3) before 空公式 (Xmxh 4), although the source lists 4 first.
    QCOMPARE(report.refusedFormulas.size(), 2);
    QCOMPARE(report.refusedFormulas[0].item, u"取左"_s);
    QCOMPARE(report.refusedFormulas[0].formula, u"Kq1+Left(Kq1,2)"_s);
    // Position 5 counts from 1 in "Kq1+Left(Kq1,2)": K, q, 1, + come first, then L.
    QCOMPARE(report.refusedFormulas[0].reason, u"第 5 个字符处的“Left”不是可用的函数"_s);
    QCOMPARE(report.refusedFormulas[1].item, u"空公式"_s);
    const QString lines = report.lines().join(u'\n');
    // lines() gives a heading with the count of refused items, then one line per item in the form
    // 【item】formula：reason.
    QVERIFY2(lines.contains(u"以下 2 个自动计算项目的计算公式不能使用"_s) &&
                 lines.contains(u"【取左】Kq1+Left(Kq1,2)：第 5 个字符处的“Left”不是可用的函数"_s),
             qPrintable(lines));
}

QTEST_GUILESS_MAIN(tst_Migration)
#include "tst_Migration.moc"
