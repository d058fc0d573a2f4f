#include "TestSupport.h"

#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

using namespace hrm;

// Every statement the program issues, as written in the Access dialect, runs on a new database:
// the schema has every table and column they name and the translation understands them.
class tst_Statements : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { dmHRM().close(); }
    void runs_data();
    void runs();

private:
    test::TempHome m_home;
};

void tst_Statements::initTestCase()
{
    QString error;
    QVERIFY2(dmHRM().create(test::newDatabase(QStringLiteral("database/DidED.db")),
                            QStringLiteral("pw"), &error),
             qPrintable(error));
}

void tst_Statements::runs_data()
{
    QTest::addColumn<QString>("statement");
    QFile f(QStringLiteral(HRM_TEST_FIXTURES "/jet-statements.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    int n = 0;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QTest::newRow(qPrintable(QString::number(++n) + u' ' + line.left(60))) << line;
    }
}

void tst_Statements::runs()
{
    QFETCH(QString, statement);
    static const QRegularExpression param(QStringLiteral(":(\\w+)"));
    Dataset ds(dmHRM().conn);
    ds.setSql(statement);
    auto it = param.globalMatch(statement);
    // A value each parameter's column takes on every engine: days, flags, numbers, text.
    static const QRegularExpression number(QStringLiteral("(ID|id|xh)$"));
    while (it.hasNext()) {
        const QString name = it.next().captured(1);
        QVariant value = QStringLiteral("2006-11-26");
        if (name.contains(QStringLiteral("Day")))
            value = QDate(2006, 11, 26);
        else if (name == QStringLiteral("_LzFlag") || name == QStringLiteral("_Sd"))
            value = false;
        else if (number.match(name).hasMatch() && name != QStringLiteral("_bgID") &&
                 name != QStringLiteral("_LoginID"))
            value = 1;
        ds.bind(name, value);
    }
    Transaction t(dmHRM().conn); // rolled back: every statement sees the new database
    QVERIFY2(ds.exec(), qPrintable(ds.lastError()));
}

QTEST_GUILESS_MAIN(tst_Statements)
#include "tst_Statements.moc"
