#include "core/platform/StderrCapture.h"

#include <QThread>
#include <QtTest>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

using namespace hrm;

namespace {
// Which file standard error is now.
std::pair<dev_t, ino_t> stderrFile()
{
    struct stat st = {};
    ::fstat(STDERR_FILENO, &st);
    return {st.st_dev, st.st_ino};
}

void writeRaw(const char* text)
{
    // As a C library writes its warnings: straight to the descriptor, and through stdio.
    [[maybe_unused]] const auto n = ::write(STDERR_FILENO, text, qstrlen(text));
    std::fprintf(stderr, "%s", "|stdio\n");
}
} // namespace

class tst_StderrCapture : public QObject
{
    Q_OBJECT
private slots:
    void takesWhatIsWrittenAndPutsStandardErrorBack();
    void capturesInOneThreadAndInSeveral();
};

void tst_StderrCapture::takesWhatIsWrittenAndPutsStandardErrorBack()
{
    const auto before = stderrFile();
    {
        StderrCapture capture;
        QVERIFY(stderrFile() != before);
        writeRaw("offset 245760 is beyond EOF\n");
        QCOMPARE(capture.take(), QStringLiteral("offset 245760 is beyond EOF |stdio"));
        QVERIFY(stderrFile() == before);
    }
    QVERIFY(stderrFile() == before);

    // Folded into one line and cut at the limit; a capture that is dropped leaves nothing behind.
    {
        StderrCapture capture;
        for (int i = 0; i < 1000; ++i)
            writeRaw("the same warning again\n");
        const QString text = capture.take(50);
        QCOMPARE(text.size(), 51);
        QVERIFY(text.endsWith(QChar(u'…')));
        QVERIFY(!text.contains(u'\n'));
    }
    {
        StderrCapture dropped;
        writeRaw("never seen\n");
    }
    QVERIFY(stderrFile() == before);
}

void tst_StderrCapture::capturesInOneThreadAndInSeveral()
{
    const auto before = stderrFile();
    // One inside another in one thread: each takes what was written while it was the inner one.
    {
        StderrCapture outer;
        writeRaw("outer");
        {
            StderrCapture inner;
            writeRaw("inner");
            QCOMPARE(inner.take(), QStringLiteral("inner|stdio"));
        }
        QCOMPARE(outer.take(), QStringLiteral("outer|stdio"));
    }
    // Several threads: each capture gets its own thread's text, whole.
    QList<QThread*> threads;
    QAtomicInt wrong = 0;
    for (int t = 0; t < 4; ++t) {
        threads << QThread::create([t, &wrong] {
            const QByteArray mine = "thread " + QByteArray::number(t);
            for (int i = 0; i < 50; ++i) {
                StderrCapture capture;
                writeRaw(mine.constData());
                if (capture.take() != QString::fromLatin1(mine + "|stdio"))
                    wrong.fetchAndAddRelaxed(1);
            }
        });
        threads.last()->start();
    }
    for (QThread* t : std::as_const(threads)) {
        QVERIFY(t->wait(60000));
        delete t;
    }
    QCOMPARE(wrong.loadRelaxed(), 0);
    QVERIFY(stderrFile() == before);
}

QTEST_GUILESS_MAIN(tst_StderrCapture)
#include "tst_StderrCapture.moc"
