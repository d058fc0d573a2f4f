/*
 * Checks that choosing an old Jet database in the database switch window converts it into a new
 * database file, logs in to it and records it as the server, while the old file's SHA-256 digest
 * stays the same. Each test gets a fresh test::TempHome and a local database made by init. choose
 * drives the switch window with file names queued in FileDialog, and the headless MessageBox
 * answers its questions from a queue. The second test covers a cancelled question, a truncated
 * file and a target that already exists; none of them creates a file or leaves the current
 * database.
 */
#include "TestSupport.h"

#include "GuiTestKit.h"
#include "core/db/TdmHRM.h"
#include "core/platform/AppSettings.h"
#include "core/platform/ProgramFolder.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/shell/DatabaseSwitch.h"
#include "gui/shell/TfrmDBConnect.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// An old .mdb chosen in "连接网络数据库(&N)...": converted into a new database, which is then
// opened after a new login; the old file is never written.
class tst_OldDatabaseConversion : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void convertsOpensAndLeavesTheOldFile();
    void stopsOrRefusesWithoutCreatingAnything();

private:
    // The switch window with `file` chosen and OK clicked; closed with Cancel if it stays.
    static bool choose(const QString& file, const QString& target,
                       const std::function<bool()>& login)
    {
        // The callback runs when the next TfrmDBConnect opens. File names are queued in the order
        // the window asks for them: first the browse for the old file, then the target asked for
        // while OK is handled.
        test::answerNextDialog<TfrmDBConnect>([&](TfrmDBConnect& w) {
            FileDialog::setNextFileName(file);
            test::click(w, u"btnBrowse"_s);
            FileDialog::setNextFileName(target); // where the new database goes
            test::click(w, u"btnOK"_s);
            // If OK left the window open because the choice was refused or failed, Cancel closes
            // it so that connectOtherDatabase can return.
            if (w.isVisible())
                test::click(w, u"btnCancel"_s);
        });
        // The result is whether the switch took place; login is passed on as the login step on the
        // new database.
        return connectOtherDatabase(nullptr, login);
    }
    static QByteArray digest(const QString& path)
    {
        QFile f(path);
        // A file that cannot be opened gives an empty array, so two unreadable files compare
        // equal.
        return f.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                   : QByteArray();
    }
    QString copyFixture(const QString& name)
    {
        const QString to = m_home->file(name);
        // The test works on a copy in the temporary home, so the fixture itself is left as it is.
        QFile::copy(QStringLiteral(HRM_TEST_FIXTURES "/mdb/") + name, to);
        return to;
    }
    std::unique_ptr<test::TempHome> m_home;
};

void tst_OldDatabaseConversion::init()
{
    // The tests depend on the headless message box, which records each message and takes its
    // answers from the queue instead of waiting for a user.
    QVERIFY(MessageBox::isHeadless());
    MessageBox::clearHistory();
    FileDialog::clearFileNames();
    m_home = std::make_unique<test::TempHome>();
    QString error;
    // A current local database with the super user's password "root", so there is a database to
    // stay on or switch away from.
    QVERIFY2(dmHRM().create(TdmHRM::localPath(), u"root"_s, &error), qPrintable(error));
}

void tst_OldDatabaseConversion::cleanup()
{
    // The database is closed before the temporary home is removed, so no file in it is still open.
    dmHRM().close();
    m_home.reset();
}

void tst_OldDatabaseConversion::convertsOpensAndLeavesTheOldFile()
{
    const QString old = copyFixture(u"jet4-with-password.mdb"_s);
    const QByteArray before = digest(old);
    // The target is given explicitly and differs from the name proposed by default, which is
    // checked separately below.
    const QString target = QDir(ProgramFolder::databaseFolder()).filePath(u"converted.db"_s);

    // Ok answers the first question, whether to convert.
    MessageBox::setNextAnswer(QMessageBox::Ok); // convert it
    bool askedToLogIn = false;
    QVERIFY(choose(old, target, [&] {
        askedToLogIn = true;
        return true;
    }));
    // The login step must have been reached, which happens only after a conversion that succeeded.
    QVERIFY(askedToLogIn);
    // The new database goes to the program's database folder unless the user says otherwise.
    QCOMPARE(QFileInfo(FileDialog::lastDirectory()).absoluteFilePath(),
             QFileInfo(QDir(ProgramFolder::databaseFolder()).filePath(u"jet4-with-password.db"_s))
                 .absoluteFilePath());
    // Both the open database and the saved server setting now point at the new file.
    QCOMPARE(QFileInfo(dmHRM().path()), QFileInfo(target));
    QCOMPARE(QFileInfo(AppSettings::dbServer()), QFileInfo(target));
    // An unchanged digest shows that the conversion never wrote to the old file.
    QCOMPARE(digest(old), before);

    const QList<MessageBox::Shown>& shown = MessageBox::history();
    // Exactly three messages in order: the conversion question, a report naming the table that was
    // not carried over, and the success message.
    QCOMPARE(shown.size(), 3);
    QVERIFY(shown.at(0).text.contains(u"转换"_s));
    QVERIFY(shown.at(1).text.contains(u"Table1"_s)); // what has no place here
    QCOMPARE(shown.at(2).text, u"网络数据库连接成功！"_s);
}

void tst_OldDatabaseConversion::stopsOrRefusesWithoutCreatingAnything()
{
    const QString local = TdmHRM::localPath();
    const QString target = QDir(ProgramFolder::databaseFolder()).filePath(u"new.db"_s);

    // The question answered with Cancel.
    const QString old = copyFixture(u"jet4-with-password.mdb"_s);
    MessageBox::setNextAnswer(QMessageBox::Cancel);
    // Cancel at the question ends the switch with false.
    QVERIFY(!choose(old, target, [] { return true; }));
    // Any file name that the cancelled run did not use is dropped, so it cannot answer the next
    // dialog.
    FileDialog::clearFileNames();

    // A damaged file: said so, nothing created, the current database stays.
    QFile cut(m_home->file(u"cut.mdb"_s));
    QVERIFY(cut.open(QIODevice::WriteOnly));
    QFile good(old);
    QVERIFY(good.open(QIODevice::ReadOnly));
    // A copy cut off after its first 100000 bytes serves as the damaged file.
    cut.write(good.read(100000));
    cut.close();
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    // The conversion is accepted at the question and then fails while reading the file.
    QVERIFY(!choose(cut.fileName(), target, [] { return true; }));
    QCOMPARE(MessageBox::lastIcon(), QMessageBox::Critical);
    QVERIFY(MessageBox::lastText().contains(u"损坏"_s));
    // A failed conversion leaves no target file behind.
    QVERIFY(!QFile::exists(target));
    QCOMPARE(QFileInfo(dmHRM().path()), QFileInfo(local));

    // An existing file is not overwritten.
    MessageBox::clearHistory();
    MessageBox::setNextAnswer(QMessageBox::Ok);
    const QByteArray localBefore = digest(local);
    // The target is the local database itself, which already exists, so the conversion is refused.
    QVERIFY(!choose(old, local, [] { return true; }));
    QVERIFY(MessageBox::lastText().contains(u"已存在"_s));
    // The same digest shows that the existing file was not touched.
    QCOMPARE(digest(local), localBefore);
}

QTEST_MAIN(tst_OldDatabaseConversion)
#include "tst_OldDatabaseConversion.moc"
