#pragma once

#include <QString>
#include <QStringList>

namespace hrm {

class Database;

// How new employees get their number; the values are those stored in rs_AutoID.id.
enum class NumberRule { Manual = 0, Sequence = 1, PrefixSequence = 2 };

// The one row of rs_AutoID.
struct TAutoIDRule
{
    int id = 0;      // NumberRule as stored
    int bhLen = 0;   // length of the sequence part, without the prefix
    qint64 bhXh = 0; // the next sequence number to be used
    QString bhQz;    // fixed prefix, empty unless the rule is 2

    bool automatic() const { return id != 0; }
};

// The rules as the rule dialog lists them, index = rs_AutoID.id.
QStringList numberRuleNames();

// The sequence number in decimal, padded with zeros in front to `length` (a longer number is
// kept whole), after `prefix`: (4, 7, "A") gives "A0007", (2, 123, "") gives "123".
QString formEmployeeNumber(int length, qint64 sequence, const QString& prefix);

// Reads the rule ("select * from rs_AutoID"). A table without a row reads as manual numbering.
bool readNumberRule(Database& db, TAutoIDRule* rule, QString* error = nullptr);

// Takes the next number for a new employee: advances bh_xh by one and forms the number from the
// value before the advance. Reading and advancing happen under the database's write lock, so two
// programs saving at the same moment never get the same number. The advance is committed at
// once and stays even when the save that asked for it fails; for that reason it refuses to run
// inside a caller's transaction, whose rollback would hand the number out again.
bool takeEmployeeNumber(Database& db, QString* number, QString* error = nullptr);

// What the rule dialog's edits hold, as typed.
struct NumberRuleInput
{
    int rule = 0;
    QString length; // sequence length
    QString start;  // the next sequence number
    QString prefix;
};

enum class NumberRuleField { None, Length, Start, Prefix };

// The dialog's checks in order; gives the edit to correct and its message, or None.
NumberRuleField checkNumberRuleInput(const NumberRuleInput& input, QString* message = nullptr);

// Writes the rule: id, and the three texts trimmed (an empty text empties the column). The
// start value becomes the next number used. Fails when the input does not pass the checks or
// when the table has no row.
bool saveNumberRule(Database& db, const NumberRuleInput& input, QString* error = nullptr);

} // namespace hrm
