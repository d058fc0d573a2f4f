#include "TestSupport.h"

#include "core/archive/EmployeeImport.h"
#include "core/data/SaveResult.h"
#include "core/db/Database.h"
#include "core/db/TdmHRM.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// A server that goes away in the middle of a session: stopped as a restart stops it (sessions
// cut, their transactions rolled back) and started again. The test runs a server of its own, so
// that the other tests' server stays up.
class tst_PgReconnect : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void saveAfterRestartReconnects();
    void cutTransactionIsNotSaved();
    void cutImportWritesNothing();

private:
    bool server(const QString& action);
    int count(const QString& condition);

    std::unique_ptr<test::TempHome> m_home;
    QTemporaryDir m_state;
    QStringList m_notices;
};

namespace {
const QString reconnecting = u"与数据库服务器的连接已中断，正在重新连接…"_s;
}

bool tst_PgReconnect::server(const QString& action)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral(HRM_SOURCE_DIR "/tests/pg/pgserver"), {action, m_state.path()});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

int tst_PgReconnect::count(const QString& condition)
{
    const auto n = dmHRM().conn.scalar(u"select count(*) from rs_Ygxx where "_s + condition);
    return n ? n->toInt() : -1;
}

void tst_PgReconnect::initTestCase()
{
    if (!test::onServer())
        QSKIP("needs the PostgreSQL server programs");
    QVERIFY(m_state.isValid());
    QVERIFY(server(u"start"_s));
    qputenv("HRM_TEST_POSTGRES", m_state.filePath(u"server.url"_s).toLocal8Bit());
    m_home = std::make_unique<test::TempHome>();
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(u"r.db"_s), u"pw"_s, &error), qPrintable(error));
    Database::setConnectionNotice([this](const QString& text) { m_notices << text; });
}

void tst_PgReconnect::cleanupTestCase()
{
    Database::setConnectionNotice({});
    dmHRM().close();
    server(u"stop"_s);
}

// Between two saves: the next save finds the connection gone, says so, opens it again with
// what it holds in memory and saves.
void tst_PgReconnect::saveAfterRestartReconnects()
{
    Database& db = dmHRM().conn;
    const SaveResult first = saveRow(db, u"rs_Ygxx"_s, {}, {{u"Yggh"_s, u"S1"_s}}, {});
    QVERIFY2(first.written(), qPrintable(first.message));

    QVERIFY(server(u"halt"_s));
    QVERIFY(server(u"resume"_s));
    m_notices.clear();
    const SaveResult second = saveRow(db, u"rs_Ygxx"_s, first.key,
                                      {{u"Yggh"_s, u"S1"_s}, {u"Ygxm"_s, u"乙"_s}}, first.row);
    QVERIFY2(second.written(), qPrintable(second.message));
    QCOMPARE(m_notices, QStringList({reconnecting, u"已重新连接数据库服务器"_s}));
    QCOMPARE(count(u"Yggh = 'S1' and Ygxm = '乙'"_s), 1);
}

// A transaction the restart cut fails whole, says it saved nothing, and is not repeated.
void tst_PgReconnect::cutTransactionIsNotSaved()
{
    Database& db = dmHRM().conn;
    QString error;
    {
        Transaction t(db);
        QVERIFY2(t.started(), qPrintable(t.error()));
        QVERIFY(db.exec(u"insert into rs_Ygxx (Yggh) values ('T1')"_s));
        QVERIFY(server(u"halt"_s));
        QVERIFY(server(u"resume"_s));
        QVERIFY(!db.exec(u"insert into rs_Ygxx (Yggh) values ('T2')"_s, {}, &error));
        QVERIFY2(error.contains(u"没有保存"_s), qPrintable(error));
        // Nothing more reaches the server in the cut transaction.
        QVERIFY(!db.exec(u"insert into rs_Ygxx (Yggh) values ('T3')"_s, {}, &error));
        QVERIFY(!t.commit(&error));
        QVERIFY2(error.contains(u"没有保存"_s), qPrintable(error));
    }
    QVERIFY(db.inTransaction() == false);
    QCOMPARE(count(u"Yggh like 'T%'"_s), 0);
}

// A long import cut by the server stopping wrote nothing; while the server is away the
// reconnection fails clearly, and once it is back the next save succeeds.
void tst_PgReconnect::cutImportWritesNothing()
{
    QByteArray csv = "员工工号,姓名\n";
    for (int i = 1; i <= 3000; ++i)
        csv += "I" + QByteArray::number(i) + ",x\n";
    const QString file = m_home->file(u"long.csv"_s);
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(csv) == csv.size());
    }
    Database& db = dmHRM().conn;
    EmployeeImport imp(db);
    QString error;
    QVERIFY2(imp.loadMapping(&error), qPrintable(error));
    QVERIFY2(imp.openFile(file, &error), qPrintable(error));

    m_notices.clear();
    bool halted = false;
    const ImportOutcome outcome = imp.run([&](int done, int) {
        if (done >= 512 && !halted)
            halted = server(u"halt"_s);
        return true;
    });
    QVERIFY(halted);
    QCOMPARE(outcome.status, ImportOutcome::Status::Failed);
    QVERIFY2(outcome.error.contains(u"连接已中断"_s), qPrintable(outcome.error));
    QCOMPARE(m_notices.value(0), reconnecting);
    QVERIFY2(m_notices.value(1).contains(u"都没有成功"_s), qPrintable(m_notices.join(u'\n')));
    QVERIFY(db.isOpen());

    QVERIFY(server(u"resume"_s));
    const SaveResult saved = saveRow(db, u"rs_Ygxx"_s, {}, {{u"Yggh"_s, u"after"_s}}, {});
    QVERIFY2(saved.written(), qPrintable(saved.message));
    QCOMPARE(count(u"Yggh like 'I%'"_s), 0);
    QCOMPARE(count(u"Yggh = 'after'"_s), 1);
}

int main(int argc, char* argv[])
{
    // A hang shows as a failure within two minutes, not as a run that never ends.
    qputenv("QTEST_FUNCTION_TIMEOUT", "120000");
    QCoreApplication app(argc, argv);
    tst_PgReconnect test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_PgReconnect.moc"
