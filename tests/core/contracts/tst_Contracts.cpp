/*
 * Tests saving employee contracts, changing their state, confirming them, renewing them, and
 * classifying the files linked to them. Each test gets a fresh temporary home and a database with
 * the full schema, built in init and released in cleanup. addContract writes a complete contract
 * row, with any columns overridden, through saveContract and returns its key. The tests then call
 * the contract functions and read the stored rows back to check what changed. They also check that
 * refused or failed steps leave the rs_Htxx and rs_Htzz tables as they were.
 */
#include "TestSupport.h"

#include "core/contracts/AssociatedFile.h"
#include "core/contracts/Contracts.h"
#include "core/data/RecordWriter.h"
#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace hrm;
using namespace Qt::Literals::StringLiterals;

// Registering ContractAction as a metatype lets it be a QTest data column and go through QFETCH in
// stateActions.
Q_DECLARE_METATYPE(hrm::ContractAction)

class tst_Contracts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void saveSetsTheStateOnlyWhenTheContractIsMade();
    void stateActions_data();
    void stateActions();
    void confirmationCopiesTheContract();
    void confirmationIsOneTransaction();
    void actionOnAStateChangedMeanwhileChangesNothing();
    void renewalsStartFromTheContract();
    void renewalRefusals_data();
    void renewalRefusals();
    void associatedFileKinds();

private:
    QVariant addContract(bool confirmed, const QVariantMap& more = {});
    QVariantMap contract(const QVariant& key);
    int count(const QString& table);

    // Both are rebuilt for every test function, so no rows carry over between tests.
    std::unique_ptr<test::TempHome> m_home;
    std::unique_ptr<Database> m_db;
};

void tst_Contracts::init()
{
    m_home = std::make_unique<test::TempHome>();
    m_db = std::make_unique<Database>(u"contracts"_s);
    QString error;
    // The database is created under the temporary home made just before, and the schema is set up
    // with the password "pw".
    QVERIFY2(m_db->create(test::newDatabase(u"c.db"_s), &error), qPrintable(error));
    QVERIFY2(createDatabaseSchema(*m_db, u"pw"_s, &error), qPrintable(error));
}

void tst_Contracts::cleanup()
{
    // Resources are released in the reverse order of init, so the database object is destroyed
    // before the temporary home.
    m_db.reset();
    m_home.reset();
}

QVariant tst_Contracts::addContract(bool confirmed, const QVariantMap& more)
{
    // A full contract for one employee, with a start date of 2024-01-02, an end date of 2026-01-01
    // and a 24-month term. Sfzz is taken from the argument.
    QVariantMap v = {
        {u"Yggh"_s, u"001"_s},   {u"Ygxm"_s, u"张三"_s},       {u"Ygxb"_s, u"男"_s},
        {u"BmID"_s, 2},          {u"Bmmc"_s, u"一车间"_s},     {u"Ygzw"_s, u"工人"_s},
        {u"Htbh"_s, u"HT-01"_s}, {u"Htmc"_s, u"劳动合同"_s},   {u"Htlx"_s, u"劳务合同"_s},
        {u"Sfzz"_s, confirmed},  {u"Qyrq"_s, u"2024-01-02"_s}, {u"Dqrq"_s, u"2026-01-01"_s},
        {u"Htqx"_s, u"24"_s},    {u"Syqjbgz"_s, u"3000"_s},    {u"Zzhjbgz"_s, u"4000"_s},
        {u"eNote"_s, u"备注"_s}};
    // Entries in more replace or add to the base row, so a test changes only the columns it cares
    // about.
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        v.insert(it.key(), it.value());
    // An empty key makes saveContract insert a new contract.
    const SaveResult r = saveContract(*m_db, {}, v);
    // A failed save is logged so the cause shows in the test output; the key is returned as the
    // result holds it.
    if (!r.written())
        qWarning() << r.message;
    return r.key;
}

QVariantMap tst_Contracts::contract(const QVariant& key)
{
    QVariantMap row;
    RecordWriter::read(*m_db, u"rs_Htxx"_s, key, &row);
    return row;
}

