#include "TestSupport.h"

#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"
#include "core/db/SeedData.h"

#include <QSqlQuery>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

namespace {

// Tables that must carry every column in linkColumns and be indexed by Yggh and BmID. hasLeftSet
// is this list without kq_Kqhz, kq_Kqjl, px_Pxjhry and px_Pxxx.
const QStringList propagationSet = {
    u"kq_Kqhz"_s, u"kq_Kqjl"_s, u"px_Pxjhry"_s, u"px_Pxxx"_s, u"rs_Bxxx"_s, u"rs_Fzxx"_s,
    u"rs_Gzjl"_s, u"rs_Htxq"_s, u"rs_Htxx"_s,   u"rs_Htzz"_s, u"rs_Jcxx"_s, u"rs_Jlcf"_s,
    u"rs_Khxx"_s, u"rs_Lzxx"_s, u"rs_Shgx"_s,   u"rs_Xxjl"_s, u"rs_Ygdd"_s, u"rs_Zcpd"_s,
    u"rs_Zzxx"_s, u"wp_Ghmx"_s, u"wp_Lymx"_s};

// Tables that must have a Boolean LzFlag column with an index of its own. px_Pxxx also needs
// LzFlag, but it is added by name in structuralRules, so its index is not required.
const QStringList hasLeftSet = {
    u"rs_Bxxx"_s, u"rs_Fzxx"_s, u"rs_Gzjl"_s, u"rs_Htxq"_s, u"rs_Htxx"_s, u"rs_Htzz"_s,
    u"rs_Jcxx"_s, u"rs_Jlcf"_s, u"rs_Khxx"_s, u"rs_Lzxx"_s, u"rs_Shgx"_s, u"rs_Xxjl"_s,
    u"rs_Ygdd"_s, u"rs_Zcpd"_s, u"rs_Zzxx"_s, u"wp_Ghmx"_s, u"wp_Lymx"_s};

const QStringList linkColumns = {u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s, u"BmID"_s, u"Bmmc"_s,
                                 u"Ygzw"_s, u"Zgzt"_s, u"Sfzh"_s, u"Ygxl"_s};

// Compared as a set with the keys of seed::grids(), so a key missing from either side fails
// gridSettingsForEveryGridKey.
const QStringList gridKeys = {
    u"frmYgxx_grdYgxx"_s, u"frmYgxx_grdShgx"_s, u"frmYgxx_grdGzjl"_s,        u"frmYgxx_grdXxjl"_s,
    u"frmYgxx_grdJlcf"_s, u"frmYgxx_grdZzxx"_s, u"frmShgx_grdShgx"_s,        u"frmGzjl_grdGzjl"_s,
    u"frmXxjl_grdXxjl"_s, u"frmJlcf_grdJlcf"_s, u"frmZzxx_grdZzxx"_s,        u"frmKhgl_grdKhxx"_s,
    u"frmZcpd_grdZcpd"_s, u"frmJcgl_grdJcgl"_s, u"frmYgdd_grdYgdd"_s,        u"frmYgfz_grdFzxx"_s,
    u"frmHtxx_grdHtxx"_s, u"frmHtxq_grdHtxq"_s, u"frmYgzzxx_grdYgzzxx"_s,    u"frmBxxx_grdBxxx"_s,
    u"frmPxxx_grdPxxx"_s, u"frmWpzl_grdWpzl"_s, u"frmWpcg_grdWpcg"_s,        u"frmWply_grdWply"_s,
    u"frmWpgh_grdWpgh"_s, u"frmKqjl_grdKqjl"_s, u"frmYgxxList_grdYgxxList"_s};

// A failed query or an empty result gives -1, which no real count or stored value in these tests
// equals. A count that matches nothing therefore still fails its comparison.
int count(Database& db, const QString& sql)
{
    const auto v = db.scalar(sql);
    return v ? v->toInt() : -1;
}

// Columns that carry an index of their own, lower case.
QStringList indexedColumns(Database& db, const QString& table)
{
    QStringList columns;
    // PostgreSQL path: each index's key columns are found by matching attnum against the indkey
    // array. Primary-key indexes are excluded, so a table's key column does not count as indexed.
    // Every column of a multi-column index is listed.
    if (db.dialect() == Dialect::PostgreSQL) {
        QSqlQuery q(db.connection());
        q.prepare(u"select a.attname from pg_index i join pg_class t on t.oid = i.indrelid "
                  "join pg_attribute a on a.attrelid = t.oid and a.attnum = any(i.indkey) "
                  "where t.relname = lower(?) and not i.indisprimary"_s);
        q.addBindValue(table);
        q.exec();
        while (q.next())
            columns << q.value(0).toString().toLower();
        return columns;
    }
    QSqlQuery list(db.connection());
    list.exec(u"PRAGMA index_list(%1)"_s.arg(table));
    while (list.next()) {
        QSqlQuery info(db.connection());
        info.exec(u"PRAGMA index_info(%1)"_s.arg(list.value(u"name"_s).toString()));
        while (info.next())
            columns << info.value(u"name"_s).toString().toLower();
    }
    return columns;
}

// Takes the list by value and lowers a copy, so column and table lists can be compared whatever
// case each engine reports.
QStringList lower(QStringList names)
{
    for (QString& n : names)
        n = n.toLower();
    return names;
}

} // namespace

