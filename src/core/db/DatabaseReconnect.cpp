// Database: what a failed statement means for the user, and a server connection that broke.
#include "core/db/Database.h"

#include "core/db/Engine.h"
#include "core/db/EngineError.h"
#include "core/db/JetTokenizer.h"
#include "core/db/Schema.h"

#include <QSqlError>
#include <QThread>

#include <mutex>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// A server that restarts takes a few seconds; one that is still away after this is reported.
constexpr int kReconnectTries = 3;
constexpr int kReconnectWaitMs = 1500;

std::mutex noticeMutex;
std::function<void(const QString&)>& noticeReceiver()
{
    static std::function<void(const QString&)> receiver;
    return receiver;
}

void tell(const QString& text)
{
    std::function<void(const QString&)> receiver;
    {
        const std::lock_guard lock(noticeMutex);
        receiver = noticeReceiver();
    }
    if (receiver)
        receiver(text);
}

// The table a statement writes or reads first, as the schema spells it: what was busy.
QString tableOf(const QString& jetSql)
{
    bool next = false;
    for (const jet::Token& t : jet::tokenize(jetSql)) {
        if (t.kind != jet::TokenKind::Identifier)
            continue;
        if (next) {
            const TableDef* table = schema::findTable(t.value);
            return table ? table->name : t.value;
        }
        next = t.isWord(u"update") || t.isWord(u"into") || t.isWord(u"from");
    }
    return {};
}

} // namespace

void Database::setConnectionNotice(std::function<void(const QString&)> notice)
{
    const std::lock_guard lock(noticeMutex);
    noticeReceiver() = std::move(notice);
}

QString Database::failureText(const QSqlError& error, const QString& jetSql, bool* retry)
{
    if (retry)
        *retry = false;
    if (isLockWait(error))
        return lockWaitText(tableOf(jetSql));
    if (!m_broken && !isConnectionLoss(error) && !m_engine->connectionBroken(connection()))
        return engineErrorText(error);
    if (m_depth > 0)
        return cutTransaction();
    QString why;
    if (!reconnect(&why))
        return why;
    if (retry) {
        *retry = true;
        return {};
    }
    return u"与数据库服务器的连接已中断，现已重新连接；这次操作没有完成，请再做一次"_s;
}

QString Database::cutTransaction()
{
    m_broken = true;
    return u"与数据库服务器的连接已中断，这次操作没有保存（服务器已撤销未完成的修改）；"
           "重新连接后请再做一次"_s;
}

bool Database::ensureConnected(QString* error)
{
    // Asking the client library costs no round trip; a failure seen by a statement run
    // outside this class counts as well.
    if (!m_broken && !m_engine->connectionBroken(connection()))
        return true;
    if (m_depth > 0) {
        if (error)
            *error = cutTransaction();
        return false;
    }
    return reconnect(error);
}

bool Database::reconnect(QString* error)
{
    m_broken = true;
    tell(u"与数据库服务器的连接已中断，正在重新连接…"_s);
    QString why;
    for (int attempt = 1; attempt <= kReconnectTries; ++attempt) {
        if (attempt > 1)
            QThread::msleep(kReconnectWaitMs);
        // The same connection name and driver: datasets that borrow it go on working.
        QSqlDatabase db = connection();
        db.close();
        if (m_engine->connect(db, m_location, false, &why, nullptr)) {
            m_broken = false;
            tell(u"已重新连接数据库服务器"_s);
            return true;
        }
    }
    const QString text =
        u"与数据库服务器的连接已中断，重新连接 %1 次都没有成功：%2"_s.arg(kReconnectTries).arg(why);
    tell(text);
    if (error)
        *error = text;
    return false;
}

} // namespace hrm