int tst_Contracts::count(const QString& table)
{
    // scalar returns a wrapper, dereferenced here to get the count.
    return m_db->scalar(u"select count(*) from "_s + table)->toInt();
}

void tst_Contracts::saveSetsTheStateOnlyWhenTheContractIsMade()
{
    // An unconfirmed contract with a negative wage, a blank probation term and a file path padded
    // with spaces, to show how saving normalises these.
    const QVariant probation = addContract(
        false, {{u"Syqjbgz"_s, u"-3000"_s}, {u"Syqx"_s, u""_s}, {u"FileDir"_s, u"  /a/b.pdf "_s}});
    QVariantMap row = contract(probation);
    // The state is derived from Sfzz when the contract is made: false gives 试用 and true gives 生效.
    QCOMPARE(row.value(u"Htzt"_s).toString(), u"试用"_s);
    QCOMPARE(row.value(u"Sfzz"_s).toBool(), false);
    QCOMPARE(row.value(u"Syqjbgz"_s).toDouble(), 3000.0); // a negative wage is stored positive
    QCOMPARE(row.value(u"Syqx"_s).toInt(), 0);            // a blank term is 0
    // Surrounding spaces are trimmed from the file path.
    QCOMPARE(row.value(u"FileDir"_s).toString(), u"/a/b.pdf"_s);
    QCOMPARE(row.value(u"LzFlag"_s).toBool(), false);
    QCOMPARE(contract(addContract(true)).value(u"Htzt"_s).toString(), u"生效"_s);

    // Changing "是否转正" in the editor leaves the state alone, even a state sent along.
    row.remove(u"HtID"_s);
    row[u"Sfzz"_s] = true;
    row[u"Htzt"_s] = u"生效"_s;
    row[u"Zzhjbgz"_s] = -1.5;
    // Passing the existing key updates that contract. The HtID column read back was dropped above,
    // so the key is given only as the argument.
    const SaveResult changed = saveContract(*m_db, probation, row);
    QVERIFY2(changed.written(), qPrintable(changed.message));
    row = contract(probation);
    QCOMPARE(row.value(u"Htzt"_s).toString(), u"试用"_s);
    QCOMPARE(row.value(u"Sfzz"_s).toBool(), true);
    // A negative wage is also made positive on update, here -1.5 to 1.5.
    QCOMPARE(row.value(u"Zzhjbgz"_s).toDouble(), 1.5);

    // A wage that is no number is refused with the column named, nothing written.
    row.remove(u"HtID"_s);
    row[u"Syqjbgz"_s] = u"三千"_s;
    // Saving with an empty key tries to add a third contract.
    const SaveResult bad = saveContract(*m_db, {}, row);
    QVERIFY(!bad.written());
    QVERIFY2(bad.message.contains(u"Syqjbgz"_s), qPrintable(bad.message));
    // Only the two contracts made earlier exist, so the refused save wrote nothing.
    QCOMPARE(count(u"rs_Htxx"_s), 2);
}

void tst_Contracts::stateActions_data()
{
    // Each row gives the stored state and flag, the action, the expected refusal text (empty when
    // allowed) and the state and flag afterwards.
    QTest::addColumn<QString>("htzt");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<ContractAction>("action");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("newHtzt");
    QTest::addColumn<bool>("newConfirmed");

    using A = ContractAction;
    // Confirming works both from probation and from a terminated contract that was never
    // confirmed; either way it becomes 生效 with Sfzz true.
    QTest::newRow("confirm a probation")
        << u"试用"_s << false << A::Confirm << QString() << u"生效"_s << true;
    QTest::newRow("confirm a terminated probation")
        << u"解除"_s << false << A::Confirm << QString() << u"生效"_s << true;
    QTest::newRow("confirm a confirmed")
        << u"生效"_s << true << A::Confirm << u"只有处于试用状态的员工合同才能进行转正操作！"_s
        << u"生效"_s << true;
    // Going back to probation clears Sfzz, while terminating and restoring leave it unchanged.
    QTest::newRow("back to probation")
        << u"生效"_s << true << A::ToProbation << QString() << u"试用"_s << false;
    QTest::newRow("probation to probation")
        << u"试用"_s << false << A::ToProbation
        << u"只有处于生效状态的员工合同才能进行转为试用操作！"_s << u"试用"_s << false;
    QTest::newRow("terminate keeps the flag")
        << u"试用"_s << false << A::Terminate << QString() << u"解除"_s << false;
    QTest::newRow("terminate twice")
        << u"解除"_s << true << A::Terminate << u"当前合同已经被解除！"_s << u"解除"_s << true;
    QTest::newRow("restore keeps the flag")
        << u"解除"_s << false << A::Restore << QString() << u"生效"_s << false;
    QTest::newRow("restore a running contract")
        << u"试用"_s << false << A::Restore << u"当前合同处于正常状态，无需恢复？"_s << u"试用"_s
        << false;
}