class tst_Schema : public QObject
{
    Q_OBJECT
private slots:
    // A QVERIFY2 failing inside fresh() returns from fresh() only, with the failure recorded
    // against the running test.
    void initTestCase() { fresh(); }
    void cleanup();
    void cleanupTestCase();

    void everyTableWithItsColumns_data();
    void everyTableWithItsColumns();
    void structuralRules();
    void employeeLinkedTablesAreIndexed();
    void defaultsKeysAndCase();
    void failedCreationLeavesNothing();
    void gridSettingsForEveryGridKey();
    void initialRows();
    void checkAndUpgrade();
    void postgresStatements();

private:
    // The tests share one database; one that changes it sets m_dirty, and the next one gets a
    // new database.
    void fresh();

    // Created once by the first fresh() and kept for later databases; released only in
    // cleanupTestCase.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
    // Numbers the database names, so each fresh() gets its own: new1.db, then new2.db after the
    // first dirty test.
    int m_created = 0;
    bool m_dirty = false;
};

// The old Database is destroyed before a new one with the same name "schema" is made. The password
// given here is the one initialRows later reads back as the SA row's LoginPwd.
void tst_Schema::fresh()
{
    m_db.reset();
    if (!m_home)
        m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"schema"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"new%1.db"_s.arg(++m_created)), &error),
             qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"0123456789ABCDEF0123456789ABCDEF"_s, &error),
             qPrintable(error));
}

// QtTest calls this after every test function, and after every data row of a data-driven test. A
// test that sets m_dirty therefore leaves the next test a new database.
void tst_Schema::cleanup()
{
    if (m_dirty) {
        m_dirty = false;
        fresh();
    }
}

void tst_Schema::cleanupTestCase()
{
    m_db.reset();
    m_home.reset();
}

