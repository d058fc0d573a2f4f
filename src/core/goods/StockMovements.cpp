/*
 * Writes purchases, issues and returns of goods together with their effect on stock and on issues'
 * outstanding quantities. Each save or delete runs in one transaction: the row is checked and
 * written, stock moves by relative updates of wp_wpzl, and for issues and returns the database
 * recomputes the outstanding quantity before the commit. A return locks and reads its issue first,
 * copies its goods values from it and is limited by outstandingQuantity. A refusal returns without
 * calling commit.
 */
#include "core/goods/StockMovements.h"

#include "core/data/RecordWriter.h"
#include "core/data/RowValues.h"
#include "core/db/Database.h"
#include "core/db/Schema.h"

#include <QDate>

#include <cmath>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Quantities are decimal texts typed by hand; two that differ by less than this are equal.
constexpr double Epsilon = 1e-9;

double number(const QVariant& v)
{
    // Text that is not a number, and an empty or null value, gives 0.
    return v.toString().trimmed().toDouble();
}

bool flag(const QVariant& v)
{
    // Text flags accept "1", "true" in any case, or "是"; any other text is false, and values that
    // are not text follow QVariant::toBool.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        return s == u"1" || s.compare(u"true", Qt::CaseInsensitive) == 0 || s == u"是";
    }
    return v.toBool();
}

// +1 when the movement brings goods into the store, -1 when it takes them out.
double direction(MovementKind kind)
{
    return kind == MovementKind::Issue ? -1.0 : 1.0;
}

bool adjustStock(Database& db, const QString& wpID, double delta, QString* error)
{
    // A change below Epsilon writes nothing; a null stored quantity counts as 0 before the delta
    // is added.
    if (std::abs(delta) < Epsilon)
        return true;
    // Relative to what is stored at the moment of writing, never to what was read before.
    return db.exec(u"update wp_wpzl set wpsl=IIf(wpsl is null, 0, wpsl)+:_delta "
                   u"where wpID=:_wpID"_s,
                   {{u"_delta"_s, delta}, {u"_wpID"_s, wpID}}, error);
}

bool goodsItemExists(Database& db, const QString& wpID, bool* exists, QString* error)
{
    const std::optional<QVariant> n =
        db.scalar(u"select count(*) from wp_wpzl where wpID=:_wpID"_s, {{u"_wpID"_s, wpID}}, error);
    if (!n)
        return false;
    *exists = n->toInt() > 0;
    return true;
}

// The issue's outstanding quantity from its issued quantity and all of its returns, computed by
// the database in the one statement.
bool recomputeOutstanding(Database& db, const QVariant& lyID, QString* error)
{
    // No issue key means nothing to recompute, which counts as success.
    if (!lyID.isValid() || lyID.isNull())
        return true;
    // An issue whose xygh is false gets 0; otherwise 10 issued with returns of 3 and 2 gives 5. A
    // null quantity, or no returns, counts as 0.
    return db.exec(u"update wp_lymx set xghsl=IIf(xygh, IIf(lysl is null, 0, lysl) - "
                   u"IIf((select sum(ghsl) from wp_ghmx where LyID=:_lyID) is null, 0, "
                   u"(select sum(ghsl) from wp_ghmx where LyID=:_lyID)), 0) "
                   u"where lyID=:_lyID"_s,
                   {{u"_lyID"_s, lyID.toInt()}}, error);
}

SaveResult failedWith(const QString& error, const Transaction& t)
{
    return SaveResult::failed(error.isEmpty() ? t.error() : error);
}

} // namespace

QString movementTable(MovementKind kind)
{
    switch (kind) {
    case MovementKind::Purchase:
        return u"wp_cgrk"_s;
    case MovementKind::Issue:
        return u"wp_lymx"_s;
    case MovementKind::Return:
        return u"wp_ghmx"_s;
    }
    return {};
}

QString movementQuantityColumn(MovementKind kind)
{
    switch (kind) {
    case MovementKind::Purchase:
        return u"wpsl"_s;
    case MovementKind::Issue:
        return u"lysl"_s;
    case MovementKind::Return:
        return u"ghsl"_s;
    }
    return {};
}

QString amountText(double price, double quantity)
{
    // Rounding to 15 significant digits drops binary noise: 0.1 × 3 gives "0.3".
    return QString::number(price * quantity, 'g', 15);
}