void tst_Contracts::stateActions()
{
    QFETCH(QString, htzt);
    QFETCH(bool, confirmed);
    QFETCH(ContractAction, action);
    QFETCH(QString, refusal);
    QFETCH(QString, newHtzt);
    QFETCH(bool, newConfirmed);

    const QVariant key = addContract(confirmed);
    // The state is written directly so that every starting state can be set up, whatever the flag.
    QVERIFY(RecordWriter::update(*m_db, u"rs_Htxx"_s, key, {{u"Htzt"_s, htzt}}));
    // contractRefusal only judges the action from the state; it must return the same text
    // changeContractState reports.
    QCOMPARE(contractRefusal(action, htzt, confirmed), refusal);

    // The state passed as shown matches what is stored, so only the action's own rule can refuse
    // it.
    const ContractStepResult r = changeContractState(*m_db, key, action, QDate(2025, 3, 4),
                                                     {{u"Htzt"_s, htzt}, {u"Sfzz"_s, confirmed}});
    QCOMPARE(r.status, refusal.isEmpty() ? ContractStepResult::Status::Done
                                         : ContractStepResult::Status::Refused);
    QCOMPARE(r.message, refusal);
    const QVariantMap row = contract(key);
    QCOMPARE(row.value(u"Htzt"_s).toString(), newHtzt);
    QCOMPARE(row.value(u"Sfzz"_s).toBool(), newConfirmed);
    // Only a confirmation that happened leaves a record.
    QCOMPARE(count(u"rs_Htzz"_s), action == ContractAction::Confirm && refusal.isEmpty() ? 1 : 0);
}

void tst_Contracts::confirmationCopiesTheContract()
{
    // The contract belongs to an employee who has left (LzFlag true).
    const QVariant key = addContract(false, {{u"LzFlag"_s, true}});
    const ContractStepResult r =
        changeContractState(*m_db, key, ContractAction::Confirm, QDate(2025, 3, 4));
    QVERIFY2(r.ok(), qPrintable(r.message));
    QVariantMap z;
    QVERIFY(RecordWriter::read(*m_db, u"rs_Htzz"_s, r.confirmationKey, &z));
    const QVariantMap c = contract(key);
    // Values are compared as strings so that numbers and text stored in different column types
    // still match.
    for (const QString& col : {u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s, u"BmID"_s, u"Bmmc"_s, u"Ygzw"_s,
                               u"Htbh"_s, u"Htmc"_s, u"Syqjbgz"_s, u"Zzhjbgz"_s, u"eNote"_s})
        QCOMPARE(z.value(col).toString(), c.value(col).toString());
    QCOMPARE(z.value(u"Sfzz"_s).toBool(), true);
    QCOMPARE(z.value(u"Zzrq"_s).toDate(), QDate(2025, 3, 4));
    // A left employee's contract gives a left employee's record, listed with the others of theirs.
    QCOMPARE(z.value(u"LzFlag"_s).toBool(), true);
}