// One row per table, named after it: the expected key column and a comma-separated list of columns
// that must be declared.
void tst_Schema::everyTableWithItsColumns_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("columns"); // a few that the program reads or writes

    const auto row = [](const QString& t, const QString& key, const QString& cols) {
        QTest::newRow(qPrintable(t)) << t << key << cols;
    };
    row(u"rs_Ygxx"_s, u"RowKey"_s, u"Zgzt,Yggh,BmID,Zw,Xl,Csrq,Nl,Bdwgl,Jl,Photo,Zdy9_T,Zdy9"_s);
    row(u"rs_Lzyg"_s, u"RowKey"_s, u"Yggh,Photo,Zdy1"_s);
    row(u"rs_AutoID"_s, u"RowKey"_s, u"id,bh_len,bh_xh,bh_qz"_s);
    row(u"rs_Shgx"_s, u"RowKey"_s, u"Qsxm,Qsgx,QsCsrq,Qszzmm,Qsgzdw,Qszw,Qslxfs,eNote,LzFlag"_s);
    row(u"rs_Gzjl"_s, u"RowKey"_s, u"Dwmc,Drzw,Ksrq,Jsrq,Gznr,Lzyy,eNote"_s);
    row(u"rs_Xxjl"_s, u"RowKey"_s, u"Xxmc,Xxzy,Drbg,eNote"_s);
    row(u"rs_Jlcf"_s, u"RowKey"_s, u"Jclx,Jcsj,Jcyy,Jcnr"_s);
    row(u"rs_Zzxx"_s, u"RowKey"_s, u"Zzmc,Zzbh,ZzlxID,Zzlxmc,Ywqx,Qdrq,Sxrq,Dqrq,Fzjg"_s);
    row(u"dm_Zzlx"_s, u"ZzlxID"_s, u"Zzlxmc,Zzywqx"_s);
    row(u"rs_Khxx"_s, u"RowKey"_s, u"Khxm,Khqj,Khdj,Khfz,Khpj,Pjr,Khrq,Ssyf"_s);
    row(u"rs_Zcpd"_s, u"pdID"_s, u"Qdzc,Qdfs,Qdsj,Xcsbzc,Xcsbsj"_s);
    row(u"rs_Jcxx"_s, u"JcID"_s, u"Jcxm,Jclx,Jcje,Jcrq,Pzr,Pzbm"_s);
    row(u"dm_Jcxm"_s, u"RowKey"_s, u"Jcxm,Jclx,Jcje"_s);
    row(u"rs_Ygdd"_s, u"DdID"_s, u"YBmmc,Yzw,Xbmmc,Xzw,Ddlx,Ddrq,Pzr,Pzbm,LzFlag"_s);
    row(u"rs_Lzxx"_s, u"LzID"_s, u"Lzlx,Lzrq,Lzyy,JcHT,TjBX,LzFlag"_s);
    row(u"rs_Fzxx"_s, u"RowKey"_s, u"Lzlx,Lzrq,Lzyy,Fzlx,Fzrq,Fzyy,LzFlag"_s);
    row(u"rs_Htxx"_s, u"HtID"_s,
        u"Htzt,Htbh,Htlx,Htmc,Ywqx,Sfzz,Qyrq,Sysxrq,Syqx,Sydqrq,Syqjbgz,Sxrq,Htqx,Dqrq,"
        u"Zzhjbgz,FileDir"_s);
    row(u"dm_Htlx"_s, u"RowKey"_s, u"Lxmc,Lxsx"_s);
    row(u"rs_Htxq"_s, u"XqID"_s,
        u"Htbh,Htmc,Htlx,Xqlx,Xqrq,Scqyrq,Scdqrq,Schtqx,Bcsxrq,Bcdqrq,Bchtqx"_s);
    row(u"rs_Htzz"_s, u"ZzID"_s, u"Htbh,Htmc,Sfzz,Zzrq,Syqjbgz,Zzhjbgz"_s);
    row(u"rs_Bxxx"_s, u"ID"_s,
        u"Sbhm,Ksyf,Tjyf,Jfjs,Yanglaobx_F,Yanglaobx_G,Yanglaobx_S,Yiliaobx_F,Gongshangbx,"
        u"Shengyubx_F,Shiyebx,Yiliaojiuzhu_F,Yiliaojiuzhu,Gjjzh,Gjj_F,Gjj_G,Gjj_S"_s);
    row(u"dm_Bxxs"_s, u"RowKey"_s,
        u"Yanglao_G,Yanglao_S,Yiliao_G,Yiliao_S,Gjj_G,Gjj_S,Gongshang,Shiye,Shengyu"_s);
    row(u"px_Pxjh"_s, u"JhID"_s,
        u"Pxjh,Zbbm,Pxdx,Pxkc,Pxjg,Pxlx,Pxxs,Pxdz,Skls,Skss,Qssj,Jssj,Jhfy,Cjrs,eNote"_s);
    row(u"px_PxjhRy"_s, u"RowKey"_s, u"JhID,Pxjh,Yggh,Ygxm,BmID,Bmmc,Ygzw"_s);
    row(u"px_Pxxx"_s, u"PxID"_s, u"Pxjh,Zbbm,Pxkc,Skss,Ksrq,Jsrq,Pxfy,PxResult,eNote,LzFlag"_s);
    row(u"dm_wplx"_s, u"ID"_s, u"lxmc"_s);
    row(u"wp_wpzl"_s, u"RowKey"_s, u"wpID,wpmc,wplxID,wplx,wpdj,wpsl,wpje,jskc,djrq,enote"_s);
    row(u"wp_cgrk"_s, u"RowKey"_s, u"wpID,wpmc,wplxID,wplx,wpdj,wpsl,wpje,Jbr,djrq,enote,Jskc"_s);
    row(u"wp_lymx"_s, u"lyID"_s, u"wpID,lysl,wpje,lyrq,Jbr,xygh,xghsl,ghrq,jskc"_s);
    row(u"wp_ghmx"_s, u"RowKey"_s, u"LyID,wpID,wpmc,wplx,wpdj,xghsl,ghsl,wpje,lyrq,ghrq,Jskc"_s);
    row(u"kq_Kqxm"_s, u"RowKey"_s, u"Xmxh,Kqxm,Xmlx,Xskd,Sfxs,Jsgs,Gs"_s);
    row(u"kq_Kqjl"_s, u"ID"_s, u"Kqxm,Xmsz,Ksrq,Jsrq,Kqrq,Ssyf,eNote"_s);
    row(u"kq_Kqyf"_s, u"RowKey"_s, u"Kqyf,Sdzt,Sfsd"_s);
    row(u"kq_Kqhz"_s, u"RowKey"_s, u"Ssyf,Sd,Kq1,Kq30,Kq60"_s);
    row(u"gz_Zt"_s, u"RowKey"_s, u"ztID,ztmc"_s);
    row(u"gz_Ztxm"_s, u"RowKey"_s, u"ztID"_s);
    row(u"dm_bmxx"_s, u"RowKey"_s, u"ID,PID,Bmmc"_s);
    row(u"xt_Bgsz"_s, u"RowKey"_s,
        u"bgID,ColOrder,ColField,ColShowName,ColShowFlag,ColWidth,isTitleButton,isFooter,"
        u"FooterValue,FooterValueType"_s);
    row(u"xt_Sjdr"_s, u"RowKey"_s, u"bgID,Xh,ColField,ColName"_s);
    row(u"xt_Czry"_s, u"RowKey"_s, u"LoginID,LoginPwd,LoginRights"_s);
    row(u"xt_Tips"_s, u"RowKey"_s, u"ID,TipsTxt"_s);
    row(u"xt_Sydw"_s, u"RowKey"_s, u"gsmc,gsfr,lxdh,czhm,email,URL,lxdz,yzbm,gsjj"_s);
    // Twenty-nine dictionaries, each keyed by RowKey with an ID column. The total is checked again
    // in structuralRules.
    const QStringList dictionaries = {
        u"dm_Zgzt"_s, u"dm_Ygxs"_s, u"dm_Gwgz"_s, u"dm_Zw"_s,     u"dm_Zc"_s,   u"dm_Xzjb"_s,
        u"dm_Cyzg"_s, u"dm_Zzmm"_s, u"dm_Xl"_s,   u"dm_Zymc"_s,   u"dm_Dnsp"_s, u"dm_Wyyz"_s,
        u"dm_Wysp"_s, u"dm_Jg"_s,   u"dm_Hk"_s,   u"dm_Mz"_s,     u"dm_Hyzk"_s, u"dm_Qsgx"_s,
        u"dm_Khxm"_s, u"dm_Khqj"_s, u"dm_Khdj"_s, u"dm_Zcqdfs"_s, u"dm_Ddlx"_s, u"dm_Lzlx"_s,
        u"dm_Fzlx"_s, u"dm_Pxkc"_s, u"dm_Pxlx"_s, u"dm_Pxxs"_s,   u"dm_Pxjg"_s};
    for (const QString& d : dictionaries)
        row(d, u"RowKey"_s, u"ID"_s);
}

