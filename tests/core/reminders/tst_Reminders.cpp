/*
 * Checks the ten daily reminder counts, the rows behind them, their text lines and print titles
 * against one database built in initTestCase. Its employees, certificates and contracts sit around
 * 29 February and 1 March, so leap-year and anniversary rules show up in the numbers. Each check
 * compares with countReminders, so the detail grid, the hrmctl reminders command and the counts
 * must agree. The dmHRM() connection is shared by every function and closed in cleanupTestCase
 * before the temporary home is removed.
 */
#include "TestSupport.h"

#include "core/db/Dataset.h"
#include "core/db/SchemaSetup.h"
#include "core/db/TdmHRM.h"
#include "core/reminders/Reminders.h"

#include <QProcess>
#include <QtTest>

using namespace hrm;

// ReminderCounts must be a registered metatype to serve as a data column in counts_data.
Q_DECLARE_METATYPE(hrm::ReminderCounts)

class tst_Reminders : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void counts_data();
    void counts();
    void rowsMatchCounts();
    void lineTexts();
    void countingLeavesOtherDatasetsAlone();
    void printTitle_data();
    void printTitle();
    void hrmctlPrintsTheListLines();

private:
    // Holds the database file; it is reset only after the connection is closed.
    std::unique_ptr<test::TempHome> m_home;
};

// Employees, certificates and contracts around 29 February 2024 and 1 March 2023/2024.
void tst_Reminders::initTestCase()
{
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(QStringLiteral("database/DidED.db")),
                            QStringLiteral("pw"), &error),
             qPrintable(error));
    Database& db = dmHRM().conn;
    const char* employees[][4] = {
        // Yggh, Csrq (birth), Rzrq (joining), Zzrq (confirmation)
        {"E1", "1992-02-29", "2020-02-29", "2024-02-29"},
        {"E2", "1985-02-10", "2024-02-29", "2024-02-10"}, // joined in 2024 itself
        {"E3", "1970-03-01", "2023-03-01", "2023-02-28"},
        {"E4", nullptr, nullptr, nullptr},
        {"E5", "", "", ""}, // empty text from an old import (a file that kept dates as text)
    };
    // A null pointer becomes a null value. Empty text is kept as empty text, except when
    // test::onServer() is true, where it is also stored as null.
    auto v = [](const char* s) {
        return s && !(test::onServer() && !*s) ? QVariant(QString::fromUtf8(s)) : QVariant();
    };
    // On failure the database's reason is logged before false is returned, so a failing QVERIFY
    // has its cause in the output.
    auto insert = [&](const char* sql, const QVariantMap& params) {
        QString why;
        const bool ok = db.exec(QString::fromUtf8(sql), params, &why);
        if (!ok)
            qWarning() << why;
        return ok;
    };
    for (const auto& e : employees) {
        const QVariantMap params{{"y", v(e[0])}, {"c", v(e[1])}, {"r", v(e[2])}, {"z", v(e[3])}};
        QVERIFY(
            insert("insert into rs_Ygxx (Yggh, Csrq, Rzrq, Zzrq) values (:y, :c, :r, :z)", params));
    }
    const char* certificates[][3] = {
        // Yggh, dqrq (expiry), LzFlag
        {"E1", "2024-02-29", "0"}, {"E1", "2024-02-05", "0"}, // one employee, two certificates
        {"E3", "2024-02-29", "1"},                            // employee has left
        {"E2", "2023-02-28", "0"}, {"E2", nullptr, "0"},
    };
    for (const auto& c : certificates) {
        // The flag column gets a bool: true only for "1", which marks an employee who has left.
        const QVariantMap params{{"y", v(c[0])}, {"d", v(c[1])}, {"f", QByteArray(c[2]) == "1"}};
        QVERIFY(insert("insert into rs_Zzxx (Yggh, dqrq, LzFlag) values (:y, :d, :f)", params));
    }
    // E3 has a contract of someone who left on 29 February and a current one on 1 March; E1's date
    // is empty text.
    const char* contracts[][3] = {
        {"E2", "2024-02-29", "0"},
        {"E3", "2024-02-29", "1"},
        {"E3", "2024-03-01", "0"},
        {"E1", "", "0"},
    };
    for (const auto& c : contracts) {
        const QVariantMap params{{"y", v(c[0])}, {"d", v(c[1])}, {"f", QByteArray(c[2]) == "1"}};
        QVERIFY(insert("insert into rs_Htxx (Yggh, Dqrq, LzFlag) values (:y, :d, :f)", params));
    }
}

