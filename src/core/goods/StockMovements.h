#pragma once

#include "core/data/SaveResult.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;

// The three kinds of goods movement and their tables: purchases into store (wp_cgrk), issues to
// employees (wp_lymx) and returns of issued goods (wp_ghmx).
enum class MovementKind { Purchase, Issue, Return };

QString movementTable(MovementKind kind);
// The column holding the movement's quantity: wpsl, lysl or ghsl.
QString movementQuantityColumn(MovementKind kind);

// Price × quantity as the editors show it: up to 15 significant digits.
QString amountText(double price, double quantity);

// Messages of the refusals the save makes itself.
QString missingGoodsMessage(const QString& wpID);
// Saved, but the goods item no longer exists, so no stock was adjusted.
QString goodsGoneMessage(const QString& wpID);
// A delete refused because it would take the goods item's stock below zero.
QString stockBelowZeroMessage(const QString& wpID, const QString& wpmc, double stock);
QString issueHasReturnsMessage();
QString missingIssueMessage();
QString returnExceedsMessage();
QString badReturnByDateMessage();

// Whether a return-by text is acceptable: empty, the empty date "0000-00-00", or a real
// "yyyy-mm-dd" date.
bool isReturnByDate(const QString& text);

// Saves a movement row: appended when `key` is invalid, else the row with the key changed.
// The row, the adjustment of the goods items' recorded quantity and, for issues and returns,
// the issue's outstanding quantity are written in one transaction.
//
// Stock: a movement of a counted goods item (its Jskc) adds its quantity (purchase, return) or
// takes it away (issue). A changed movement first gives back what the stored row did to its
// goods item, then applies the new quantity to the goods item now chosen, so a change of goods
// item moves the quantity from the one to the other. The adjustments are relative
// (wpsl = wpsl + delta) so that several programs saving at once do not lose one another's.
// A movement naming a goods item that no longer exists is saved without adjusting any stock and
// reported as saved but not completed (goodsGoneMessage); one naming no goods item is refused.
//
// Outstanding quantity: an issue's xghsl is its issued quantity less the sum of its returns,
// recomputed by the database after every issue or return saved (0 for an issue that need not
// be returned). A return takes its issue's values and count-stock flag from the issue, records
// in its own xghsl what was outstanding before it, and is refused when it returns more than
// that.
//
// The amount wpje is recomputed as price × quantity.
//
// `loaded` is the movement as the editor read it: a changed movement that another user changed
// or deleted since is refused (Changed, Deleted) before any stock moves, since the quantity it
// would give back is no longer the one the clerk saw.
SaveResult saveMovement(Database& db, MovementKind kind, const QVariant& key, QVariantMap values,
                        const QVariantMap& loaded = {});

// Deletes the movement row and undoes its stock effect in one transaction: a purchase or a
// return takes its quantity out of the store again, an issue puts it back. A delete that would
// leave the goods item's stock below zero is refused, naming the item and its stock; so is
// deleting an issue that has returns. Deleting a return recomputes its issue's outstanding
// quantity, so the issue can be returned again, and takes the returned goods out of the store,
// so that they are not counted twice.
bool deleteMovement(Database& db, MovementKind kind, const QVariant& key, QString* error = nullptr);

// The quantity still to be returned on an issue: issued quantity less its returns, leaving out
// the return with `exceptReturnKey` (the one being changed). False on a database error or when
// the issue does not exist (empty error).
bool outstandingQuantity(Database& db, const QVariant& lyID, const QVariant& exceptReturnKey,
                         double* outstanding, QString* error = nullptr);

} // namespace hrm