QString missingGoodsMessage(const QString& wpID)
{
    return u"物品资料中没有编号为“%1”的物品，请重新选择物品。"_s.arg(wpID);
}

QString goodsGoneMessage(const QString& wpID)
{
    return u"物品资料中已没有编号为“%1”的物品：记录已保存，库存没有调整。"_s.arg(wpID);
}

QString stockBelowZeroMessage(const QString& wpID, const QString& wpmc, double stock)
{
    return u"物品“%1 %2”现有库存 %3，删除这条记录后库存将小于 0，不能删除。"_s.arg(
        wpID, wpmc, QString::number(stock, 'g', 15));
}

QString issueHasReturnsMessage()
{
    return u"这条领用记录已有归还记录，请先删除它的归还记录。"_s;
}

QString missingIssueMessage()
{
    return u"所选的物品领用信息已不存在，请重新选择“领用信息”。"_s;
}

QString returnExceedsMessage()
{
    return u"“归还数量”不能大于“领用数量”！\n多次领用需分别进行归还操作。"_s;
}

QString badReturnByDateMessage()
{
    return u"请正确输入“要求归还日期”，它应是有效的日期（年-月-日）或空白。"_s;
}

bool isReturnByDate(const QString& text)
{
    const QString t = text.trimmed();
    // "0000-00-00" is accepted here; saveMovement stores it as empty.
    if (t.isEmpty() || t == u"0000-00-00")
        return true;
    return QDate::fromString(t, u"yyyy-MM-dd"_s).isValid();
}

bool outstandingQuantity(Database& db, const QVariant& lyID, const QVariant& exceptReturnKey,
                         double* outstanding, QString* error)
{
    if (error)
        error->clear();
    // No value means the issue does not exist, and the cleared error stays empty.
    const std::optional<QVariant> issued =
        db.scalar(u"select IIf(lysl is null, 0, lysl) from wp_lymx where lyID=:_lyID"_s,
                  {{u"_lyID"_s, lyID.toInt()}}, error);
    if (!issued)
        return false;
    QString sql = u"select sum(ghsl) from wp_ghmx where LyID=:_lyID"_s;
    QVariantMap params{{u"_lyID"_s, lyID.toInt()}};
    // Leaving out the return being changed keeps its old quantity from counting against its new
    // one: with 10 issued and returns of 3 (this one) and 4, the result is 6.
    if (exceptReturnKey.isValid() && !exceptReturnKey.isNull()) {
        sql += u" and RowKey<>:_key"_s;
        params.insert(u"_key"_s, exceptReturnKey);
    }
    // A separate error text because a sum over no returns may give no value; only a non-empty
    // error fails, and a missing sum counts as 0.
    QString sumError;
    const std::optional<QVariant> returned = db.scalar(sql, params, &sumError);
    if (!sumError.isEmpty()) {
        if (error)
            *error = sumError;
        return false;
    }
    *outstanding = number(issued.value()) - (returned ? number(*returned) : 0.0);
    return true;
}