void tst_Reminders::cleanupTestCase()
{
    dmHRM().close();
    m_home.reset();
}

void tst_Reminders::counts_data()
{
    QTest::addColumn<QDate>("day");
    // Indices follow the category order below. For 29 February 2024: birthdays E1 today, E1 and E2
    // this month. Seniority: only E1, since E2 joined that very day. Certificates: E1's expiring
    // today, plus its 5 February one for the month; E3 has left and E2's is from 2023.
    // Confirmation: E1 today, plus E2 for the month. Contracts: E2 only, as E3 has left. That
    // gives 1,2,1,1,1,2,1,2,1,1.
    QTest::addColumn<ReminderCounts>("expected");
    // Categories: birthday day/month, seniority day/month, certificates day/month,
    // confirmation day/month, contracts day/month.
    QTest::newRow("29 Feb of a leap year")
        << QDate(2024, 2, 29) << ReminderCounts{1, 2, 1, 1, 1, 2, 1, 2, 1, 1};
    // The 29 February birthday and joining day do not fall on the 28th of a common year; the
    // certificate of 2023 counts only in 2023.
    QTest::newRow("28 Feb of a common year")
        << QDate(2023, 2, 28) << ReminderCounts{0, 2, 0, 1, 1, 1, 1, 1, 0, 0};
    // E3 joined on 1 March 2023: no seniority on that very day, one a year later.
    QTest::newRow("joining day itself")
        << QDate(2023, 3, 1) << ReminderCounts{1, 1, 0, 0, 0, 0, 0, 0, 0, 0};
    // On 1 March 2024 only E3 is due: birthday, first seniority anniversary and the contract
    // ending that day; each counts for the day and the month.
    QTest::newRow("a year after joining")
        << QDate(2024, 3, 1) << ReminderCounts{1, 1, 1, 1, 0, 0, 0, 0, 1, 1};
    // A default-constructed ReminderCounts is all zeros.
    QTest::newRow("nothing due") << QDate(2024, 7, 15) << ReminderCounts{};
}

void tst_Reminders::counts()
{
    QFETCH(QDate, day);
    QFETCH(ReminderCounts, expected);
    // Starts at zero, so a call that fails without writing leaves nothing misleading behind.
    ReminderCounts counts{};
    QString error;
    QVERIFY2(countReminders(dmHRM().conn, day, &counts, &error), qPrintable(error));
    // Each category is compared separately so a mismatch names its index and both numbers.
    for (int i = 0; i < reminderCategoryCount; ++i)
        QVERIFY2(counts[std::size_t(i)] == expected[std::size_t(i)],
                 qPrintable(QStringLiteral("category %1: %2 instead of %3")
                                .arg(i)
                                .arg(counts[std::size_t(i)])
                                .arg(expected[std::size_t(i)])));
}

// The detail grid lists exactly the rows a count counts.
void tst_Reminders::rowsMatchCounts()
{
    for (const QDate& day : {QDate(2024, 2, 29), QDate(2023, 2, 28), QDate(2024, 3, 1)}) {
        ReminderCounts counts{};
        QVERIFY(countReminders(dmHRM().conn, day, &counts, nullptr));
        for (int i = 0; i < reminderCategoryCount; ++i) {
            // A fresh Dataset per category, so rows from one query cannot be counted for another.
            Dataset ds(dmHRM().conn);
            QVERIFY2(openReminderRows(ds, i, day), qPrintable(ds.lastError()));
            int rows = 0;
            while (ds.next())
                ++rows;
            QCOMPARE(rows, counts[std::size_t(i)]);
            // Every column the grid shows is a column of the result.
            for (const ReminderColumn& c : reminderColumns(i))
                QVERIFY2(ds.record().indexOf(c.field) >= 0, qPrintable(c.field));
        }
    }
    // Index 10 is past the ten categories, and the query text for it comes back empty.
    QVERIFY(reminderRowsQuery(10, QDate(2024, 1, 1)).sql.isEmpty());
}

