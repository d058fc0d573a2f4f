#pragma once

#include "core/data/SaveResult.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

namespace hrm {

// What the clerk chose when a save found its row changed or deleted by someone else.
enum class CollisionChoice {
    Reload,        // show the stored row; the typed values are given up
    Overwrite,     // write the typed values over the stored row
    BackToEditing, // nothing written, nothing lost
    SaveAsNew,     // the row was deleted: save the typed values as a new row
    Close,         // the row was deleted and the window cannot add: close the editor
};

struct CollisionQuestion
{
    QString table;                                       // the table of the row
    QVariantMap values;                                  // what the save would write
    std::function<QString(const QString& column)> label; // a column's caption in the window
    bool canAdd = true;                                  // the window may add a row
};

// Asks about a save that came back Changed or Deleted. A change shows "该记录已被其他用户修改"
// with the fields that differ (caption, their value, the clerk's value) and 重新载入 / 覆盖保存 /
// 返回修改; reloading and overwriting are confirmed first (a "no" asks again). A deleted row
// offers a new row where the window can add one, otherwise to close. Every box goes through
// MessageBox (answers: Reset = 重新载入, Save = 覆盖保存, Cancel = 返回修改).
CollisionChoice askAboutCollision(QWidget* parent, const SaveResult& result,
                                  const CollisionQuestion& question);

// What a window does with the clerk's choice.
struct CollisionHandling
{
    CollisionQuestion question;
    // Saves the typed values again: over the row `key` compared with `loaded` (an overwrite), or
    // as a new row when `key` is invalid (the window goes into new-row mode first).
    std::function<SaveResult(const QVariant& key, const QVariantMap& loaded)> saveAgain;
    std::function<void(const QVariantMap& stored)> reload; // shows the stored row
    std::function<void()> close;
};

// Asks about a collided save of the row `key` until the clerk settles it. True when a further
// save ran and `result` is its outcome (written or failed, for the window to report as usual);
// false when nothing more is to be done (reloaded, back to editing, closed).
bool settleCollision(QWidget* parent, const QVariant& key, SaveResult& result,
                     const CollisionHandling& handling);

// A field label as a caption: "员工姓名:" reads "员工姓名".
QString captionOfLabel(const QString& label);

} // namespace hrm
