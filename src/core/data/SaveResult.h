#pragma once

#include "core/data/RowCheck.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace hrm {

class Database;

// What a save reports to the editor that asked for it. A save that writes several rows runs
// in one transaction in core; "saved, but not completed" is a save whose row was written while
// a further step it offers was refused (the message says which and why), so the editor goes
// on editing that row instead of appending it again.
//
// Changed and Deleted are saves that wrote nothing because the row edited is no longer the row
// the editor loaded: another user (another copy of the program, hrmctl, an import) changed
// or deleted it since.
struct SaveResult
{
    enum class State { Saved, SavedIncomplete, Failed, Changed, Deleted };
    State state = State::Failed;
    QVariant key;    // the row written
    QString message; // Failed: why; SavedIncomplete: what was not done, and why; Saved: what the
                     // editor says instead of "数据保存成功！", when given
    QList<ColumnChange> changes; // Changed: the columns stored otherwise than loaded
    QVariantMap stored;          // Changed: the row as stored now, every column
    // Written: the row as the save left it, read in its transaction, for the editor's next save
    // to compare with; empty when the save did not read it back.
    QVariantMap row;

    static SaveResult saved(const QVariant& key, const QString& message = {})
    {
        return {State::Saved, key, message, {}, {}, {}};
    }
    static SaveResult incomplete(const QVariant& key, const QString& message)
    {
        return {State::SavedIncomplete, key, message, {}, {}, {}};
    }
    static SaveResult failed(const QString& message)
    {
        return {State::Failed, {}, message, {}, {}, {}};
    }
    // A check that did not find the row unchanged, as the save's result.
    static SaveResult refused(const QVariant& key, const RowCheck& check);
    bool written() const { return state == State::Saved || state == State::SavedIncomplete; }
    bool collided() const { return state == State::Changed || state == State::Deleted; }
};

// A save as an editor hands it to core: `key` is the row edited, invalid for a new row;
// `loaded` is that row as the editor read it (every column, empty for a new row). A save that
// writes over the row checks first, in its transaction, that it still holds `loaded`.
using SaveOperation = std::function<SaveResult(
    Database& db, const QVariant& key, const QVariantMap& values, const QVariantMap& loaded)>;

// For a save that changes a row it loaded, inside its transaction before the first write:
// nothing when the row of `table` with `key` still holds `loaded` in the columns `values` writes
// (or there is nothing to compare: no key, nothing loaded); otherwise the result the save
// returns without writing (Changed, Deleted or Failed).
std::optional<SaveResult> checkBeforeSave(Database& db, const QString& table, const QVariant& key,
                                          const QVariantMap& loaded, const QVariantMap& values);

// The plain save of one row of `table`: appended without a key, otherwise changed after
// checkBeforeSave(); columns checked and values bound as RecordWriter does, in one transaction.
// The result holds the row as written.
SaveResult saveRow(Database& db, const QString& table, const QVariant& key,
                   const QVariantMap& values, const QVariantMap& loaded);

} // namespace hrm