void tst_Schema::everyTableWithItsColumns()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(QString, columns);

    const TableDef* def = schema::findTable(table);
    QVERIFY2(def, qPrintable(table));
    QCOMPARE(def->key, key);
    QVERIFY(m_db->tableExists(table));
    // The file holds what the definition says, key first, in order.
    QCOMPARE(lower(m_db->columnsOf(table)), lower(QStringList{def->key} + def->columnNames()));
    for (const QString& c : columns.split(u',')) {
        QVERIFY2(def->hasColumn(c), qPrintable(table + u'.' + c));
        // The key is declared apart from the columns. Naming it among the plain columns, e.g. pdID
        // for rs_Zcpd, would mean a duplicate column.
        QVERIFY2(c.compare(key, Qt::CaseInsensitive) != 0, "the key is not a plain column");
    }
}

void tst_Schema::structuralRules()
{
    // Every table of the index is declared, and nothing else: 42 tables and 29 dictionaries.
    QCOMPARE(schema::tables().size(), 42 + 29);
    QCOMPARE(schema::dictionaryTables().size(), 29);

    const TableDef* ygxx = schema::findTable(u"rs_Ygxx");
    const TableDef* lzyg = schema::findTable(u"rs_Lzyg");
    QVERIFY(ygxx && lzyg);
    // rs_Lzyg must match rs_Ygxx both in its definition and in the file that was created.
    QCOMPARE(lzyg->columnNames(), ygxx->columnNames());
    QCOMPARE(m_db->columnsOf(u"rs_Lzyg"_s), m_db->columnsOf(u"rs_Ygxx"_s));
    // rs_Ygxx must lack these columns, which the linked tables carry.
    for (const QString& c : {u"Ygzw"_s, u"LzFlag"_s, u"eNote"_s})
        QVERIFY2(!ygxx->hasColumn(c), qPrintable(c));

    for (const QString& t : propagationSet) {
        const TableDef* def = schema::findTable(t);
        QVERIFY2(def, qPrintable(t));
        for (const QString& c : linkColumns)
            QVERIFY2(def->hasColumn(c), qPrintable(t + u'.' + c));
        // px_Pxxx is the one table of propagationSet outside hasLeftSet that still needs LzFlag.
        // The kq tables and px_Pxjhry must not have one.
        const bool hasLeft = hasLeftSet.contains(t) || t == u"px_Pxxx"_s;
        QVERIFY2(def->hasColumn(u"LzFlag") == hasLeft, qPrintable(t));
        if (hasLeft)
            QCOMPARE(def->column(u"LzFlag")->type, ColumnType::Boolean);
        QCOMPARE(def->column(u"BmID")->type, ColumnType::Integer);
    }
}

void tst_Schema::employeeLinkedTablesAreIndexed()
{
    // Both employee tables themselves join the linked tables for the Yggh and BmID index checks.
    for (const QString& t : propagationSet + QStringList{u"rs_Ygxx"_s, u"rs_Lzyg"_s}) {
        const QStringList indexed = indexedColumns(*m_db, t);
        QVERIFY2(indexed.contains(u"yggh"_s), qPrintable(t));
        QVERIFY2(indexed.contains(u"bmid"_s), qPrintable(t));
        if (hasLeftSet.contains(t))
            QVERIFY2(indexed.contains(u"lzflag"_s), qPrintable(t));
    }
    // Single lookup columns outside the employee tables: grid settings by bgID, users by LoginID,
    // the department tree by PID, dictionaries by ID.
    QVERIFY(indexedColumns(*m_db, u"xt_Bgsz"_s).contains(u"bgid"_s));
    QVERIFY(indexedColumns(*m_db, u"xt_Czry"_s).contains(u"loginid"_s));
    QVERIFY(indexedColumns(*m_db, u"dm_bmxx"_s).contains(u"pid"_s));
    QVERIFY(indexedColumns(*m_db, u"dm_Mz"_s).contains(u"id"_s));
}

