#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QLocalServer;
class QLockFile;
class QWidget;

namespace hrm {

// One running copy per user and program folder. The first copy holds a lock file and listens on
// a local socket of the same name; a later copy finds the lock held, asks the first over the
// socket whether it shows its main window, and hands over:
//
//   second -> first: "query"     first -> second: "1" (main window exists) or "0"
//   second -> first: "raise"     first shows, raises and activates its main window
//
// The lock file records the holder's process, so a copy that crashed leaves nothing that stops
// the next start (a stale lock is taken over and a stale socket file removed).
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Role {
        First,              // this copy runs
        OtherHasMainWindow, // another copy runs and shows its main window
        OtherStarting       // another copy runs but has no main window yet (splash, login)
    };

    // `scope` separates installs (the program folder) and, in tests, parallel runs.
    explicit SingleInstance(const QString& scope, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock or finds the running copy. Call once.
    Role start();
    Role role() const { return m_role; }

    // For a later copy: shows the running-copy message when the first copy has a main window
    // and asks it to bring the window forward. Gives true when it handed over to a main window.
    bool handOver(QWidget* messageParent = nullptr);

    // For the first copy: the window a later copy brings forward; none until it exists.
    void setMainWindow(QWidget* window);
    QWidget* mainWindow() const { return m_mainWindow; }

    QString serverName() const { return m_name; }
    QString lockFilePath() const;

    // "ZEdudido-<user>-<hash of scope>": the socket name for this user and scope.
    static QString nameFor(const QString& scope);
    static QString runningText() { return QStringLiteral("软件已经运行，请先关闭已运行窗口！"); }

    // How long a later copy waits for the first copy's answer.
    static constexpr int AnswerTimeoutMs = 3000;

signals:
    // The first copy brought its main window forward for a later copy.
    void raisedForOtherCopy();

private:
    void onNewConnection();
    void raiseMainWindow();
    bool query(bool* hasMainWindow);

    QString m_name;
    Role m_role = Role::First;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    QPointer<QWidget> m_mainWindow;
};

} // namespace hrm