SaveResult saveMovement(Database& db, MovementKind kind, const QVariant& key, QVariantMap values,
                        const QVariantMap& loaded)
{
    const QString table = movementTable(kind);
    const QString quantityColumn = movementQuantityColumn(kind);
    const bool isNew = !key.isValid() || key.isNull();
    // A table without a schema definition keeps any key value passed in.
    if (const TableDef* def = schema::findTable(table))
        removeRowValue(values, def->key); // the row key is the database's

    for (const QString& column : {u"wpID"_s, u"wpmc"_s, u"wplx"_s, u"Jbr"_s, u"enote"_s}) {
        const QVariant v = rowValue(values, column);
        if (v.isValid())
            setRowValue(values, column, v.toString().trimmed());
    }
    if (kind == MovementKind::Issue) {
        const QString returnBy = rowValue(values, u"ghrq"_s).toString().trimmed();
        if (!isReturnByDate(returnBy))
            return SaveResult::failed(badReturnByDateMessage());
        // The empty date is stored as an empty text.
        setRowValue(values, u"ghrq"_s, returnBy == u"0000-00-00" ? QString() : returnBy);
        // Recomputed below from the issued quantity and the returns.
        removeRowValue(values, u"xghsl"_s);
    }

    Transaction t(db);
    if (!t.started())
        return SaveResult::failed(t.error());
    QString error;
    if (auto stale = checkBeforeSave(db, table, key, loaded, values))
        return *stale;

    QVariantMap old;
    // Read inside the transaction, so the stock it gave is undone from the stored row, not from
    // what the editor saw.
    if (!isNew && !RecordWriter::read(db, table, key, &old, &error))
        return failedWith(error.isEmpty() ? u"要修改的记录已不存在。"_s : error, t);

    QVariant lyID;
    if (kind == MovementKind::Return) {
        lyID = rowValue(values, u"LyID"_s);
        if (!lyID.isValid() || lyID.toString().trimmed().isEmpty())
            return SaveResult::failed(missingIssueMessage());
        lyID = lyID.toInt();
        // Taking the issue's row lock first keeps two returns of one issue from both passing the
        // check below on a server that lets writers run side by side.
        int touched = 0;
        if (!db.exec(u"update wp_lymx set xygh=xygh where lyID=:_lyID"_s, {{u"_lyID"_s, lyID}},
                     &error, &touched))
            return failedWith(error, t);
        QVariantMap issue;
        // No row touched by the locking update means the issue is gone; a read error is reported
        // instead when there is one.
        if (touched == 0 || !RecordWriter::read(db, u"wp_lymx"_s, lyID, &issue, &error))
            return SaveResult::failed(error.isEmpty() ? missingIssueMessage() : error);
        double outstanding = 0;
        if (!outstandingQuantity(db, lyID, isNew ? QVariant() : key, &outstanding, &error))
            return failedWith(error, t);
        // Epsilon absorbs decimal noise: with 5 outstanding, a return of 5 passes and 5.1 is
        // refused.
        if (number(rowValue(values, quantityColumn)) > outstanding + Epsilon)
            return SaveResult::failed(returnExceedsMessage());
        // The return records what was outstanding before it, leaving its own old quantity out when
        // it is being changed.
        setRowValue(values, u"xghsl"_s, outstanding);
        // What is returned is what was issued: the goods, the price and the count-stock flag.
        for (const QString& column :
             {u"wpID"_s, u"wpmc"_s, u"wplx"_s, u"wpdj"_s, u"lyrq"_s, u"Yggh"_s, u"Ygxm"_s,
              u"Ygzw"_s, u"Ygxb"_s, u"BmID"_s, u"Bmmc"_s})
            setRowValue(values, column, rowValue(issue, column));
        // The issue's column is jskc, the return's Jskc; the flag is stored as a bool.
        setRowValue(values, u"Jskc"_s, flag(rowValue(issue, u"jskc"_s)));
    }

    const QString wpID = rowValue(values, u"wpID"_s).toString();
    // A row naming no goods item is refused; the message then shows an empty number.
    if (wpID.isEmpty())
        return SaveResult::failed(missingGoodsMessage(wpID));
    // A goods item deleted since it was chosen: the movement is kept, no stock is adjusted.
    bool exists = false;
    if (!goodsItemExists(db, wpID, &exists, &error))
        return failedWith(error, t);

    // Read after a return has copied the issue's price, so its amount uses the issue's price.
    const double quantity = number(rowValue(values, quantityColumn));
    const double price = number(rowValue(values, u"wpdj"_s));
    setRowValue(values, u"wpdj"_s, price);
    setRowValue(values, quantityColumn, quantity);
    setRowValue(values, u"wpje"_s, amountText(price, quantity).toDouble());

    QVariant written = key;
    const bool ok = isNew ? RecordWriter::insert(db, table, values, &written, &error)
                          : RecordWriter::update(db, table, key, values, &error);
    if (!ok)
        return failedWith(error, t);

    // Give back what the stored row did, then apply the row as it is now.
    const double sign = direction(kind);
    // A goods item that no longer exists never moves stock, whatever the flag says.
    const bool counted = exists && flag(rowValue(values, u"Jskc"_s));
    // Only a stored row that was counted has something to give back; new rows and rows stored
    // uncounted apply the full quantity when counted.
    if (!isNew && flag(rowValue(old, u"Jskc"_s))) {
        const QString oldItem = rowValue(old, u"wpID"_s).toString();
        const double oldQuantity = number(rowValue(old, quantityColumn));
        // The same item on both sides gives one update of the difference: a purchase changed from
        // 5 to 8 adds 3, an issue changed the same way takes 3. Otherwise the old quantity goes
        // back to the old item and, when counted, the new quantity goes to the new one.
        if (counted && oldItem.compare(wpID, Qt::CaseInsensitive) == 0) {
            if (!adjustStock(db, wpID, sign * (quantity - oldQuantity), &error))
                return failedWith(error, t);
        } else if (!adjustStock(db, oldItem, -sign * oldQuantity, &error) ||
                   (counted && !adjustStock(db, wpID, sign * quantity, &error))) {
            return failedWith(error, t);
        }
    } else if (counted && !adjustStock(db, wpID, sign * quantity, &error)) {
        return failedWith(error, t);
    }

    // For an issue, written is its own key, so a changed lysl or xygh is reflected.
    if (kind == MovementKind::Issue && !recomputeOutstanding(db, written, &error))
        return failedWith(error, t);
    if (kind == MovementKind::Return) {
        if (!recomputeOutstanding(db, lyID, &error))
            return failedWith(error, t);
        const QVariant oldIssue = rowValue(old, u"LyID"_s);
        // A return moved to another issue also frees its quantity on the old one.
        if (!isNew && oldIssue.toInt() != lyID.toInt() &&
            !recomputeOutstanding(db, oldIssue, &error))
            return failedWith(error, t);
    }
    if (!t.commit(&error))
        return failedWith(error, t);
    // The row was committed, but the goods item was gone, so the caller learns that no stock
    // moved.
    if (!exists)
        return SaveResult::incomplete(written, goodsGoneMessage(wpID));
    return SaveResult::saved(written);
}