void tst_Schema::defaultsKeysAndCase()
{
    // The rows inserted here stay in the database, so the next test needs a new one.
    m_dirty = true;
    Database& db = *m_db;
    // A row written without its flags reads them as false; numbers with a default read it.
    QVERIFY(db.exec(u"insert into rs_Shgx (Yggh, Qsxm) values ('abc', 'x')"_s));
    QCOMPARE(count(db, u"select LzFlag from rs_Shgx where Yggh='abc'"_s), 0);
    QCOMPARE(count(db, u"select BmID from rs_Shgx where Yggh='abc'"_s), 0);
    QVERIFY(db.exec(u"insert into kq_Kqhz (Yggh, Ssyf) values ('1', '2024-05')"_s));
    QCOMPARE(db.scalar(u"select Kq60 from kq_Kqhz"_s)->toDouble(), 0.0);
    QCOMPARE(count(db, u"select Sd from kq_Kqhz"_s), 0);
    QVERIFY(db.exec(u"insert into rs_Ygxx (Yggh) values ('001')"_s));
    QCOMPARE(count(db, u"select BmID from rs_Ygxx where Yggh='001'"_s), 0);
    // Nl declares no default, so a row written without it reads null rather than 0.
    QVERIFY(db.scalar(u"select Nl from rs_Ygxx where Yggh='001'"_s)->isNull());
    QVERIFY(db.exec(u"insert into kq_Kqxm (Xmxh, Kqxm) values (1, 'a')"_s));
    // Sfxs defaults to 1 and Xskd to 70, as the definition of kq_Kqxm declares.
    QCOMPARE(count(db, u"select Sfxs from kq_Kqxm"_s), 1);
    QCOMPARE(count(db, u"select Xskd from kq_Kqxm"_s), 70);

    // Names and text compare without regard to case.
    QCOMPARE(count(db, u"select count(*) from Rs_ygxx"_s),
             count(db, u"select count(*) from rs_Ygxx"_s));
    // 'ABC' finds the row written as 'abc' above, because both names and text compare without
    // case.
    QCOMPARE(count(db, u"select count(*) from RS_SHGX where YGGH='ABC'"_s), 1);
    QCOMPARE(count(db, u"select count(*) from rs_Shgx where Yggh like 'AB%'"_s), 1);
    QVERIFY(db.exec(u"insert into rs_Shgx (Yggh, Qsxm) values ('ABD', 'y')"_s));
    // Under a binary comparison 'abc' (a = 97) sorts after 'ABD' (A = 65), so 'abc' would come
    // first in descending order. Without case, 'abd' is greater than 'abc', and 'ABD' comes first.
    QCOMPARE(db.scalar(u"select Yggh from rs_Shgx order by Yggh desc"_s)->toString(), u"ABD"_s);
    // Long text too.
    QVERIFY(db.exec(u"update rs_Shgx set eNote = 'CV' where Yggh = 'abc'"_s));
    QCOMPARE(count(db, u"select count(*) from rs_Shgx where eNote = 'cv'"_s), 1);

    // A deleted row's key is never handed out again, not even the last one.
    for (const QString& t : {u"rs_Htxx"_s, u"dm_Mz"_s}) {
        const TableDef* def = schema::findTable(t);
        // A row is written with only the first declared column set to 'k', so the key comes from
        // the engine.
        QVERIFY(db.exec(u"insert into %1 (%2) values ('k')"_s.arg(t, def->columns.first().name)));
        const int last = count(db, u"select max(%1) from %2"_s.arg(def->key, t));
        QVERIFY(db.exec(u"delete from %1 where %2=%3"_s.arg(t, def->key).arg(last)));
        QVERIFY(db.exec(u"insert into %1 (%2) values ('k')"_s.arg(t, def->columns.first().name)));
        QVERIFY2(count(db, u"select max(%1) from %2"_s.arg(def->key, t)) > last, qPrintable(t));
    }
}

void tst_Schema::failedCreationLeavesNothing()
{
    // A separate connection, so the shared database is left as it was.
    Database db(u"schema-fail"_s);
    QVERIFY(db.create(test::newDatabase(u"f.db"_s), nullptr));
    // A table in the middle of the list is already there, with another layout.
    QVERIFY(db.exec(u"create table rs_Htxx (X integer)"_s));
    QString error;
    QVERIFY(!createDatabaseSchema(db, u"pwd"_s, &error));
    QVERIFY2(error.contains(u"rs_Htxx"_s, Qt::CaseInsensitive), qPrintable(error));
    QCOMPARE(lower(db.connection().tables()), QStringList{u"rs_htxx"_s});
    // The half-made file is not taken for a database of this program.
    QVERIFY(!checkSchema(db, &error));

    // Without the super user's password nothing is created either.
    QVERIFY(!createDatabaseSchema(db, QString(), &error));
    QCOMPARE(lower(db.connection().tables()), QStringList{u"rs_htxx"_s});
}

