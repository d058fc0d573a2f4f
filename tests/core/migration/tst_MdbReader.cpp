/*
 * Tests MdbReader against fixture files: it checks that tables, column types and row values come
 * out typed as expected, that a password-protected file and an empty file open, and that non-Jet,
 * cut-short or byte-damaged files are refused with a message and do not crash. The helpers build
 * fixture paths, collect one table's rows through the readRows callback, and read every table the
 * way a caller would. Damaged inputs are built from one valid fixture and written to a temporary
 * directory owned by the test object before each open.
 */
#include "core/migration/MdbReader.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace hrm::migration;
using namespace Qt::Literals::StringLiterals;

namespace {

QString fixture(const QString& name)
{
    // HRM_TEST_FIXTURES is a string-literal macro, joined at compile time with "/mdb/".
    return QStringLiteral(HRM_TEST_FIXTURES "/mdb/") + name;
}

// The sink returns true to keep reading. A failure is only logged, so the caller gets whatever
// rows arrived before it, possibly none.
QList<QVariantList> readAll(MdbReader& reader, const QString& table)
{
    QList<QVariantList> rows;
    QString error;
    const bool ok = reader.readRows(
        table,
        [&](const QVariantList& v) {
            rows.append(v);
            return true;
        },
        &error);
    if (!ok)
        qWarning() << error;
    return rows;
}

QByteArray fileBytes(const QString& name)
{
    QFile f(fixture(name));
    // A fixture that cannot be opened yields an empty array, which the damage test rejects before
    // flipping any bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads every row of every table; the outcome (ok or the message) is what a caller sees.
bool readEverything(const QString& path, QString* error)
{
    MdbReader r;
    // The same error pointer goes to open and to every readRows call, so the first failure's
    // message is what the caller sees.
    if (!r.open(path, error))
        return false;
    for (const SourceTable& t : r.tables()) {
        if (!r.readRows(
                t.name, [](const QVariantList&) { return true; }, error))
            return false;
    }
    return true;
}

} // namespace

class tst_MdbReader : public QObject
{
    Q_OBJECT
private slots:
    void typedValues();
    void passwordProtectedAndEmptyFiles();
    void refusesWhatIsNotAJetFile_data();
    void refusesWhatIsNotAJetFile();
    void damagedFilesAreRefusedOrReadWithoutCrash();

private:
    // Holds the files the refusal and damage tests write. The same paths are overwritten for each
    // data row and each round.
    QTemporaryDir m_dir;
};

void tst_MdbReader::typedValues()
{
    MdbReader r;
    QString error;
    // qPrintable(error) makes a failed open print the reader's message.
    QVERIFY2(r.open(fixture(u"jet4-types.mdb"_s), &error), qPrintable(error));
    QCOMPARE(r.jetVersion(), 4);
    QStringList names;
    for (const SourceTable& t : r.tables())
        names << t.name;
    QCOMPARE(names, (QStringList{u"Table1"_s, u"Table2"_s, u"Table3"_s, u"Table4"_s}));

    const SourceTable t1 = r.tables().first();
    QList<SourceType> types;
    for (const SourceColumn& c : t1.columns)
        types << c.type;
    // The nine columns of the first table map, in order, onto these SourceType values; several
    // distinct columns share Text and Integer.
    QCOMPARE(types,
             (QList<SourceType>{SourceType::Text, SourceType::Text, SourceType::Integer,
                                SourceType::Integer, SourceType::Integer, SourceType::Double,
                                SourceType::DateTime, SourceType::Currency, SourceType::Boolean}));
    const QList<QVariantList> rows = readAll(r, u"table1"_s); // names without regard to case
    QCOMPARE(rows.size(), 2);
    const QVariantList& a = rows.at(0);
    QCOMPARE(a.at(0), QVariant(u"abcdefg"_s));
    // Integer columns arrive as qint64, which is why later comparisons use qint64 literals.
    QCOMPARE(a.at(2).typeId(), QMetaType::LongLong);
    QCOMPARE(a.at(4), QVariant(qint64(333333333)));
    QCOMPARE(a.at(5).toDouble(), 444.555);
    // Date values come with a midnight time part.
    QCOMPARE(a.at(6).toDateTime(), QDateTime(QDate(1974, 9, 21), QTime(0, 0)));
    QCOMPARE(a.at(7).toDouble(), 3.5);
    QCOMPARE(a.at(8), QVariant(true));
    QCOMPARE(rows.at(1).at(8), QVariant(false));
    QCOMPARE(rows.at(1).at(6).toDateTime().date(), QDate(1981, 12, 12));
}

void tst_MdbReader::passwordProtectedAndEmptyFiles()
{
    MdbReader r;
    QString error;
    // The password-protected file opens and reads without any password being passed to open.
    QVERIFY2(r.open(fixture(u"jet4-with-password.mdb"_s), &error), qPrintable(error));
    QCOMPARE(r.tables().size(), 1);
    const QList<QVariantList> rows = readAll(r, u"Table1"_s);
    QCOMPARE(rows.size(), 3);
    // A row is the list of its column values in column order: the integer id, then the text.
    QCOMPARE(rows.at(1), (QVariantList{qint64(2), u"Two"_s}));

    // Reopening the same reader replaces the earlier file. The empty file lists no tables, so
    // reading Table1 from it now fails.
    QVERIFY2(r.open(fixture(u"jet4-empty.mdb"_s), &error), qPrintable(error));
    QVERIFY(r.tables().isEmpty());
    QVERIFY(!r.readRows(
        u"Table1"_s, [](const QVariantList&) { return true; }, &error));
}

void tst_MdbReader::refusesWhatIsNotAJetFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // Every malformed case is derived from this one valid file, so only the stated damage differs.
    const QByteArray good = fileBytes(u"jet4-with-password.mdb"_s);
    QByteArray ace = good;
    // Changing this one byte near the start must make the reader report a format other than Jet 3
    // or Jet 4, as the row's message says.
    ace[0x14] = 2;
    QTest::newRow("text file") << QByteArray("Yggh,Ygxm\n001,张三\n") << u"不是 Access"_s;
    QTest::newRow("empty file") << QByteArray() << u"不是 Access"_s;
    QTest::newRow("newer format") << ace << u"不是 Jet 3 或 Jet 4"_s;
    // Dropping the last 100 bytes leaves the final page incomplete.
    QTest::newRow("cut inside a page") << good.left(good.size() - 100) << u"文件已损坏"_s;
    // Keeping only the first 4096 bytes leaves a single page with nothing after it.
    QTest::newRow("header only") << good.left(4096) << u"文件已损坏"_s;
    QByteArray rows = good;
    // The first data page's row table says it holds 1,200 rows.
    for (qsizetype page = 4096; page < rows.size(); page += 4096) {
        // A page whose first byte is 1 and whose bytes 4 to 7 are not "LVAL" is taken as a data
        // page. Only the first such page is changed.
        if (rows.at(page) == 1 && rows.mid(page + 4, 4) != "LVAL") {
            rows[page + 12] = char(0xb0);
            rows[page + 13] = 0x04;
            break;
        }
    }
    QTest::newRow("row table") << rows << u"文件已损坏"_s;
    // A property chunk of the catalogue that says it is no bytes long: the library would walk
    // it for ever.
    QByteArray props = good;
    const qsizetype blob = props.indexOf(QByteArray("MR2\0", 4));
    // If the marker is absent, the data function fails here instead of adding a row built from an
    // unchanged file.
    QVERIFY(blob > 0);
    props.replace(blob + 4, 4, QByteArray(4, '\0'));
    QTest::newRow("property chunk of no length") << props << u"文件已损坏"_s;
}