void tst_Contracts::confirmationIsOneTransaction()
{
    const QVariant key = addContract(false);
    // The confirmation record fails after the contract has been written.
    QString error;
    // From here on, every insert into rs_Htzz fails, so the confirmation fails after the contract
    // update.
    QVERIFY2(test::refuseWrites(*m_db, u"insert"_s, u"rs_Htzz"_s, &error), qPrintable(error));

    const ContractStepResult r =
        changeContractState(*m_db, key, ContractAction::Confirm, QDate(2025, 3, 4));
    // A database failure is reported as Failed, not Refused, and its message carries the database
    // error.
    QCOMPARE(r.status, ContractStepResult::Status::Failed);
    QVERIFY2(r.message.contains(u"refused by rs_Htzz"_s), qPrintable(r.message));
    // The contract still shows probation, so its update was rolled back together with the failed
    // insert.
    QCOMPARE(contract(key).value(u"Htzt"_s).toString(), u"试用"_s);
    QCOMPARE(contract(key).value(u"Sfzz"_s).toBool(), false);
    QCOMPARE(count(u"rs_Htzz"_s), 0);

    // A contract that is gone is no success either.
    QVERIFY(test::allowWrites(*m_db, u"insert"_s, u"rs_Htzz"_s));
    QVERIFY(RecordWriter::remove(*m_db, u"rs_Htxx"_s, key));
    // A missing contract also gives Failed, even for Terminate with no date.
    QCOMPARE(changeContractState(*m_db, key, ContractAction::Terminate, QDate()).status,
             ContractStepResult::Status::Failed);
}

// The clerk chose "terminate" on a contract in probation; another user confirmed it meanwhile.
void tst_Contracts::actionOnAStateChangedMeanwhileChangesNothing()
{
    const QVariant key = addContract(false);
    // The state the clerk saw before the other change.
    const QVariantMap shown{{u"Htzt"_s, u"试用"_s}, {u"Sfzz"_s, false}};
    // Stands in for the other user, confirming the contract first.
    QVERIFY(changeContractState(*m_db, key, ContractAction::Confirm, QDate(2025, 3, 4)).ok());

    const ContractStepResult r =
        changeContractState(*m_db, key, ContractAction::Terminate, QDate(2025, 3, 5), shown);
    // The shown state no longer matches what is stored, so the action is refused and the message
    // names the current state.
    QCOMPARE(r.status, ContractStepResult::Status::Refused);
    QCOMPARE(r.message,
             u"该合同的状态已被其他用户修改（现在是“生效”），操作没有执行，请查看后再试"_s);
    QCOMPARE(contract(key).value(u"Htzt"_s).toString(), u"生效"_s);
    // The one confirmation record is from the earlier confirmation; the refused termination added
    // nothing.
    QCOMPARE(count(u"rs_Htzz"_s), 1);
}

void tst_Contracts::renewalsStartFromTheContract()
{
    const QVariant key = addContract(false);
    // The renewal kind depends on the contract's state.
    QCOMPARE(renewalKind(u"试用"_s), u"试用续签"_s);
    QCOMPARE(renewalKind(u"生效"_s), u"生效续签"_s);

    for (const QString& day : {u"2026-01-01"_s, u"2028-01-01"_s}) {
        // Each renewal is built from the contract as it is now. Saving a renewal does not change
        // the contract, so both start from the same dates.
        QVariantMap r = renewalFromContract(contract(key));
        QCOMPARE(r.value(u"Xqlx"_s).toString(), u"试用续签"_s);
        QCOMPARE(r.value(u"Bchtqx"_s).toInt(), 24);
        // The renewal date is left empty and must be filled in before saving.
        QVERIFY(r.value(u"Xqrq"_s).toString().isEmpty());
        r[u"Xqrq"_s] = day;
        r[u"Bcsxrq"_s] = day;
        r[u"Bcdqrq"_s] = u"2030-01-01"_s;
        r[u"Htlx"_s] = u"实习协议"_s; // the renewal's own type
        const SaveResult saved = saveRenewal(*m_db, r);
        QVERIFY2(saved.written(), qPrintable(saved.message));
    }
    // Both renewals go back to the contract's own dates; the contract is untouched.
    const auto rows = [this](const QString& sql) {
        QStringList out;
        QSqlQuery q(m_db->connection());
        q.exec(sql);
        while (q.next())
            out << q.value(0).toString();
        return out;
    };
    // Scqyrq, Scdqrq and Schtqx are copied from the contract's Qyrq, Dqrq and Htqx, while Htlx
    // keeps the type set on the renewal.
    QCOMPARE(rows(u"select Scqyrq || '/' || Scdqrq || '/' || Schtqx || '/' || Htlx || '/' || "
                  "Yggh from rs_Htxq order by XqID"_s),
             QStringList(2, u"2024-01-02/2026-01-01/24/实习协议/001"_s));
    const QVariantMap c = contract(key);
    // The contract keeps its own type, end date and state after both renewals.
    QCOMPARE(c.value(u"Htlx"_s).toString(), u"劳务合同"_s);
    QCOMPARE(c.value(u"Dqrq"_s).toDate(), QDate(2026, 1, 1));
    QCOMPARE(c.value(u"Htzt"_s).toString(), u"试用"_s);

    // Renewing a terminated contract is refused before anything opens.
    QCOMPARE(contractRefusal(ContractAction::Renew, u"解除"_s, true),
             u"对不起，不能对“解除”状态中的合同进行续签！"_s);
    // A refused renewal is shown as an error.
    QVERIFY(refusalIsError(ContractAction::Renew));
}

