#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

namespace hrm {

class Database;

// What a save reports to the editor that asked for it. A save that writes several rows runs
// in one transaction in core; "saved, but not completed" is a save whose row was written while
// a further step it offers was refused (the message says which and why), so the editor goes
// on editing that row instead of appending it again.
struct SaveResult
{
    enum class State { Saved, SavedIncomplete, Failed };
    State state = State::Failed;
    QVariant key;    // the row written
    QString message; // Failed: why; SavedIncomplete: what was not done, and why; Saved: what the
                     // editor says instead of "数据保存成功！", when given

    static SaveResult saved(const QVariant& key, const QString& message = {})
    {
        return {State::Saved, key, message};
    }
    static SaveResult incomplete(const QVariant& key, const QString& message)
    {
        return {State::SavedIncomplete, key, message};
    }
    static SaveResult failed(const QString& message) { return {State::Failed, {}, message}; }
    bool written() const { return state != State::Failed; }
};

// A save as an editor hands it to core: `key` is the row edited, invalid for a new row.
using SaveOperation =
    std::function<SaveResult(Database& db, const QVariant& key, const QVariantMap& values)>;

// The plain save of one row of `table`: appended without a key, otherwise changed; columns
// checked and values bound as RecordWriter does, in one transaction.
SaveResult saveRow(Database& db, const QString& table, const QVariant& key,
                   const QVariantMap& values);

} // namespace hrm
