#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>

namespace hrm {

class Database;
class Dataset;

// The ten kinds of reminder, in the order of the reminder lists. The index of a list line is the
// category's number, which the detail grid and the print title use.
enum class ReminderCategory : int {
    BirthdayToday = 0,
    BirthdayThisMonth,
    SeniorityToday,
    SeniorityThisMonth,
    CertificatesToday,
    CertificatesThisMonth,
    ConfirmationToday,
    ConfirmationThisMonth,
    ContractsToday,
    ContractsThisMonth,
};

inline constexpr int reminderCategoryCount = 10;

using ReminderCounts = std::array<int, reminderCategoryCount>;

// Counts the ten categories for the reminder day. Only the day matters: it is bound as a date,
// so the counts do not move with the time of day or the time zone. Runs on a dataset of its own,
// so it never disturbs a dataset a window holds open. False with the engine's text on error.
bool countReminders(Database& db, const QDate& day, ReminderCounts* counts, QString* error);

// One list line, e.g. "本日生日的同事有 3 人"; empty for an index out of range.
QString reminderLine(int category, int count);
QStringList reminderLines(const ReminderCounts& counts);

// countReminders() and reminderLines() in one: the ten lines of the reminder list, or an empty
// list with `error` set.
QStringList reminderListLines(Database& db, const QDate& day, QString* error);

// The statement (Jet dialect) that lists the rows of one category and its parameters, bound to
// the reminder day. An empty statement for an index out of range.
struct ReminderQuery
{
    QString sql;
    QVariantMap params;
};
ReminderQuery reminderRowsQuery(int category, const QDate& day);

// Sets the dataset to the category's statement, binds the day and opens it.
bool openReminderRows(Dataset& ds, int category, const QDate& day);

// The columns of the detail grid for one category, in order.
struct ReminderColumn
{
    QString field;
    QString title;
    int width = 0; // pixels
    bool sortable = true;
};
QList<ReminderColumn> reminderColumns(int category);

// The centred page title of a printed reminder list: the day in the format of the selected
// category followed by its title, e.g. "2006年11月生日的同事". `selected` is the list's
// selected line, -1 when none is selected (then the day's birthdays are meant).
QString reminderPrintTitle(int selected, const QDate& day);

} // namespace hrm