void tst_Contracts::renewalRefusals_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("employee") << u"Yggh"_s << u"请正确选择要续签的员工合同信息！"_s;
    QTest::newRow("name") << u"Htmc"_s << u"请正确输入“合同名称”！"_s;
    QTest::newRow("renewal date") << u"Xqrq"_s << u"请正确输入“续签日期”！"_s;
}

void tst_Contracts::renewalRefusals()
{
    QFETCH(QString, column);
    QFETCH(QString, message);
    // A valid renewal of a confirmed contract, after which one required column is blanked.
    QVariantMap r = renewalFromContract(contract(addContract(true)));
    r[u"Xqrq"_s] = u"2026-01-01"_s;
    // Text made only of spaces counts as missing.
    r[column] = u"  "_s;
    const SaveResult saved = saveRenewal(*m_db, r);
    QVERIFY(!saved.written());
    QCOMPARE(saved.message, message);
    // The refused renewal left no row behind.
    QCOMPARE(count(u"rs_Htxq"_s), 0);
}

void tst_Contracts::associatedFileKinds()
{
    // Creates a one-byte file in the temporary home, optionally with the owner's execute bit set,
    // and returns its path.
    const auto make = [this](const QString& name, bool executable) {
        QFile f(m_home->file(name));
        f.open(QIODevice::WriteOnly);
        f.write("x");
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
        return f.fileName();
    };
    using K = AssociatedFileKind;
    // A path made only of spaces means no file at all.
    QCOMPARE(associatedFileKind(u"   "_s), K::None);
    QCOMPARE(associatedFileKind(m_home->file(u"gone.pdf"_s)), K::Missing);
    // A path that does not exist and a path to a folder are both Missing.
    QCOMPARE(associatedFileKind(m_home->path()), K::Missing); // a folder is no document
    const QString scan = make(u"scan.pdf"_s, false);
    // Spaces around the path are ignored, so the existing PDF is a Document.
    QCOMPARE(associatedFileKind(u" "_s + scan + u" "_s), K::Document);
    // Extension matching ignores case, so .EXE counts as a program, and so does .desktop.
    QCOMPARE(associatedFileKind(make(u"setup.EXE"_s, false)), K::Program);
    QCOMPARE(associatedFileKind(make(u"start.desktop"_s, false)), K::Program);
    // A file with no extension counts as a program when it has the owner's execute bit.
    QCOMPARE(associatedFileKind(make(u"tool"_s, true)), K::Program);
    // A link is judged by what it leads to as well.
    const QString script = make(u"run.sh"_s, false);
    // QFile::link makes a link named like a PDF that points to a shell script.
    QVERIFY(QFile::link(script, m_home->file(u"harmless.pdf"_s)));
    // The target's .sh name makes the link a Program despite its own .pdf name.
    QCOMPARE(associatedFileKind(m_home->file(u"harmless.pdf"_s)), K::Program);
}

QTEST_GUILESS_MAIN(tst_Contracts)
#include "tst_Contracts.moc"
