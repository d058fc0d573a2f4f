#include "gui/shell/SingleInstance.h"

#include "gui/framework/MessageBox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace hrm {

namespace {
const QByteArray kQuery = "query\n";
const QByteArray kRaise = "raise\n";

QString userName()
{
    for (const char* var : {"USER", "LOGNAME", "USERNAME"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return v;
    }
    return QDir::home().dirName();
}

// Waits for `done()` with the event loop running, so that a first copy living in the same
// process (tests) can answer.
template <typename Signal>
bool waitFor(QLocalSocket& socket, Signal signal, const std::function<bool()>& done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, signal, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    timer.start(ms);
    while (!done() && timer.isActive() && socket.state() != QLocalSocket::UnconnectedState)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}
} // namespace

SingleInstance::SingleInstance(const QString& scope, QObject* parent)
    : QObject(parent), m_name(nameFor(scope))
{}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

QString SingleInstance::nameFor(const QString& scope)
{
    QString user = userName();
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")), QStringLiteral("_"));
    const QByteArray hash =
        QCryptographicHash::hash(QDir::cleanPath(scope).toUtf8(), QCryptographicHash::Sha1);
    return QStringLiteral("ZEdudido-%1-%2").arg(user, QString::fromLatin1(hash.toHex().left(12)));
}

QString SingleInstance::lockFilePath() const
{
    return QDir::tempPath() + u'/' + m_name + QStringLiteral(".lock");
}

SingleInstance::Role SingleInstance::start()
{
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    // Only a dead holder makes the lock stale, never its age: a copy may run for weeks.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        // We own the lock, so a socket file left by a crashed copy is nobody's.
        QLocalServer::removeServer(m_name);
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
        if (!m_server->listen(m_name))
            qWarning("single instance: cannot listen on %s: %s", qPrintable(m_name),
                     qPrintable(m_server->errorString()));
        m_role = Role::First;
        return m_role;
    }
    m_lock.reset();
    bool hasMainWindow = false;
    // No answer (the first copy is just starting, or hangs): it has no main window to show.
    if (!query(&hasMainWindow))
        hasMainWindow = false;
    m_role = hasMainWindow ? Role::OtherHasMainWindow : Role::OtherStarting;
    return m_role;
}

bool SingleInstance::query(bool* hasMainWindow)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!waitFor(
            socket, &QLocalSocket::connected,
            [&] { return socket.state() == QLocalSocket::ConnectedState; }, AnswerTimeoutMs))
        return false;
    socket.write(kQuery);
    socket.flush();
    if (!waitFor(
            socket, &QLocalSocket::readyRead, [&] { return socket.canReadLine(); },
            AnswerTimeoutMs))
        return false;
    *hasMainWindow = socket.readLine().trimmed() == "1";
    return true;
}

bool SingleInstance::handOver(QWidget* messageParent)
{
    if (m_role != Role::OtherHasMainWindow)
        return false;
    // The running window comes forward once the message is closed, as the user reads it.
    MessageBox::information(messageParent, runningText(), MessageBox::captionInformation());
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!waitFor(
            socket, &QLocalSocket::connected,
            [&] { return socket.state() == QLocalSocket::ConnectedState; }, AnswerTimeoutMs))
        return true;
    socket.write(kRaise);
    socket.flush();
    if (socket.bytesToWrite() > 0)
        socket.waitForBytesWritten(AnswerTimeoutMs);
    socket.disconnectFromServer();
    return true;
}

void SingleInstance::setMainWindow(QWidget* window)
{
    m_mainWindow = window;
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine();
                if (line == kQuery) {
                    socket->write(m_mainWindow ? "1\n" : "0\n");
                    socket->flush();
                } else if (line == kRaise) {
                    raiseMainWindow();
                }
            }
        });
    }
}

void SingleInstance::raiseMainWindow()
{
    QWidget* w = m_mainWindow;
    if (!w)
        return;
    if (w->isMinimized())
        w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    if (!w->isVisible())
        w->show();
    w->raise();
    w->activateWindow();
    emit raisedForOtherCopy();
}

} // namespace hrm
