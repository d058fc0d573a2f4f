#include "core/shell/Login.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/platform/Passwords.h"

#include <QList>
#include <QVariant>
#include <QtDebug>

namespace hrm {

namespace {

const QString OperatorTable = QStringLiteral("xt_Czry");

QString operatorKeyColumn()
{
    const TableDef* table = schema::findTable(OperatorTable);
    return table && !table->key.isEmpty() ? table->key : QStringLiteral("RowKey");
}

struct OperatorRow
{
    QVariant key;
    QString password;
    QString rights;
};

// Every row of the operator, in the database's order.
bool readOperatorRows(Database& db, const QString& name, QList<OperatorRow>* rows, QString* error)
{
    const QString key = operatorKeyColumn();
    Dataset ds(db);
    ds.setSql(QStringLiteral("select * from xt_Czry where LoginID=:LoginID"));
    ds.bind(QStringLiteral("LoginID"), name);
    if (!ds.open()) {
        *error = ds.lastError();
        return false;
    }
    while (ds.next()) {
        rows->append({ds.value(key), ds.value(QStringLiteral("LoginPwd")).toString(),
                      ds.value(QStringLiteral("LoginRights")).toString()});
    }
    ds.close();
    return true;
}

// Replaces the stored password of one row. At login the old text is part of the condition, so
// that a change made meanwhile from another machine is not overwritten.
bool writePassword(Database& db, const QVariant& key, const QString& newStored,
                   const QString* oldStored, QString* error)
{
    QString sql = QStringLiteral("update xt_Czry set LoginPwd=:_NewPwd where %1=:_Key")
                      .arg(operatorKeyColumn());
    QVariantMap params{{QStringLiteral("_NewPwd"), newStored}, {QStringLiteral("_Key"), key}};
    if (oldStored) {
        sql += QStringLiteral(" and LoginPwd=:_OldPwd");
        params.insert(QStringLiteral("_OldPwd"), *oldStored);
    }
    int rows = 0;
    if (!db.exec(sql, params, error, &rows))
        return false;
    if (rows != 1) {
        if (error)
            *error = QStringLiteral("操作员记录已被修改或删除");
        return false;
    }
    return true;
}

} // namespace

QStringList loginNames(Database& db, QString* error)
{
    Dataset ds(db);
    ds.setSql(QStringLiteral("select LoginID from xt_Czry where LoginID<>'sa'"));
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return {};
    }
    QStringList names;
    while (ds.next())
        names.append(ds.value(0).toString());
    if (error)
        error->clear();
    return names;
}

LoginResult login(Database& db, const QString& typedName, const QString& password)
{
    const QString name = typedName.trimmed();
    QList<OperatorRow> rows;
    LoginResult result;
    if (!readOperatorRows(db, name, &rows, &result.error))
        return result;

    for (const OperatorRow& row : rows) {
        if (!verifyPassword(password, row.password))
            continue;
        QString stored = row.password;
        if (needsUpgrade(stored)) {
            const QString strong = hashPassword(password);
            QString error;
            if (strong.isEmpty())
                qWarning("login: the password of %s could not be hashed", qUtf8Printable(name));
            else if (!writePassword(db, row.key, strong, &stored, &error))
                qWarning("login: the password of %s stays in the old form: %s",
                         qUtf8Printable(name), qUtf8Printable(error));
            else
                stored = strong;
        }
        TLoginInfo& info = loginInfo();
        info = TLoginInfo();
        info.loggedIn = true;
        info.loginName = name;
        info.password = stored;
        info.rights = rightsFromString(row.rights);
        result.outcome = LoginOutcome::Ok;
        return result;
    }
    result.outcome = LoginOutcome::Refused;
    return result;
}

bool isSuperUserForInitialisation(const TLoginInfo& info)
{
    return info.loggedIn && info.loginName == QLatin1String("sa");
}

} // namespace hrm
