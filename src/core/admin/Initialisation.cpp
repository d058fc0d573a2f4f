/*
 * Defines the fixed groups of tables the initialisation window offers and empties the ticked ones.
 * initialisationGroups() pairs each group with its check box name, caption and the delete
 * statements that deletes() builds. initialiseDatabase() first refuses anyone but the super user,
 * then backs the database up, then runs the statements of the ticked groups in list order inside
 * one Transaction. It commits only when every statement has succeeded.
 */
#include "core/admin/Initialisation.h"

#include "core/admin/Backup.h"
#include "core/db/Database.h"
#include "core/platform/Clock.h"
#include "core/shell/Login.h"

namespace hrm {

namespace {

// Turns each table name into an unconditional "delete from <table>", keeping the given order. For
// example, {"dm_Bmxx"} yields the single statement "delete from dm_Bmxx", which removes every row
// of that table.
QStringList deletes(std::initializer_list<const char*> tables)
{
    QStringList statements;
    for (const char* t : tables)
        statements << QStringLiteral("delete from ") + QLatin1String(t);
    return statements;
}

} // namespace

// The list is built once, on the first call, and every later call returns a reference to that same
// static list.
const QList<InitGroupDef>& initialisationGroups()
{
    // Nothing is inserted afterwards: an emptied dictionary stays empty. The operators, the
    // organisation details, tips, grid settings, import mapping, number rule, wage account sets
    // and attendance formulas belong to no group.
    static const QList<InitGroupDef> groups = {
        {InitGroup::Dictionary, QStringLiteral("chkZd"), QStringLiteral("系统数据字典初始化"),
         deletes({"dm_Cyzg", "dm_Ddlx", "dm_Dnsp", "dm_Fzlx", "dm_Gwgz", "dm_Hk",
                  "dm_Hyzk", "dm_Jg",   "dm_Lzlx", "dm_Mz",   "dm_Qsgx", "dm_Wysp",
                  "dm_Wyyz", "dm_Xl",   "dm_Xzjb", "dm_Ygxs", "dm_Zc",   "dm_Zw",
                  "dm_Zymc", "dm_Zzlx", "dm_Zzmm", "dm_Zgzt"})},
        {InitGroup::Departments, QStringLiteral("chkBM"), QStringLiteral("部门组织机构初始化"),
         deletes({"dm_Bmxx"})},
        {InitGroup::Employees, QStringLiteral("chkRs"), QStringLiteral("人事基本信息(简历)初始化"),
         deletes({"rs_Gzjl", "rs_Jlcf", "rs_Lzyg", "rs_Shgx", "rs_Xxjl", "rs_Ygxx", "rs_Zzxx"})},
        {InitGroup::DailyWork, QStringLiteral("chkGz"), QStringLiteral("日常人事工作记录初始化"),
         deletes({"dm_Jcxm", "dm_Khdj", "dm_Khqj", "dm_Khxm", "dm_Zcqdfs", "rs_Fzxx", "rs_Jcxx",
                  "rs_Khxx", "rs_Lzxx", "rs_Ygdd", "rs_Zcpd"})},
        {InitGroup::ContractsInsurance, QStringLiteral("chkHt"),
         QStringLiteral("人事合同及保险信息初始化"),
         deletes({"rs_Bxxx", "rs_Htxx", "rs_Htxq", "rs_Htzz", "dm_Bxxs", "dm_Htlx"})},
        {InitGroup::Training, QStringLiteral("chkPx"),
         QStringLiteral("培训计划及员工培训记录初始化"),
         deletes({"dm_Pxjg", "dm_Pxkc", "dm_Pxlx", "dm_Pxxs", "px_Pxjh", "px_Pxjhry", "px_Pxxx"})},
        {InitGroup::Attendance, QStringLiteral("chkKq"), QStringLiteral("考勤记录(汇总)信息初始化"),
         deletes({"kq_Kqhz", "kq_Kqjl", "kq_Kqxm", "kq_Kqyf"})},
        {InitGroup::Goods, QStringLiteral("chkWp"), QStringLiteral("物品资料、领用/归还记录初始化"),
         deletes({"dm_Wplx", "wp_Cgrk", "wp_Ghmx", "wp_Lymx", "wp_Wpzl"})},
    };
    return groups;
}

QString initialisationRefusedText()
{
    return QStringLiteral("系统数据库初始化工作只能由超级用户\"sa\"进行！\r\n\r\n"
                          "您没有【数据库初始化】的权限！");
}

InitialisationResult initialiseDatabase(Database& db, const TLoginInfo& who,
                                        const QList<InitGroup>& ticked, const QString& backupFolder)
{
    InitialisationResult result;
    // The rights check comes before everything else, so a refused user gets the refusal even with
    // nothing ticked.
    if (!isSuperUserForInitialisation(who)) {
        result.error = initialisationRefusedText();
        return result;
    }
    // Returning here, before the backup, means an empty selection writes no backup file.
    if (ticked.isEmpty()) {
        result.done = true;
        return result;
    }
    // The data is gone for good afterwards: without a backup, nothing is emptied.
    QString why;
    // The backup name is derived from the current time, and the path of the file made is reported
    // through result.backupFile.
    if (!backupToFolder(db, backupFolder, timedBackupFileName(Clock::now()), &result.backupFile,
                        &why)) {
        result.error = QStringLiteral("初始化前的数据库备份失败，没有进行初始化：%1").arg(why);
        return result;
    }

    // A single transaction covers all groups. Every early return below leaves it uncommitted.
    Transaction tx(db);
    if (!tx.started()) {
        result.error = tx.error();
        return result;
    }
    // The loop walks the fixed list rather than `ticked`, so ticking {Goods, Dictionary} runs the
    // 22 dictionary deletes before the 5 goods deletes, and a group ticked twice still runs once.
    for (const InitGroupDef& def : initialisationGroups()) {
        if (!ticked.contains(def.group))
            continue;
        for (const QString& statement : def.statements) {
            if (!db.exec(statement, {}, &why)) {
                result.error = why; // the transaction rolls back on leaving
                return result;
            }
        }
    }
    // When the commit fails, done stays false even though the backup has already been written.
    if (!tx.commit(&why)) {
        result.error = why;
        return result;
    }
    result.done = true;
    return result;
}

} // namespace hrm
