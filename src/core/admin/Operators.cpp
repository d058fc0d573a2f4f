/*
 * Administers the operator rows of xt_Czry, addressing each row by the key column the schema
 * names. Every public call trims and validates the name, refuses the super user's row, and then
 * writes with one statement that must affect exactly one row. Adding, modifying and deleting run
 * their checks and their write in one Transaction and commit only an Ok result. Login names are
 * compared in C++ without regard to case rather than by the engine. Passwords are stored as
 * hashPassword() gives them, and an empty hash is reported as an error.
 */
#include "core/admin/Operators.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/platform/Passwords.h"

namespace hrm {

namespace {

// Because it is always compared through sameLoginName(), "SA" and "Sa" count as this name too.
const QString SuperUser = QStringLiteral("sa");

// Every statement takes its key column from here, falling back to "RowKey" when the schema has no
// xt_Czry table or the table has no key.
QString keyColumn()
{
    const TableDef* table = schema::findTable(u"xt_Czry");
    return table && !table->key.isEmpty() ? table->key : QStringLiteral("RowKey");
}

QString noHashText()
{
    return QStringLiteral("无法生成密码的存储形式（内存不足）");
}

// The row key stays invalid in a failure result.
OperatorResult failed(OperatorStatus status, const QString& error = {})
{
    OperatorResult result;
    result.status = status;
    result.error = error;
    return result;
}

// checkName() passes an empty QVariant here, so its Ok result carries no key.
OperatorResult succeeded(const QVariant& rowKey)
{
    OperatorResult result;
    result.status = OperatorStatus::Ok;
    result.rowKey = rowKey;
    return result;
}

// Reads the key column, LoginID and LoginRights from the dataset's current row.
OperatorRow rowOf(const Dataset& ds, const QString& key)
{
    return {ds.value(key), ds.value(QStringLiteral("LoginID")).toString(),
            ds.value(QStringLiteral("LoginRights")).toString()};
}

// Every row, the super user's included: a new name is checked against all of them. Compared
// here rather than by the engine, so that the check does not hang on its collation.
bool allRows(Database& db, QList<OperatorRow>* rows, QString* error)
{
    const QString key = keyColumn();
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from xt_Czry"));
    if (!ds.open()) {
        *error = ds.lastError();
        return false;
    }
    // Rows are appended to whatever `rows` already holds, so callers pass an empty list.
    while (ds.next())
        rows->append(rowOf(ds, key));
    return true;
}

// NameTaken when the name is the super user's or another row's (`except` is the row being
// renamed); Ok when it is free.
OperatorResult checkName(Database& db, const QString& name, const QVariant& except)
{
    if (name.isEmpty())
        return failed(OperatorStatus::EmptyName);
    // Tested before any query, so the super user's name is refused even when no such row exists.
    if (isSuperUserName(name))
        return failed(OperatorStatus::NameTaken);
    QList<OperatorRow> rows;
    QString error;
    if (!allRows(db, &rows, &error))
        return failed(OperatorStatus::Error, error);
    for (const OperatorRow& row : rows) {
        // An invalid `except` (when adding) counts every row. When renaming, only the row's own
        // entry is skipped. For example, with rows {3:"wang", 5:"li"}, renaming row 5 to "WANG"
        // matches row 3 and gives NameTaken.
        if (except.isValid() && row.rowKey == except)
            continue;
        if (sameLoginName(row.loginId, name))
            return failed(OperatorStatus::NameTaken);
    }
    return succeeded({});
}

// Reads the row for a change: NotFound when it is gone, SuperUser when it is the super user's.
OperatorResult rowForChange(Database& db, const QVariant& rowKey, OperatorRow* row)
{
    QString error;
    if (!readOperator(db, rowKey, row, &error))
        return failed(error.isEmpty() ? OperatorStatus::NotFound : OperatorStatus::Error, error);
    // The test uses the stored name, so a row stored as "SA" is protected as well.
    if (isSuperUserName(row->loginId))
        return failed(OperatorStatus::SuperUser);
    return succeeded(rowKey);
}

OperatorResult execOne(Database& db, const QString& sql, const QVariantMap& params,
                       const QVariant& rowKey)
{
    QString error;
    int rows = 0;
    if (!db.exec(sql, params, &error, &rows))
        return failed(OperatorStatus::Error, error);
    // Any count other than one, including zero when the row vanished after it was read, is
    // reported as NotFound.
    if (rows != 1)
        return failed(OperatorStatus::NotFound);
    return succeeded(rowKey);
}

// A failed result returns without committing, so the enclosing Transaction is left uncommitted. A
// failed commit turns an Ok result into Error.
OperatorResult commitOrFail(Transaction& tx, const OperatorResult& result)
{
    if (!result.ok())
        return result;
    QString error;
    if (!tx.commit(&error))
        return failed(OperatorStatus::Error, error);
    return result;
}

} // namespace

bool isSuperUserName(const QString& name)
{
    return sameLoginName(name, SuperUser);
}

bool sameLoginName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QList<OperatorRow> listOperators(Database& db, QString* error)
{
    const QString key = keyColumn();
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from xt_czry where LoginID<>'sa'"));
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return {};
    }
    QList<OperatorRow> rows;
    while (ds.next()) {
        OperatorRow row = rowOf(ds, key);
        // The engine's comparison already leaves out "SA"; this keeps it so on any engine.
        if (!isSuperUserName(row.loginId))
            rows.append(row);
    }
    if (error)
        error->clear();
    return rows;
}