void tst_Schema::gridSettingsForEveryGridKey()
{
    // First the seed itself: every grid column names a column of the grid's table, and the set of
    // keys equals gridKeys.
    QSet<QString> seeded;
    for (const seed::Grid& g : seed::grids()) {
        seeded.insert(g.key);
        const TableDef* def = schema::findTable(g.table);
        QVERIFY2(def, qPrintable(g.key));
        for (const seed::GridColumn& c : g.columns)
            QVERIFY2(def->hasColumn(c.field), qPrintable(g.key + u": "_s + c.field));
    }
    QCOMPARE(seeded, QSet<QString>(gridKeys.cbegin(), gridKeys.cend()));

    // Then the rows the schema wrote into xt_Bgsz for each key, in ColOrder.
    for (const QString& key : gridKeys) {
        QSqlQuery q(m_db->connection());
        q.prepare(u"select ColOrder, ColField, ColShowName, ColShowFlag, ColWidth, isTitleButton "
                  "from xt_Bgsz where bgID=? order by ColOrder"_s);
        q.addBindValue(key);
        QVERIFY(q.exec());
        const seed::Grid* grid = nullptr;
        for (const seed::Grid& g : seed::grids()) {
            if (g.key == key)
                grid = &g;
        }
        QVERIFY(grid);
        const TableDef* def = schema::findTable(grid->table);
        int rows = 0;
        int visible = 0;
        QSet<QString> fields;
        while (q.next()) {
            ++rows;
            // ColOrder must run 1, 2, 3 … with no gap, because it is compared with the running row
            // count.
            QCOMPARE(q.value(0).toInt(), rows);
            const QString field = q.value(1).toString();
            QVERIFY2(def->hasColumn(field), qPrintable(key + u": "_s + field));
            // A field listed twice under different case counts as a duplicate.
            QVERIFY2(!fields.contains(field.toLower()), qPrintable(key + u": "_s + field));
            fields.insert(field.toLower());
            QVERIFY(!q.value(2).toString().isEmpty());
            QVERIFY(q.value(4).toInt() > 0);
            // ColShowFlag is summed as 0 or 1, so visible is the number of shown columns.
            visible += q.value(3).toInt();
            QVERIFY(q.value(5).toInt() == 0 || q.value(5).toInt() == 1);
        }
        QVERIFY2(rows >= 5, qPrintable(key));
        QVERIFY2(visible >= 4, qPrintable(key));
    }
    // The loader's own statement finds the visible columns ("ColShowFlag=true").
    QVERIFY(count(*m_db, u"select count(*) from xt_Bgsz where bgID='FRMSHGX_GRDSHGX' and "
                         "ColShowFlag=true"_s) > 0);
}

void tst_Schema::initialRows()
{
    Database& db = *m_db;
    // Exactly one user row, the super user.
    QCOMPARE(count(db, u"select count(*) from xt_Czry"_s), 1);
    // 'SA' here and 'sa' below select the same row. The password is stored exactly as fresh()
    // passed it.
    QCOMPARE(db.scalar(u"select LoginPwd from xt_Czry where LoginID='SA'"_s)->toString(),
             u"0123456789ABCDEF0123456789ABCDEF"_s);
    const QString rights =
        db.scalar(u"select LoginRights from xt_Czry where LoginID='sa'"_s)->toString();
    // 42 rights of four characters each, "N01," through "N42,", give 168.
    QCOMPARE(rights.size(), 42 * 4);
    QVERIFY(rights.startsWith(u"N01,N02,"_s) && rights.endsWith(u"N41,N42,"_s));

    // One numbering row, with its counter at 0 and a positive number length.
    QCOMPARE(count(db, u"select count(*) from rs_AutoID"_s), 1);
    QCOMPARE(count(db, u"select id from rs_AutoID"_s), 0);
    QVERIFY(count(db, u"select bh_len from rs_AutoID"_s) > 0);

    const int tips = count(db, u"select count(*) from xt_Tips"_s);
    // A range rather than an exact count, so the seeded tips can change within these bounds.
    QVERIFY(tips >= 8 && tips <= 12);
    QCOMPARE(count(db, u"select count(*) from xt_Tips where ID='1'"_s), 1);

    // The import mapping names real employee columns, at most 60 of them.
    QSqlQuery q(db.connection());
    // The lowercase bgID 'rs_ygxx' finds the mapping only because text compares without case.
    QVERIFY(q.exec(u"select Xh, ColField, ColName from xt_Sjdr where bgID='rs_ygxx'"_s));
    int mapped = 0;
    while (q.next()) {
        ++mapped;
        // Xh numbers the mapping rows 1, 2, 3 … with no gap.
        QCOMPARE(q.value(0).toInt(), mapped);
        QVERIFY2(schema::findTable(u"rs_Ygxx")->hasColumn(q.value(1).toString()),
                 qPrintable(q.value(1).toString()));
        QVERIFY(!q.value(2).toString().isEmpty());
    }
    QVERIFY(mapped >= 30 && mapped <= 60);

    for (const QString& d : schema::dictionaryTables())
        QVERIFY2(count(db, u"select count(*) from "_s + d) >= 4, qPrintable(d));
    QCOMPARE(count(db, u"select count(*) from dm_Mz"_s), 56);
    // A distinct count equal to the row count shows that no ID is seeded twice.
    QCOMPARE(count(db, u"select count(distinct ID) from dm_Mz"_s), 56);
    QCOMPARE(count(db, u"select count(*) from dm_Xl where ID in ('博士','本科','初中及以下')"_s),
             3);
    QCOMPARE(
        count(db, u"select count(*) from dm_Zzmm where ID in ('中共党员','共青团员','群众')"_s), 3);
    QCOMPARE(count(db, u"select count(*) from dm_Zgzt where ID='在职'"_s), 1);
    // Only the two named values may appear in these period columns.
    QVERIFY(count(db, u"select count(*) from dm_Zzlx where Zzywqx not in ('有期限','无期限')"_s) ==
            0);
    QVERIFY(count(db, u"select count(*) from dm_Htlx where Lxsx not in ('有期限','无期限')"_s) ==
            0);
    // Rewards positive, penalties negative.
    QCOMPARE(count(db, u"select count(*) from dm_Jcxm where (Jclx='奖励' and Jcje<0) or "
                       "(Jclx='惩罚' and Jcje>0)"_s),
             0);
    QCOMPARE(count(db, u"select count(*) from dm_Bxxs"_s), 1);
    QCOMPARE(count(db, u"select count(*) from dm_bmxx"_s), 0); // the office builds its own tree
    // The company details table starts empty.
    QCOMPARE(count(db, u"select count(*) from xt_Sydw"_s), 0);
}

