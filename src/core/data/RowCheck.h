#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;
struct ColumnDef;

// One column whose stored value is no longer the one an editor loaded.
struct ColumnChange
{
    QString column;  // as the schema spells it
    QVariant stored; // theirs: what the row holds now
    QVariant loaded; // what the editor read when it opened the row
};

// Whether a row still holds what an editor loaded, found inside the save's transaction.
struct RowCheck
{
    enum class State { Unchanged, Changed, Deleted, Failed };
    State state = State::Failed;
    QList<ColumnChange> changes; // Changed: the columns that differ, in the table's order
    QVariantMap stored;          // Unchanged, Changed: the row as stored now, every column
    QString error;               // Failed: the database's text

    bool unchanged() const { return state == State::Unchanged; }
};

// Reads the row of `table` with `key` and compares it with `loaded`, the row as an editor read
// it (columns by name, without regard to case; names the table lacks and the key are passed
// over). Call it inside the save's transaction: the row stays locked against other writers
// until the transaction ends, so what was compared is what the save writes over.
RowCheck checkRow(Database& db, const QString& table, const QVariant& key,
                  const QVariantMap& loaded);

// Whether two values read or typed for `column` mean the same stored value: NULL and empty
// text alike, numbers by value, dates by day, yes/no by truth, whatever the engine gave.
bool sameStoredValue(const ColumnDef& column, const QVariant& a, const QVariant& b);

} // namespace hrm
