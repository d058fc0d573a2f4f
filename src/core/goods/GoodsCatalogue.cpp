/*
 * Looks up and appends goods types, and saves goods items of wp_wpzl. The save normalises the
 * values, then in one transaction refuses a taken number for a new item or checks a changed item
 * against the row the editor loaded, writes it and reads the stored row back into the result.
 */
#include "core/goods/GoodsCatalogue.h"

#include "core/data/RecordWriter.h"
#include "core/data/RowValues.h"
#include "core/db/Database.h"
#include "core/goods/StockMovements.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

QString goodsNumberTakenMessage()
{
    return u"“物品编号”已经存在，请重新输入。"_s;
}

bool findGoodsType(Database& db, const QString& name, int* id, QString* error)
{
    // Cleared first so that a missing type, which gives no value, is told apart from a database
    // error by an empty text.
    if (error)
        error->clear();
    const std::optional<QVariant> found = db.scalar(u"select ID from dm_wplx where lxmc=:_lxmc"_s,
                                                    {{u"_lxmc"_s, name.trimmed()}}, error);
    if (!found)
        return false;
    *id = found->toInt();
    return true;
}

bool addGoodsType(Database& db, const QString& name, int* id, QString* error)
{
    QVariant key;
    if (!RecordWriter::insert(db, u"dm_wplx"_s, {{u"lxmc"_s, name.trimmed()}}, &key, error))
        return false;
    *id = key.toInt();
    return true;
}

SaveResult saveGoodsItem(Database& db, const QVariant& key, QVariantMap values,
                         const QVariantMap& loaded)
{
    // A null key counts as new, just like an invalid one.
    const bool isNew = !key.isValid() || key.isNull();
    values.remove(u"RowKey"_s); // the database's, when the row was read back whole
    for (const QString& column : {u"wpID"_s, u"wpmc"_s, u"wplx"_s, u"enote"_s}) {
        const QVariant v = rowValue(values, column);
        if (v.isValid())
            setRowValue(values, column, v.toString().trimmed());
    }
    // Text that is not a number becomes 0; the amount passes through amountText, so 0.1 × 3 is
    // stored as 0.3, not 0.30000000000000004.
    const double price = rowValue(values, u"wpdj"_s).toString().trimmed().toDouble();
    const double quantity = rowValue(values, u"wpsl"_s).toString().trimmed().toDouble();
    setRowValue(values, u"wpdj"_s, price);
    setRowValue(values, u"wpsl"_s, quantity);
    setRowValue(values, u"wpje"_s, amountText(price, quantity).toDouble());

    Transaction t(db);
    if (!t.started())
        return SaveResult::failed(t.error());
    QString error;
    if (!isNew) {
        // A refusal returns without committing, so nothing is written.
        if (auto refused = checkBeforeSave(db, u"wp_wpzl"_s, key, loaded, values))
            return *refused;
    } else {
        const std::optional<QVariant> n =
            db.scalar(u"select count(*) from wp_wpzl where wpID=:_wpID"_s,
                      {{u"_wpID"_s, rowValue(values, u"wpID"_s)}}, &error);
        if (!n)
            return SaveResult::failed(error);
        // Only new items are checked for a taken number.
        if (n->toInt() > 0)
            return SaveResult::failed(goodsNumberTakenMessage());
    }
    // An update keeps the key; an insert replaces it with the key of the new row.
    QVariant written = key;
    const bool ok = isNew ? RecordWriter::insert(db, u"wp_wpzl"_s, values, &written, &error)
                          : RecordWriter::update(db, u"wp_wpzl"_s, key, values, &error);
    SaveResult result = SaveResult::saved(written);
    // The row read back becomes the result's row; when no step left an error text, the
    // transaction's error is reported.
    if (!ok || !RecordWriter::read(db, u"wp_wpzl"_s, written, &result.row, &error) ||
        !t.commit(&error))
        return SaveResult::failed(error.isEmpty() ? t.error() : error);
    return result;
}

} // namespace hrm
