/*
 * Keeps the copies of an employee's identifying fields in the linked tables in step with the
 * master data. Four fixed lists choose the tables each operation touches. Each public operation
 * supplies one parameterised statement text per table, plus a callback that binds its values, to
 * runForEachTable. That helper runs all of them on the caller's Dataset inside one transaction.
 * propagateIfChanged only decides whether propagateManBaseInfo runs at all.
 */
#include "core/archive/Cascades.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Engine.h"

#include <functional>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace cascade {

// Built once on the first call and returned by reference. Initialising a function-local static is
// thread-safe in C++.
const QStringList& propagationTables()
{
    static const QStringList tables{
        u"kq_Kqhz"_s, u"kq_Kqjl"_s, u"px_Pxjhry"_s, u"px_Pxxx"_s, u"rs_Bxxx"_s, u"rs_Fzxx"_s,
        u"rs_Gzjl"_s, u"rs_Htxq"_s, u"rs_Htxx"_s,   u"rs_Htzz"_s, u"rs_Jcxx"_s, u"rs_Jlcf"_s,
        u"rs_Khxx"_s, u"rs_Lzxx"_s, u"rs_Shgx"_s,   u"rs_Xxjl"_s, u"rs_Ygdd"_s, u"rs_Zcpd"_s,
        u"rs_Zzxx"_s, u"wp_Ghmx"_s, u"wp_Lymx"_s};
    return tables;
}

const QStringList& renumberTables()
{
    static const QStringList tables{
        u"rs_Ygxx"_s, u"rs_Lzyg"_s, u"rs_Bxxx"_s, u"rs_Fzxx"_s, u"rs_Gzjl"_s, u"rs_Htxq"_s,
        u"rs_Htxx"_s, u"rs_Htzz"_s, u"rs_Jcxx"_s, u"rs_Jlcf"_s, u"rs_Khxx"_s, u"rs_Lzxx"_s,
        u"rs_Shgx"_s, u"rs_Xxjl"_s, u"rs_Ygdd"_s, u"rs_Zcpd"_s, u"rs_Zzxx"_s, u"wp_Ghmx"_s,
        u"wp_Lymx"_s, u"kq_Kqjl"_s, u"kq_Kqhz"_s};
    return tables;
}

const QStringList& purgeTables()
{
    static const QStringList tables{u"rs_Bxxx"_s, u"rs_Fzxx"_s, u"rs_Gzjl"_s, u"rs_Htxq"_s,
                                    u"rs_Htxx"_s, u"rs_Htzz"_s, u"rs_Jcxx"_s, u"rs_Jlcf"_s,
                                    u"rs_Khxx"_s, u"rs_Lzxx"_s, u"rs_Shgx"_s, u"rs_Xxjl"_s,
                                    u"rs_Ygdd"_s, u"rs_Zcpd"_s, u"rs_Zzxx"_s, u"wp_Ghmx"_s,
                                    u"wp_Lymx"_s, u"kq_Kqjl"_s, u"kq_Kqhz"_s};
    return tables;
}

const QStringList& hasLeftTables()
{
    static const QStringList tables{
        u"rs_Bxxx"_s, u"rs_Fzxx"_s, u"rs_Gzjl"_s, u"rs_Htxq"_s, u"rs_Htxx"_s, u"rs_Htzz"_s,
        u"rs_Jcxx"_s, u"rs_Jlcf"_s, u"rs_Khxx"_s, u"rs_Lzxx"_s, u"rs_Shgx"_s, u"rs_Xxjl"_s,
        u"rs_Ygdd"_s, u"rs_Zcpd"_s, u"rs_Zzxx"_s, u"wp_Ghmx"_s, u"wp_Lymx"_s};
    return tables;
}

} // namespace cascade