bool readOperator(Database& db, const QVariant& rowKey, OperatorRow* row, QString* error)
{
    const QString key = keyColumn();
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from xt_Czry where %1=:_Key").arg(key));
    ds.bind(QStringLiteral("_Key"), rowKey);
    // Cleared first so that a false return with empty text can only mean that no row has this key.
    if (error)
        error->clear();
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    if (!ds.next())
        return false;
    *row = rowOf(ds, key);
    return true;
}

OperatorResult addOperator(Database& db, const QString& name, const QString& password,
                           const RightFlags& rights)
{
    // The trimmed name is the one that is checked and stored: " li " is stored as "li".
    const QString loginId = name.trimmed();
    if (loginId.isEmpty())
        return failed(OperatorStatus::EmptyName);
    // The check and the insert in one transaction, so that no twin slips in between.
    Transaction tx(db);
    if (!tx.started())
        return failed(OperatorStatus::Error, tx.error());
    // Because the check runs inside the transaction opened above, the name is still free when the
    // insert follows.
    OperatorResult checked = checkName(db, loginId, {});
    if (!checked.ok())
        return checked;
    const QString stored = hashPassword(password);
    if (stored.isEmpty())
        return failed(OperatorStatus::Error, noHashText());

    Dataset ds(db);
    ds.setSql(QStringLiteral("insert into xt_Czry (LoginID, LoginPwd, LoginRights) "
                             "values (:_LoginID, :_LoginPwd, :_LoginRights)"));
    ds.bind(QStringLiteral("_LoginID"), loginId);
    ds.bind(QStringLiteral("_LoginPwd"), stored);
    ds.bind(QStringLiteral("_LoginRights"), rightsToString(rights));
    if (!ds.exec())
        return failed(OperatorStatus::Error, ds.lastError());
    QVariant key = ds.lastInsertId();
    if (!key.isValid()) {
        // Not every engine reports the new key; the name is unique by now.
        QString error;
        key = db.scalar(QStringLiteral("select max(%1) from xt_Czry where LoginID=:_LoginID")
                            .arg(keyColumn()),
                        {{QStringLiteral("_LoginID"), loginId}}, &error)
                  .value_or(QVariant());
        // A query failure is reported, but a lookup that finds nothing leaves the key invalid and
        // the result still Ok.
        if (!error.isEmpty())
            return failed(OperatorStatus::Error, error);
    }
    return commitOrFail(tx, succeeded(key));
}

QString operatorChangedText(const QString& name)
{
    return QStringLiteral("操作员“%1”的名称或权限已被其他管理员修改，这次没有保存；"
                          "请取消后重新选择该操作员再修改")
        .arg(name);
}