void tst_Schema::checkAndUpgrade()
{
    // The tables are dropped and rebuilt below, so the next test needs a new database.
    m_dirty = true;
    Database& db = *m_db;
    QString error;
    // On a new file the check passes, the version is current, and an upgrade changes nothing but
    // still succeeds.
    QVERIFY2(checkSchema(db, &error), qPrintable(error));
    QCOMPARE(databaseSchemaVersion(db), schema::currentVersion());
    QVERIFY2(upgradeSchema(db, &error), qPrintable(error));

    // An older file: a table lost columns and an index, another table and a grid key are missing.
    QVERIFY(db.exec(u"drop table rs_Khxx"_s));
    // The reduced rs_Khxx is built with the engine's own key and text syntax, so this step runs on
    // either dialect.
    const Engine& engine = db.engine();
    QVERIFY(test::execEngine(
        db, u"create table rs_Khxx (%1, Yggh %2)"_s.arg(engine.keyColumn(u"RowKey"_s),
                                                        engine.columnType(ColumnType::Text))));
    // This row must survive the upgrade and read LzFlag as false from the added column's default.
    QVERIFY(db.exec(u"insert into rs_Khxx (Yggh) values ('007')"_s));
    QVERIFY(db.exec(u"drop table xt_Tips"_s));
    QVERIFY(db.exec(u"delete from xt_Bgsz where bgID='frmKqjl_grdKqjl'"_s));
    // An index added to the schema since, at the same version.
    QVERIFY(
        db.exec(u"drop index "_s + schema::indexName(*schema::findTable(u"rs_Ygxx"), u"Csrq"_s)));
    QVERIFY(!indexedColumns(db, u"rs_Ygxx"_s).contains(u"csrq"_s));
    // Counted after the frmKqjl_grdKqjl rows were deleted, so a larger count after the upgrade
    // shows they were written back.
    const int otherGrids = count(db, u"select count(*) from xt_Bgsz"_s);

    // At the same version the upgrade still adds missing columns, tables, indexes and grid rows.
    QVERIFY2(upgradeSchema(db, &error), qPrintable(error));
    QCOMPARE(databaseSchemaVersion(db), schema::currentVersion());
    const TableDef* khxx = schema::findTable(u"rs_Khxx");
    const QStringList khxxColumns = lower(db.columnsOf(u"rs_Khxx"_s));
    for (const QString& c : khxx->columnNames())
        QVERIFY2(khxxColumns.contains(c.toLower()), qPrintable(c));
    QVERIFY(indexedColumns(db, u"rs_Khxx"_s).contains(u"lzflag"_s));
    QVERIFY(indexedColumns(db, u"rs_Ygxx"_s).contains(u"csrq"_s));
    QCOMPARE(count(db, u"select count(*) from rs_Khxx where Yggh='007' and LzFlag=False"_s), 1);
    // xt_Tips was dropped, so it is recreated and seeded with every tip.
    QCOMPARE(count(db, u"select count(*) from xt_Tips"_s), int(seed::tips().size()));
    QVERIFY(count(db, u"select count(*) from xt_Bgsz where bgID='frmKqjl_grdKqjl'"_s) > 0);
    QVERIFY(count(db, u"select count(*) from xt_Bgsz"_s) > otherGrids);
    // A grid key the user already has is left alone.
    QCOMPARE(count(db, u"select count(*) from dm_Mz"_s), 56);

    // A version 1 file compared long text with regard to case: the upgrade rebuilds the table
    // with its rows, indexes and unused keys.
    QVERIFY(db.exec(u"drop table rs_Lzxx"_s));
    // rs_Lzxx is rebuilt from its own create statements, but with Lzyy and eNote declared plain
    // TEXT instead of the long-text type. Those two columns then compare with case, as a version 1
    // file did.
    for (QString sql : schema::createStatements(*schema::findTable(u"rs_Lzxx"), db.dialect())) {
        for (const QString& memo : {u"Lzyy"_s, u"eNote"_s})
            sql.replace(memo + u' ' + engine.columnType(ColumnType::LongText), memo + u" TEXT"_s);
        QVERIFY2(test::execEngine(db, sql), qPrintable(sql));
    }
    QVERIFY(db.exec(u"insert into rs_Lzxx (Yggh, Lzyy) values ('007', 'CV')"_s));
    QVERIFY(db.exec(u"insert into rs_Lzxx (Yggh) values ('008')"_s));
    // kept is 007's key. deleted is 008's key, which is removed next and so becomes an unused key
    // the rebuild must not hand out again.
    const int kept = count(db, u"select LzID from rs_Lzxx where Yggh = '007'"_s);
    const int deleted = count(db, u"select LzID from rs_Lzxx where Yggh = '008'"_s);
    QVERIFY(db.exec(u"delete from rs_Lzxx where Yggh = '008'"_s));
    // Before the upgrade 'cv' does not match 'CV', which shows the column compares with case.
    QCOMPARE(count(db, u"select count(*) from rs_Lzxx where Lzyy = 'cv'"_s), 0);
    QVERIFY(db.exec(u"update xt_Version set Version = 1"_s));
    QVERIFY2(upgradeSchema(db, &error), qPrintable(error));
    QCOMPARE(databaseSchemaVersion(db), schema::currentVersion());
    // After the upgrade 'cv' matches, and the row keeps its key.
    QCOMPARE(count(db, u"select LzID from rs_Lzxx where Lzyy = 'cv'"_s), kept);
    QVERIFY(indexedColumns(db, u"rs_Lzxx"_s).contains(u"yggh"_s));
    QVERIFY(db.exec(u"insert into rs_Lzxx (Yggh) values ('009')"_s));
    // A new row gets a key above the deleted one, so the rebuilt table kept its key counter.
    QVERIFY(count(db, u"select LzID from rs_Lzxx where Yggh = '009'"_s) > deleted);
    // The rebuild leaves no work table named after the old version.
    QVERIFY(!db.tableExists(u"rs_Lzxx_v1"_s));

    // A version 2 file found attendance rows by month alone: the upgrade indexes them by month
    // and employee and drops what the new indexes replace.
    QVERIFY(db.exec(u"drop index ix_kq_Kqhz_Ssyf_Yggh"_s));
    QVERIFY(db.exec(u"create index ix_kq_Kqhz_Ssyf on kq_Kqhz (Ssyf)"_s));
    QVERIFY(db.exec(u"create index ix_kq_Kqjl_Ssyf_Kqxm_Yggh on kq_Kqjl (Ssyf, Kqxm, Yggh)"_s));
    QVERIFY(db.exec(u"update xt_Version set Version = 2"_s));
    QVERIFY2(upgradeSchema(db, &error), qPrintable(error));
    QCOMPARE(databaseSchemaVersion(db), schema::currentVersion());
    QSet<QString> indexes;
    QSqlQuery names(db.connection());
    // The engine supplies its own query for index names, and the names are lowered before
    // comparing.
    QVERIFY(names.exec(db.engine().indexNamesQuery()));
    while (names.next())
        indexes.insert(names.value(0).toString().toLower());
    QVERIFY(indexes.contains(u"ix_kq_kqhz_ssyf_yggh"_s));
    QVERIFY(!indexes.contains(u"ix_kq_kqhz_ssyf"_s));
    QVERIFY(!indexes.contains(u"ix_kq_kqjl_ssyf_kqxm_yggh"_s));

    // A file from a newer program is refused, and so is a file of some other program.
    QVERIFY(db.exec(u"update xt_Version set Version=%1"_s.arg(schema::currentVersion() + 1)));
    QVERIFY(!checkSchema(db, &error));
    QVERIFY(!upgradeSchema(db, &error));
    // The refusal names the version found in the file.
    QVERIFY2(error.contains(QString::number(schema::currentVersion() + 1)), qPrintable(error));

    // A database holding only an unrelated rs_Ygxx: both check and upgrade refuse it, and the
    // upgrade creates nothing beside that table.
    Database other(u"schema-other"_s);
    QVERIFY(other.create(test::newDatabase(u"other.db"_s), nullptr));
    QVERIFY(other.exec(u"create table rs_Ygxx (Yggh text)"_s));
    QVERIFY(!checkSchema(other, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!upgradeSchema(other, &error));
    QCOMPARE(lower(other.connection().tables()), QStringList{u"rs_ygxx"_s});
}

void tst_Schema::postgresStatements()
{
    // The statements are only generated as text, so the PostgreSQL form is checked without a
    // server.
    const QStringList sql =
        schema::createStatements(*schema::findTable(u"rs_Lzxx"), Dialect::PostgreSQL);
    const QString& create = sql.first();
    // The key is an identity column. Yggh and eNote use CITEXT so they compare without case. BmID
    // is BIGINT with default 0, and JcHT is a non-null boolean defaulting to false.
    QVERIFY2(create.startsWith(u"CREATE TABLE rs_Lzxx (LzID INTEGER GENERATED BY DEFAULT AS "
                               "IDENTITY PRIMARY KEY, "_s),
             qPrintable(create));
    QVERIFY(create.contains(u"Yggh CITEXT"_s));
    QVERIFY(create.contains(u"BmID BIGINT DEFAULT 0"_s));
    QVERIFY(create.contains(u"Lzrq DATE"_s));
    QVERIFY(create.contains(u"eNote CITEXT"_s));
    QVERIFY(create.contains(u"JcHT BOOLEAN NOT NULL DEFAULT false"_s));
    // The Yggh index comes in the same list as the table's create statement.
    QVERIFY(sql.contains(u"CREATE INDEX ix_rs_Lzxx_Yggh ON rs_Lzxx (Yggh)"_s));
    const QString sqlite =
        schema::createStatements(*schema::findTable(u"rs_Lzxx"), Dialect::SQLite).first();
    // In SQLite the same table uses AUTOINCREMENT, which keeps deleted keys unused. Text is given
    // NOCASE collation, and booleans are integers defaulting to 0.
    QVERIFY(sqlite.contains(u"LzID INTEGER PRIMARY KEY AUTOINCREMENT"_s));
    QVERIFY(sqlite.contains(u"Yggh TEXT COLLATE NOCASE"_s));
    QVERIFY(sqlite.contains(u"JcHT INTEGER NOT NULL DEFAULT 0"_s));
}

QTEST_GUILESS_MAIN(tst_Schema)
#include "tst_Schema.moc"