namespace {

// Runs one statement per table as one unit: the first failure stops the list and the
// transaction undoes what the earlier statements did. Where the engine takes them best as one
// statement they go as one (each table is written once, so the order does not matter).
bool runForEachTable(Dataset& query, const QStringList& tables,
                     const std::function<QString(const QString&)>& statementFor,
                     const std::function<void(Dataset&)>& bindParameters, QString* error)
{
    Transaction tx(query.database());
    if (!tx.started()) {
        if (error)
            *error = tx.error();
        return false;
    }
    QStringList statements;
    // When the engine chains writes, every table but the last becomes a named step of a WITH
    // clause and the last one is the main statement. For example, three tables A, B and C give
    // "with step0 as (update A ...), step1 as (update B ...) update C ...", which runs as one
    // statement with one set of bindings. A single table always goes alone.
    if (query.database().engine().chainsWrites() && tables.size() > 1) {
        QStringList steps;
        for (qsizetype i = 0; i + 1 < tables.size(); ++i)
            steps << u"step%1 as (%2)"_s.arg(i).arg(statementFor(tables.at(i)));
        statements << u"with "_s + steps.join(u", "_s) + u' ' + statementFor(tables.last());
    } else {
        for (const QString& table : tables)
            statements << statementFor(table);
    }
    // Each statement replaces the dataset's text, and its values are bound again after the new
    // text is set. The same callback serves every statement, so every text must use only the names
    // that callback binds.
    for (const QString& sql : std::as_const(statements)) {
        query.close();
        query.setSql(sql);
        bindParameters(query);
        // The first failing statement ends the run with the database's text in `error`; the
        // transaction is not committed, and later statements are not run.
        if (!query.exec()) {
            if (error)
                *error = query.lastError();
            return false;
        }
    }
    // The dataset is closed before the commit so it keeps no open result; a failing commit reports
    // through `error` as well.
    query.close();
    return tx.commit(error);
}

} // namespace

bool propagateManBaseInfo(Dataset& query, const TManBaseInfo& info, const QString& oldYggh,
                          QString* error)
{
    // Every table gets the same column list. Rows are found by the old number, so they are matched
    // even when the number itself changes in the same update.
    return runForEachTable(
        query, cascade::propagationTables(),
        [](const QString& table) {
            return u"update "_s + table + u" set Zgzt=:_Zgzt,yggh=:_Yggh,"_s +
                   u"ygxm=:_Ygxm,ygxb=:_Ygxb,bmID=:_BmID,bmmc=:_Bmmc,ygzw=:_Ygzw,sfzh=:_Sfzh,"_s +
                   u"Ygxl=:_Ygxl where yggh=:_OldYggh"_s;
        },
        [&](Dataset& q) {
            q.bind(u"_Zgzt"_s, info.zgzt);
            q.bind(u"_Yggh"_s, info.yggh.trimmed());
            q.bind(u"_Ygxm"_s, info.ygxm);
            q.bind(u"_Ygxb"_s, info.ygxb);
            q.bind(u"_BmID"_s, info.bmId);
            q.bind(u"_Bmmc"_s, info.bmmc);
            q.bind(u"_Ygzw"_s, info.zw);
            q.bind(u"_Sfzh"_s, info.sfzh);
            q.bind(u"_Ygxl"_s, info.xl);
            // The old number is bound as passed, without trimming, so it matches the value the
            // rows currently hold.
            q.bind(u"_OldYggh"_s, oldYggh);
        },
        error);
}

bool propagateIfChanged(Dataset& query, const TManBaseInfo& loaded, const TManBaseInfo& current,
                        QString* error, bool* ran)
{
    // `ran` is cleared first, so it is defined on every return path.
    if (ran)
        *ran = false;
    // The records are compared with operator== on the nine fields; when they are equal nothing
    // touches the database and the call succeeds.
    if (loaded == current)
        return true;
    if (ran)
        *ran = true;
    // The loaded number is the old one, because the linked rows still carry the number that was
    // loaded.
    return propagateManBaseInfo(query, current, loaded.yggh, error);
}

bool renumberEmployee(Dataset& query, const QString& oldYggh, const QString& newYggh,
                      QString* error)
{
    // With equal old and new numbers, every statement matches the employee's rows but changes
    // nothing in them.
    return runForEachTable(
        query, cascade::renumberTables(),
        [](const QString& table) {
            return u"update "_s + table + u" set yggh=:_NewID where yggh=:_OldID"_s;
        },
        [&](Dataset& q) {
            q.bind(u"_NewID"_s, newYggh);
            q.bind(u"_OldID"_s, oldYggh);
        },
        error);
}

bool purgeEmployeeRows(Dataset& query, const QString& yggh, QString* error)
{
    // Only the linked tables in purgeTables() are cleared; the master tables are not in that list.
    return runForEachTable(
        query, cascade::purgeTables(),
        [](const QString& table) { return u"delete * from "_s + table + u" where yggh=:_yggh"_s; },
        [&](Dataset& q) { q.bind(u"_yggh"_s, yggh); }, error);
}

bool setHasLeftFlag(Dataset& query, bool hasLeft, const QString& yggh, QString* error)
{
    return runForEachTable(
        query, cascade::hasLeftTables(),
        [](const QString& table) {
            return u"update "_s + table + u" set LzFlag=:_LzFlag where yggh=:_Yggh"_s;
        },
        [&](Dataset& q) {
            // The flag is bound as a bool; the database driver converts it to the column's type.
            q.bind(u"_LzFlag"_s, hasLeft);
            q.bind(u"_Yggh"_s, yggh);
        },
        error);
}

} // namespace hrm