OperatorResult modifyOperator(Database& db, const QVariant& rowKey, const QString& name,
                              const RightFlags& rights, const OperatorRow* loaded)
{
    const QString loginId = name.trimmed();
    if (loginId.isEmpty())
        return failed(OperatorStatus::EmptyName);

    Transaction tx(db);
    if (!tx.started())
        return failed(OperatorStatus::Error, tx.error());
    OperatorRow row;
    OperatorResult result = rowForChange(db, rowKey, &row);
    if (!result.ok())
        return result;
    // Rights are a whole string: writing ours over another administrator's would take back
    // what they granted or withdrew without anyone seeing it.
    if (loaded && (row.loginId != loaded->loginId || row.rights != loaded->rights))
        return failed(OperatorStatus::Changed);
    // Renaming "li" to "LI" skips the clash check, so such a rename passes even when old data
    // holds another "li".
    if (!sameLoginName(row.loginId, loginId)) {
        result = checkName(db, loginId, rowKey);
        if (!result.ok())
            return result;
    }
    // The name and the rights are written together. If the row has vanished, the count check
    // inside execOne() gives NotFound.
    result = execOne(db,
                     QStringLiteral("update xt_Czry set LoginID=:_LoginID, "
                                    "LoginRights=:_LoginRights where %1=:_Key")
                         .arg(keyColumn()),
                     {{QStringLiteral("_LoginID"), loginId},
                      {QStringLiteral("_LoginRights"), rightsToString(rights)},
                      {QStringLiteral("_Key"), rowKey}},
                     rowKey);
    return commitOrFail(tx, result);
}

OperatorResult setOperatorPassword(Database& db, const QVariant& rowKey, const QString& password)
{
    OperatorRow row;
    // rowForChange() refuses missing rows and the super user's row before any hash is made.
    OperatorResult result = rowForChange(db, rowKey, &row);
    if (!result.ok())
        return result;
    const QString stored = hashPassword(password);
    if (stored.isEmpty())
        return failed(OperatorStatus::Error, noHashText());
    return execOne(
        db,
        QStringLiteral("update xt_Czry set LoginPwd=:_LoginPwd where %1=:_Key").arg(keyColumn()),
        {{QStringLiteral("_LoginPwd"), stored}, {QStringLiteral("_Key"), rowKey}}, rowKey);
}

OperatorResult deleteOperator(Database& db, const QVariant& rowKey, const QString& currentLogin)
{
    Transaction tx(db);
    if (!tx.started())
        return failed(OperatorStatus::Error, tx.error());
    OperatorRow row;
    OperatorResult result = rowForChange(db, rowKey, &row);
    if (!result.ok())
        return result;
    // The logged-in name is as typed: its case may differ from the stored one.
    if (sameLoginName(row.loginId, currentLogin.trimmed()))
        return failed(OperatorStatus::LoggedIn);
    result = execOne(db, QStringLiteral("delete * from xt_Czry where %1=:_Key").arg(keyColumn()),
                     {{QStringLiteral("_Key"), rowKey}}, rowKey);
    return commitOrFail(tx, result);
}

bool changeOwnPassword(Database& db, const QString& loginName, const QString& currentStored,
                       const QString& newPassword, QString* error, QString* stored)
{
    const QString key = keyColumn();
    QString message;
    // The row is picked by name and by the stored password text that login read, in key order. If
    // nothing matches, the key is invalid.
    const QVariant rowKey =
        db.scalar(QStringLiteral("select %1 from xt_Czry where LoginID=:_LoginID and "
                                 "LoginPwd=:_LoginPwd order by %1")
                      .arg(key),
                  {{QStringLiteral("_LoginID"), loginName.trimmed()},
                   {QStringLiteral("_LoginPwd"), currentStored}},
                  &message)
            .value_or(QVariant());
    if (!rowKey.isValid()) {
        if (error)
            *error = message.isEmpty() ? QStringLiteral("操作员记录已被修改或删除") : message;
        return false;
    }
    const QString strong = hashPassword(newPassword);
    if (strong.isEmpty()) {
        if (error)
            *error = noHashText();
        return false;
    }
    // The old text is part of the condition: a change made meanwhile elsewhere is not lost.
    int rows = 0;
    if (!db.exec(QStringLiteral("update xt_Czry set LoginPwd=:_NewPwd where %1=:_Key and "
                                "LoginPwd=:_OldPwd")
                     .arg(key),
                 {{QStringLiteral("_NewPwd"), strong},
                  {QStringLiteral("_Key"), rowKey},
                  {QStringLiteral("_OldPwd"), currentStored}},
                 error, &rows))
        return false;
    // Zero rows here means that another change of this password, or a deletion, came between the
    // select and the update.
    if (rows != 1) {
        if (error)
            *error = QStringLiteral("操作员记录已被修改或删除");
        return false;
    }
    // `stored` is written only after the update succeeded, so a caller's copy never gets ahead of
    // the database.
    if (stored)
        *stored = strong;
    return true;
}

} // namespace hrm
