#pragma once

// What the window tests share: finding controls, typing into them, clicking, reading grids
// and the arrows their titles draw.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QHeaderView;
class QTableView;

namespace hrm {
class Database;
}

namespace hrm::test {

// The child of `w` with this object name and type; nullptr when there is none.
template <typename T = QWidget> T* child(const QWidget& w, const QString& name)
{
    return w.findChild<T*>(name);
}

// Clicks the button or triggers the action named `name` below `w`; false when none is there.
bool click(QWidget& w, const QString& name);
// Puts `text` into the control named `name` the way typing would leave it: a line edit, an
// editable combo box, a memo or a date edit. False when there is no such control.
bool type(QWidget& w, const QString& name, const QString& text);
bool type(QWidget* control, const QString& text);
// The text the control shows.
QString text(const QWidget& w, const QString& name);

// The values of the column `field` (a column name of the rows, or else a caption) of a grid,
// every row fetched.
QStringList column(QTableView* view, const QString& field);
// Clicks the title showing `caption`; false when no title shows it.
bool clickTitle(QTableView* view, const QString& caption);
// The arrow the header draws on the section: "▼", "▲", or empty.
QString drawnArrow(const QHeaderView* header, int section);

// Runs `answer` on whatever window is modal once the event loop shows it (nullptr: none).
void answerNextModal(std::function<void(QWidget*)> answer);
void failNoDialog(const char* expected, const QWidget* found);

// Runs `answer` on the modal window of type T that the next step opens, once the event loop
// shows it: queue it, then do what opens the window. The test fails when another window (or
// none) is the modal one.
void answerNextModal(std::function<void(QWidget*)> answer);
void failNoDialog(const char* expected, const QWidget* found);
template <typename T> void answerNextDialog(std::function<void(T&)> answer)
{
    answerNextModal([answer = std::move(answer)](QWidget* modal) {
        T* window = qobject_cast<T*>(modal);
        if (!window) {
            failNoDialog(T::staticMetaObject.className(), modal);
            return;
        }
        answer(*window);
    });
}

// Every row of a statement, columns by lower-case name.
QList<QVariantMap> rows(hrm::Database& db, const QString& sql);

} // namespace hrm::test
