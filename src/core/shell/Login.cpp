#include "core/shell/Login.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/platform/Clock.h"
#include "core/platform/Passwords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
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

// Failures of one name in a row, and when the next try may come.
struct Failures
{
    int count = 0;
    QDateTime nextTry;
};

QHash<QString, Failures>& failuresByName()
{
    static QHash<QString, Failures> table;
    return table;
}

QMutex& failuresLock()
{
    static QMutex lock;
    return lock;
}

constexpr int freeFailures = 3;
constexpr qint64 longestWaitMs = 5 * 60 * 1000;

// Milliseconds until `name` may try again; 0 when it may now.
qint64 waitBeforeTry(const QString& name)
{
    QMutexLocker lock(&failuresLock());
    const auto it = failuresByName().constFind(name.toLower());
    if (it == failuresByName().cend() || !it->nextTry.isValid())
        return 0;
    return std::max<qint64>(0, Clock::now().msecsTo(it->nextTry));
}

void recordFailure(const QString& name)
{
    QMutexLocker lock(&failuresLock());
    Failures& f = failuresByName()[name.toLower()];
    ++f.count;
    if (f.count >= freeFailures) {
        const int doublings = std::min(f.count - freeFailures, 20);
        f.nextTry = Clock::now().addMSecs(std::min<qint64>(1000LL << doublings, longestWaitMs));
    }
}

void recordSuccess(const QString& name)
{
    QMutexLocker lock(&failuresLock());
    failuresByName().remove(name.toLower());
}

} // namespace

void forgetLoginFailures()
{
    QMutexLocker lock(&failuresLock());
    failuresByName().clear();
}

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
    LoginResult result;
    if (const qint64 wait = waitBeforeTry(name); wait > 0) {
        result.outcome = LoginOutcome::Wait;
        result.error =
            QStringLiteral("登录失败次数过多，请 %1 秒后再试。").arg((wait + 999) / 1000);
        return result;
    }
    QList<OperatorRow> rows;
    if (!readOperatorRows(db, name, &rows, &result.error))
        return result;

    bool hashChecked = false;
    for (const OperatorRow& row : rows) {
        hashChecked = hashChecked || !isLegacyDigest(row.password);
        if (!verifyPassword(password, row.password))
            continue;
        recordSuccess(name);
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
    // A name without rows, or with only old digests, costs a hash check all the same: how long
    // a refusal takes tells nothing about the name.
    if (!hashChecked)
        verifyAgainstNothing(password);
    recordFailure(name);
    result.outcome = LoginOutcome::Refused;
    return result;
}

bool isSuperUserForInitialisation(const TLoginInfo& info)
{
    return info.loggedIn && info.loginName == QLatin1String("sa");
}

} // namespace hrm