void tst_MdbReader::refusesWhatIsNotAJetFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // Every row writes to the same path; Truncate keeps a shorter file from leaving the tail of an
    // earlier one behind.
    const QString path = m_dir.filePath(u"bad.mdb"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    MdbReader r;
    QString error;
    QVERIFY(!r.open(path, &error));
    // Messages are matched by containment, so the reader may add detail around them.
    QVERIFY2(error.contains(message), qPrintable(error));
    // A failed open must leave the reader closed.
    QVERIFY(!r.isOpen());
    // A path that does not exist is refused as well.
    QVERIFY(!r.open(m_dir.filePath(u"missing.mdb"_s), &error));
}

// Bytes flipped at random places (the header's, the catalogue's and data pages): each file
// opens and reads, or is refused with a message; nothing crashes or hangs. Run under the
// sanitizers this is where the library's reads outside its buffers would show.
void tst_MdbReader::damagedFilesAreRefusedOrReadWithoutCrash()
{
    const QByteArray good = fileBytes(u"jet4-with-password.mdb"_s);
    QVERIFY(!good.isEmpty());
    const QString path = m_dir.filePath(u"flipped.mdb"_s);
    // The fixed seed makes the 150 damaged files the same on every run, so a crash can be
    // reproduced.
    QRandomGenerator random(18);
    int refused = 0;
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes = good;
        const int flips = 1 + random.bounded(8);
        for (int i = 0; i < flips; ++i) {
            // Mostly the first pages, where the header, catalogue and table definitions live.
            const qsizetype at = random.bounded(round % 2 ? qint64(bytes.size()) : 4 * 4096);
            // The random value can equal the byte already there, so a round may leave the file
            // unchanged.
            bytes[at] = char(random.bounded(256));
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        QString error;
        if (!readEverything(path, &error)) {
            // Either outcome passes, but a refusal must carry a message. The refusal count is only
            // printed.
            QVERIFY(!error.isEmpty());
            ++refused;
        }
    }
    qInfo() << refused << "of 150 damaged files refused";
}
QTEST_GUILESS_MAIN(tst_MdbReader)
#include "tst_MdbReader.moc"