void tst_Reminders::lineTexts()
{
    // Every count is different, so a count placed on the wrong line shows up; the lines follow the
    // category order.
    const QStringList lines = reminderLines({3, 0, 1, 2, 4, 5, 6, 7, 8, 12});
    const QStringList expected = {
        QStringLiteral("本日生日的同事有 3 人"),     QStringLiteral("本月生日的同事有 0 人"),
        QStringLiteral("本日工龄增长的同事有 1 人"), QStringLiteral("本月工龄增长的同事有 2 人"),
        QStringLiteral("本日到期证件有 4 件"),       QStringLiteral("本月到期证件有 5 件"),
        QStringLiteral("本日要转正的同事有 6 人"),   QStringLiteral("本月要转正的同事有 7 人"),
        QStringLiteral("本日合同到期的同事有 8 人"), QStringLiteral("本月合同到期的同事有 12 人"),
    };
    QCOMPARE(lines, expected);
}

// The main window keeps its own datasets open (the tips) while the reminders are counted.
void tst_Reminders::countingLeavesOtherDatasetsAlone()
{
    // This query stays open on the same connection, placed on E1 while the reminders are counted.
    Dataset held(dmHRM().conn);
    held.setSql(QStringLiteral("select Yggh from rs_Ygxx order by Yggh"));
    QVERIFY(held.open());
    QVERIFY(held.next());
    QCOMPARE(held.value(QStringLiteral("Yggh")).toString(), QStringLiteral("E1"));
    QString error;
    // Ten lines, one per category; afterwards the held query must move on to E2, not restart or
    // fail.
    QCOMPARE(reminderListLines(dmHRM().conn, QDate(2024, 2, 29), &error).size(), 10);
    QVERIFY(held.next());
    QCOMPARE(held.value(QStringLiteral("Yggh")).toString(), QStringLiteral("E2"));
}

void tst_Reminders::printTitle_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("title");
    // With no selection (-1) the title is the one for today's birthdays. Day categories put the
    // zero-padded day into the title, while month categories leave it out.
    QTest::newRow("none") << -1 << QStringLiteral("2006年11月05日生日的同事");
    QTest::newRow("birthdays of the month") << 1 << QStringLiteral("2006年11月生日的同事");
    QTest::newRow("seniority today") << 2 << QStringLiteral("2006年11月05日工龄增加的同事");
    QTest::newRow("certificates of the month") << 5 << QStringLiteral("2006年11月证件到期的同事");
    QTest::newRow("contracts today") << 8 << QStringLiteral("2006年11月05日合同到期的同事");
}

void tst_Reminders::printTitle()
{
    QFETCH(int, selected);
    QFETCH(QString, title);
    QCOMPARE(reminderPrintTitle(selected, QDate(2006, 11, 5)), title);
}

void tst_Reminders::hrmctlPrintsTheListLines()
{
    // hrmctl gets the database path and a date in yyyy-MM-dd form. Its standard output must equal
    // reminderLines of the same counts joined by newlines, with a final newline.
    QProcess p;
    p.start(QStringLiteral(HRM_HRMCTL),
            {QStringLiteral("--home"), m_home->path(), QStringLiteral("--database"), dmHRM().path(),
             QStringLiteral("reminders"), QStringLiteral("2024-02-29")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    ReminderCounts counts{};
    QVERIFY(countReminders(dmHRM().conn, QDate(2024, 2, 29), &counts, nullptr));
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()),
             reminderLines(counts).join(u'\n') + u'\n');

    // The same process object is reused; a date not in yyyy-MM-dd form ends the tool with exit
    // code 2.
    p.start(QStringLiteral(HRM_HRMCTL),
            {QStringLiteral("--home"), m_home->path(), QStringLiteral("reminders"),
             QStringLiteral("29.02.2024")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 2);
}

QTEST_GUILESS_MAIN(tst_Reminders)
#include "tst_Reminders.moc"