bool deleteMovement(Database& db, MovementKind kind, const QVariant& key, QString* error)
{
    const QString table = movementTable(kind);
    Transaction t(db);
    // An empty message stands for the transaction's own error.
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message.isEmpty() ? t.error() : message;
        return false;
    };
    if (!t.started())
        return fail({});
    QString e;
    QVariantMap row;
    // Read before the delete, so its quantity, goods item and flag are still known afterwards.
    if (!RecordWriter::read(db, table, key, &row, &e))
        return fail(e.isEmpty() ? u"要删除的记录已不存在。"_s : e);
    if (kind == MovementKind::Issue) {
        // Its returns put goods back against it; without it they would count for nothing.
        const std::optional<QVariant> returns = db.scalar(
            u"select count(*) from wp_ghmx where LyID=:_lyID"_s, {{u"_lyID"_s, key.toInt()}}, &e);
        if (!returns)
            return fail(e);
        // Refused before anything is written.
        if (returns->toInt() > 0)
            return fail(issueHasReturnsMessage());
    }
    if (!RecordWriter::remove(db, table, key, &e))
        return fail(e);

    // What the row did to its goods item is undone; a goods item deleted since is left alone.
    const QString wpID = rowValue(row, u"wpID"_s).toString();
    if (flag(rowValue(row, u"Jskc"_s))) {
        // A purchase of 5 gives −5, an issue of 5 gives +5, a return of 5 gives −5.
        const double delta = -direction(kind) * number(rowValue(row, movementQuantityColumn(kind)));
        if (!adjustStock(db, wpID, delta, &e))
            return fail(e);
        // Read after the write, under its lock: what another program stored meanwhile counts.
        const std::optional<QVariant> stock =
            db.scalar(u"select wpsl from wp_wpzl where wpID=:_wpID"_s, {{u"_wpID"_s, wpID}}, &e);
        // No value and no error means the goods item is gone, and the stock check is skipped.
        if (!stock && !e.isEmpty())
            return fail(e);
        // Only a delete that takes stock out can go below zero; the message shows the stock before
        // it: stored 2, deleting a purchase of 5 leaves −3, and −3 − (−5) shows 2.
        if (delta < 0 && stock && number(*stock) < -Epsilon)
            return fail(stockBelowZeroMessage(wpID, rowValue(row, u"wpmc"_s).toString(),
                                              number(*stock) - delta));
    }
    // Recomputed once the return row is gone, so its quantity is outstanding again.
    if (kind == MovementKind::Return && !recomputeOutstanding(db, rowValue(row, u"LyID"_s), &e))
        return fail(e);
    if (!t.commit(&e))
        return fail(e);
    return true;
}

} // namespace hrm
