/*
 * Keeps the employee-number rule in the rs_AutoID table: reads it, checks and writes what the rule
 * dialog holds, and hands out numbers. takeEmployeeNumber advances the stored sequence in its own
 * transaction, reads the row back through readNumberRule and forms the number with
 * formEmployeeNumber from the value before the advance. saveNumberRule runs checkNumberRuleInput
 * before its update, so a save refuses exactly the input the dialog refuses.
 */
#include "core/archive/EmployeeNumber.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// Longer sequence parts only add zeros; the limit keeps a mistyped length from producing
// numbers of thousands of characters.
constexpr int maxLength = 30;
// Leaves room for the advance without leaving the integer range of either engine.
constexpr qint64 maxStart = 999'999'999'999'999'999;

QString noRuleRow()
{
    return u"员工工号规则表 rs_AutoID 中没有记录"_s;
}

bool isAsciiDigits(const QString& text)
{
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

QStringList numberRuleNames()
{
    return {u"手工编号"_s, u"自动编号（顺序号）"_s, u"自动编号（固定前缀+顺序号）"_s};
}

// qMax turns a negative length into no padding, and rightJustified pads without cutting, so (5,
// 42, "E") gives "E00042" and (3, 1234, "") gives "1234".
QString formEmployeeNumber(int length, qint64 sequence, const QString& prefix)
{
    return prefix + QString::number(sequence).rightJustified(qMax(length, 0), u'0');
}

// Only the first row returned is read. A null column converts to 0 or to an empty text.
bool readNumberRule(Database& db, TAutoIDRule* rule, QString* error)
{
    Dataset ds(db);
    ds.setSql(u"select * from rs_AutoID"_s);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    TAutoIDRule r;
    if (ds.next()) {
        r.id = ds.value(u"id"_s).toInt();
        r.bhLen = ds.value(u"bh_len"_s).toInt();
        r.bhXh = ds.value(u"bh_xh"_s).toLongLong();
        r.bhQz = ds.value(u"bh_qz"_s).toString();
    }
    if (rule)
        *rule = r;
    return true;
}

bool takeEmployeeNumber(Database& db, QString* number, QString* error)
{
    if (db.inTransaction()) {
        if (error)
            *error = u"自动编号须在事务之外取号"_s;
        return false;
    }
    Transaction tx(db);
    if (!tx.started()) {
        if (error)
            *error = tx.error();
        return false;
    }
    // Advancing first takes the row's write lock on every engine, so the read below sees the
    // value this program alone moved past. An empty sequence counts as 0, as a read would.
    int advanced = 0;
    if (!db.exec(u"update rs_AutoID set bh_xh=IIf(bh_xh is null, 0, bh_xh)+1"_s, {}, error,
                 &advanced))
        return false;
    // advanced counts the rows the update changed, so 0 means the table has no row; returning here
    // skips the commit.
    if (advanced == 0) {
        if (error)
            *error = noRuleRow();
        return false;
    }
    TAutoIDRule rule;
    if (!readNumberRule(db, &rule, error))
        return false;
    if (!tx.commit(error))
        return false;
    // bhXh was read after the advance, so one less is the value before it: a stored 7 becomes 8, 8
    // is read back, and the number uses 7. The number is given out only after the commit
    // succeeded.
    if (number)
        *number = formEmployeeNumber(rule.bhLen, rule.bhXh - 1, rule.bhQz);
    return true;
}

NumberRuleField checkNumberRuleInput(const NumberRuleInput& input, QString* message)
{
    const auto failed = [&](NumberRuleField field, const QString& text) {
        if (message)
            *message = text;
        return field;
    };
    // Only rules 1 and 2 check length and start. The explicit isEmpty is needed because
    // isAsciiDigits accepts an empty text. Digits only also rules out signs and inner spaces, and
    // fits is false when the start overflows qint64, so "1000000000000000000" is refused by the
    // maxStart cap.
    if (input.rule == 1 || input.rule == 2) {
        const QString length = input.length.trimmed();
        if (length.isEmpty() || !isAsciiDigits(length) || length.toInt() > maxLength)
            return failed(NumberRuleField::Length, u"请正确输入自动编号【顺序号长度】。"_s);
        const QString start = input.start.trimmed();
        bool fits = false;
        const qint64 value = start.toLongLong(&fits);
        if (start.isEmpty() || !isAsciiDigits(start) || !fits || value > maxStart)
            return failed(NumberRuleField::Start, u"请正确输入自动编号【顺序号起始值】。"_s);
    }
    // A prefix of spaces only counts as empty.
    if (input.rule == 2 && input.prefix.trimmed().isEmpty())
        return failed(NumberRuleField::Prefix, u"请正确输入自动编号【固定前缀】。"_s);
    // Cleared on success so the caller never shows an earlier message.
    if (message)
        message->clear();
    return NumberRuleField::None;
}

bool saveNumberRule(Database& db, const NumberRuleInput& input, QString* error)
{
    // The range is checked first, so an unknown rule never reaches the field checks.
    if (input.rule < 0 || input.rule > 2) {
        if (error)
            *error = u"未知的工号编号规则：%1"_s.arg(input.rule);
        return false;
    }
    QString message;
    if (checkNumberRuleInput(input, &message) != NumberRuleField::None) {
        if (error)
            *error = message;
        return false;
    }
    // An empty edit empties its column; under manual numbering the edits are empty.
    const auto number = [](const QString& text) {
        const QString t = text.trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t.toLongLong());
    };
    const QString prefix = input.prefix.trimmed();
    int changed = 0;
    // The statement has no where clause, so it writes every row the table holds. changed is 0 only
    // when there is none.
    if (!db.exec(u"update rs_AutoID set id=:_id,bh_len=:_bh_len,bh_qz=:_bh_qz,bh_xh=:_bh_xh"_s,
                 {{u"_id"_s, input.rule},
                  {u"_bh_len"_s, number(input.length)},
                  {u"_bh_qz"_s, prefix.isEmpty() ? QVariant() : QVariant(prefix)},
                  {u"_bh_xh"_s, number(input.start)}},
                 error, &changed))
        return false;
    if (changed == 0) {
        if (error)
            *error = noRuleRow();
        return false;
    }
    return true;
}

} // namespace hrm
