/*
 * Checks BulkInsert, which is opened on a table and column list, given each row through add, and
 * then finished, all inside a Transaction the caller holds. init gives each test a fresh temporary
 * home and a new database with the program's schema. Files are numbered through m_made so no two
 * share a name, and cleanup drops the database before the home. One test reads back values that a
 * stream's marks could corrupt. The other makes one row fail and checks the report and the
 * rollback.
 */
#include "TestSupport.h"

#include "core/db/BulkInsert.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QSqlQuery>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// Rows appended in bulk (imports, copies, migrations, demo data): on a server they travel as
// one stream of text, so what a value holds must never be read as the stream's own marks.
class tst_BulkInsert : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void valuesComeBackExactly();
    void aRefusedRowIsNamedAndTheRollbackLeavesNothing();

private:
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
    int m_made = 0;
};

void tst_BulkInsert::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"bulk"_s);
    QString error;
    QVERIFY2(m_db->create(test::newDatabase(u"bulk%1.db"_s.arg(++m_made)), &error),
             qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_BulkInsert::cleanup()
{
    m_db.reset();
    m_home.reset();
}

void tst_BulkInsert::valuesComeBackExactly()
{
    // Text a stream could take for its separators, escapes or end; NULL beside empty text.
    const QStringList texts = {
        u"tab\there"_s,
        u"line\nbreak"_s,
        u"cr\r\nlf"_s,
        u"back\\slash"_s,
        u"\\N"_s,
        u"\\."_s,
        u"ends in \\"_s,
        u"quote ' and \" both"_s,
        u"中文，全角；《书名》"_s,
        u"😀 beyond the BMP"_s,
        u""_s,
        u"  spaces kept  "_s,
    };
    // The explicit length keeps the bytes after the leading zero, which the plain constructor
    // would drop.
    const QByteArray picture("\x00\x09\x0a\x5c\xff tail", 10);
    QString error;
    {
        Transaction tx(*m_db);
        const auto insert = BulkInsert::open(
            *m_db, u"rs_Ygxx"_s, {u"yggh"_s, u"Ygxm"_s, u"Jl"_s, u"Csrq"_s, u"Nl"_s, u"Photo"_s},
            &error);
        QVERIFY2(insert, qPrintable(error));
        for (int i = 0; i < texts.size(); ++i) {
            // Keys are zero-padded to three digits, so 0 gives "000" and 11 gives "011". Ordering
            // by Yggh therefore returns the rows as added, with "999" last. Nl runs from -5 to 6.
            QVERIFY2(insert->add({u"%1"_s.arg(i, 3, 10, QLatin1Char('0')), texts.at(i), texts.at(i),
                                  QDate(1990, 1, 1).addDays(i), i - 5,
                                  i == 0 ? QVariant(picture) : QVariant()},
                                 &error),
                     qPrintable(error));
        }
        // Every value empty: NULL stays NULL.
        QVERIFY(insert->add({u"999"_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
                            &error));
        QVERIFY2(insert->finish(&error), qPrintable(error));
        // count() is every row added: 12 texts plus the empty row makes 13.
        QCOMPARE(insert->count(), texts.size() + 1);
        QVERIFY(tx.commit(&error));
    }
    QSqlQuery q(m_db->connection());
    QVERIFY(q.exec(u"select Yggh, Ygxm, Jl, Csrq, Nl, Photo from rs_Ygxx order by Yggh"_s));
    for (int i = 0; i < texts.size(); ++i) {
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toString(), texts.at(i));
        // Empty text must come back as empty text, not NULL.
        QVERIFY2(!q.value(1).isNull(), qPrintable(texts.at(i)));
        QCOMPARE(q.value(2).toString(), texts.at(i));
        QCOMPARE(q.value(3).toDate(), QDate(1990, 1, 1).addDays(i));
        QCOMPARE(q.value(4).toInt(), i - 5);
        QCOMPARE(q.value(5).toByteArray(), i == 0 ? picture : QByteArray());
    }
    QVERIFY(q.next());
    for (int c = 1; c < 6; ++c)
        QVERIFY2(q.value(c).isNull(), qPrintable(QString::number(c)));
}

void tst_BulkInsert::aRefusedRowIsNamedAndTheRollbackLeavesNothing()
{
    // Enough rows for a server to get them in several sends; the refused one far into them.
    QString error;
    // The database is set to refuse an insert into rs_Shgx whose Qsxm is 'bad'.
    QVERIFY2(test::refuseWrites(*m_db, u"insert"_s, u"rs_Shgx"_s, &error, u"new.Qsxm = 'bad'"_s),
             qPrintable(error));
    const QString filler(200, u'填');
    {
        Transaction tx(*m_db);
        const auto insert = BulkInsert::open(
            *m_db, u"rs_Shgx"_s, {u"Yggh"_s, u"Qsxm"_s, u"eNote"_s, u"LzFlag"_s}, &error);
        QVERIFY2(insert, qPrintable(error));
        bool ok = true;
        // The loop stops at the first failed add, and finish runs only if every add passed.
        // Whichever step fails, the error must name the table and failedRow must be the loop index
        // 4321.
        for (int i = 0; i < 6000 && ok; ++i)
            ok = insert->add({u"001"_s, i == 4321 ? u"bad"_s : u"ok"_s, filler, i % 2}, &error);
        if (ok)
            ok = insert->finish(&error);
        QVERIFY(!ok);
        QVERIFY2(error.contains(u"refused by rs_Shgx"_s), qPrintable(error));
        QCOMPARE(insert->failedRow(), 4321);
    }
    // value_or(-1) makes a failed count read -1 rather than 0. The Transaction left without commit
    // has rolled back.
    QCOMPARE(m_db->scalar(u"select count(*) from rs_Shgx"_s).value_or(-1).toInt(), 0);
    QVERIFY(!m_db->inTransaction());
}

QTEST_GUILESS_MAIN(tst_BulkInsert)
#include "tst_BulkInsert.moc"
