#include "core/db/EngineError.h"

#include "core/db/Engine.h"

#include <QSqlError>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// SQLite's primary result codes, and the words its messages use for them.
struct Known
{
    int code;
    const char* words;
    const char16_t* message;
};

constexpr Known known[] = {
    {5, "database is locked", u"数据库正被其他程序使用，请稍后再试"},
    {6, "database table is locked", u"数据库正被其他程序使用，请稍后再试"},
    {26, "file is not a database", u"文件不是数据库，或数据库文件已损坏"},
    {11, "database disk image is malformed", u"数据库文件已损坏"},
    {13, "database or disk is full", u"磁盘空间已满，无法写入数据库"},
    {8, "attempt to write a readonly database",
     u"数据库文件是只读的，无法写入，请检查文件及其文件夹的写入权限"},
    {14, "unable to open database file", u"无法打开数据库文件，请检查文件是否存在及访问权限"},
    {10, "disk I/O error", u"读写数据库文件时出错"},
};

QString withDetail(const char16_t* message, const QString& engineText)
{
    const QString detail = engineText.simplified();
    QString text = QString::fromUtf16(message);
    if (!detail.isEmpty())
        text += u"（数据库引擎的信息：%1）"_s.arg(detail);
    return text;
}

// What the client library and the server say when a connection fails or breaks.
struct ServerKnown
{
    const char* words;
    const char16_t* message;
    bool connection = true; // only ever about the connection, never about a statement
};

constexpr ServerKnown serverKnown[] = {
    {"password authentication failed", u"数据库服务器拒绝了登录：用户名或密码不对"},
    {"no password supplied", u"数据库服务器需要密码"},
    {"does not exist", u"数据库服务器上没有这个数据库或用户", false},
    {"shutting down", u"数据库服务器正在停止，请等它重新启动后再试"},
    {"starting up", u"数据库服务器正在启动，请稍后再试"},
    {"terminating connection", u"数据库服务器中断了连接（服务器正在停止或被管理员中断）"},
    {"closed the connection", u"数据库服务器中断了连接（服务器可能已停止），请稍后再试"},
    {"no connection to the server", u"与数据库服务器的连接已中断，请稍后再试"},
    {"connection refused", u"无法连接数据库服务器：服务器没有运行，或地址、端口不对"},
    {"timeout expired", u"连接数据库服务器超时，请检查网络和服务器地址"},
    {"could not translate host name", u"找不到数据库服务器：主机名无法解析"},
    {"could not connect", u"无法连接数据库服务器，请检查服务器地址、端口以及服务器是否在运行"},
    {"connection to server", u"无法连接数据库服务器，请检查服务器地址、端口以及服务器是否在运行"},
    {"permission denied", u"数据库服务器拒绝了这项操作：权限不足", false},
    {"too many connections", u"数据库服务器的连接数已满，请稍后再试"},
};

} // namespace

QString serverErrorText(const QString& serverText)
{
    const QString detail = serverText.simplified();
    if (detail.isEmpty())
        return u"与数据库服务器的连接失败，服务器没有给出原因（它可能正在停止，或网络已中断）"_s;
    for (const ServerKnown& k : serverKnown) {
        if (detail.contains(QLatin1String(k.words), Qt::CaseInsensitive))
            return u"%1（服务器的信息：%2）"_s.arg(QString::fromUtf16(k.message), detail);
    }
    return u"数据库服务器报告错误（%1）"_s.arg(detail);
}

QString engineErrorText(int sqliteCode, const QString& engineText)
{
    const int primary = sqliteCode & 0xFF;
    for (const Known& k : known) {
        if (primary == k.code ||
            (sqliteCode <= 0 && engineText.contains(QLatin1String(k.words), Qt::CaseInsensitive)))
            return withDetail(k.message, engineText);
    }
    // A server's lost connection often comes without a state: its words tell it.
    for (const ServerKnown& k : serverKnown) {
        if (k.connection && engineText.contains(QLatin1String(k.words), Qt::CaseInsensitive))
            return serverErrorText(engineText);
    }
    if (engineText.simplified().isEmpty())
        return u"数据库出错，但没有给出原因（与数据库的连接可能已经中断，请稍后再试）"_s;
    return engineText.simplified();
}

QString engineErrorText(const QSqlError& error)
{
    // SQLite's codes have at most four digits; a server's five-character SQLSTATE is not one.
    const QString native = error.nativeErrorCode();
    bool ok = native.size() < 5;
    const int code = ok ? native.toInt(&ok) : 0;
    if (isConnectionLoss(error))
        return serverErrorText(error.text());
    return engineErrorText(ok ? code : 0, error.text());
}

bool isConnectionLoss(const QSqlError& error)
{
    const QString native = error.nativeErrorCode();
    return native.startsWith(u"08"_s) || native.startsWith(u"57P"_s);
}

bool isLockWait(const QSqlError& error)
{
    const QString native = error.nativeErrorCode();
    if (native == u"55P03"_s) // lock_not_available: the server's lock_timeout
        return true;
    bool ok = native.size() < 5;
    const int primary = (ok ? native.toInt(&ok) : 0) & 0xFF;
    return ok && (primary == 5 || primary == 6); // SQLITE_BUSY, SQLITE_LOCKED
}

QString lockWaitText(const QString& table)
{
    if (table.isEmpty())
        return u"其他用户正在写入数据库（保存或导入），等待 %1 秒后仍未结束；这次没有保存任何内容，"
               "请稍后再试"_s.arg(kLockWaitSeconds);
    return u"数据表 %1 正被其他用户占用，等待 %2 秒后仍未释放；这次没有保存任何内容，请稍后再试"_s
        .arg(table)
        .arg(kLockWaitSeconds);
}

} // namespace hrm
