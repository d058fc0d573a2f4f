#include "core/attendance/AttendanceMonth.h"

#include "core/attendance/AttendanceFormula.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"

#include <QStringList>

#include <cmath>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// At most this many offending records are named in a refusal; the count gives the rest.
constexpr int MaxNamed = 10;

MonthResult done(const QString& message = {}, int rows = 0)
{
    MonthResult r;
    r.status = MonthResult::Status::Done;
    r.message = message;
    r.rows = rows;
    return r;
}

MonthResult refused(const QString& message)
{
    MonthResult r;
    r.status = MonthResult::Status::Refused;
    r.message = message;
    return r;
}

MonthResult failed(const QString& message, const QString& detail)
{
    MonthResult r;
    r.status = MonthResult::Status::Failed;
    r.message = message;
    r.detail = detail;
    return r;
}

QString column(int itemNumber)
{
    return u"Kq%1"_s.arg(itemNumber);
}

// Whether the month exists and is unlocked, read under the transaction's write lock so that a
// month deleted or locked meanwhile is refused too; a refusal or a failure in `out`.
bool refuseUnusable(Database& db, const QString& month, MonthResult* out)
{
    bool exists = false;
    QString error;
    if (!monthExists(db, month, &exists, &error)) {
        *out = failed(u"读取考勤月份出错！"_s, error);
        return true;
    }
    if (!exists) {
        *out = refused(missingMonthText(month));
        return true;
    }
    bool locked = false;
    if (!isMonthLocked(db, month, &locked, &error)) {
        *out = failed(u"读取考勤月份出错！"_s, error);
        return true;
    }
    if (locked) {
        *out = refused(lockedMonthText());
        return true;
    }
    return false;
}

bool zeroRows(Database& db, const QString& month, QString* error)
{
    QStringList sets;
    for (int i = 1; i <= 60; ++i)
        sets << column(i) + u"=0"_s;
    return db.exec(u"update kq_Kqhz set "_s + sets.join(u", "_s) + u" where Ssyf=:_Ssyf"_s,
                   {{u"_Ssyf"_s, month}}, error);
}

// Records of the month whose item name matches no item with a summary column.
bool unknownItems(Database& db, const QString& month, QStringList* lines, int* count,
                  QString* error)
{
    Dataset ds(db);
    ds.setSql(u"select r.Yggh, r.Ygxm, r.Kqxm from kq_Kqjl r where r.Ssyf=:_Ssyf and not exists "
              "(select 1 from kq_Kqxm x where x.Kqxm=r.Kqxm and x.Xmxh between 1 and 60) "
              "order by r.Yggh, r.ID"_s);
    ds.bind(u"_Ssyf"_s, month);
    if (!ds.open()) {
        *error = ds.lastError();
        return false;
    }
    *count = 0;
    while (ds.next()) {
        if (++*count <= MaxNamed)
            *lines << u"%1 %2：【%3】"_s.arg(ds.value(0).toString(), ds.value(1).toString(),
                                             ds.value(2).toString());
    }
    return true;
}

struct Item
{
    QString name;
    int number = 0;
    QString formula;
};

} // namespace

QString lockedMonthText()
{
    return u"考勤数据已经被【锁定】不能被修改！\n如果确要修改请通过【月份管理】模块将其【解锁】。"_s;
}

QString missingMonthText(const QString& month)
{
    return u"考勤月份【%1】不存在，请先新增该月份！"_s.arg(month);
}

bool isMonthLocked(Database& db, const QString& month, bool* locked, QString* error)
{
    const QVariantMap p{{u"_Ssyf"_s, month}, {u"_Sd"_s, true}};
    const auto months =
        db.scalar(u"select count(*) from kq_Kqyf where Kqyf=:_Ssyf and Sfsd=:_Sd"_s, p, error);
    if (!months)
        return false;
    const auto rows =
        db.scalar(u"select count(*) from kq_Kqhz where Ssyf=:_Ssyf and Sd=:_Sd"_s, p, error);
    if (!rows)
        return false;
    *locked = months->toInt() > 0 || rows->toInt() > 0;
    return true;
}

bool monthExists(Database& db, const QString& month, bool* exists, QString* error)
{
    const auto n = db.scalar(u"select count(*) from kq_Kqyf where Kqyf=:_Kqyf"_s,
                             {{u"_Kqyf"_s, month}}, error);
    if (!n)
        return false;
    *exists = n->toInt() > 0;
    return true;
}

MonthResult createMonth(Database& db, const QString& month)
{
    const QString errorText = u"新建月份出错！"_s;
    Transaction t(db);
    if (!t.started())
        return failed(errorText, t.error());
    bool exists = false;
    QString error;
    if (!monthExists(db, month, &exists, &error))
        return failed(errorText, error);
    if (exists)
        return refused(u"要新增的月份已经存在！"_s);
    int rows = 0;
    if (!db.exec(u"insert into kq_Kqhz (Yggh, Ygxm, Ygxb, BmID, Bmmc, Ygzw, Ssyf) "
                 "select Yggh, Ygxm, Ygxb, BmID, Bmmc, Zw, :_Kqyf from rs_Ygxx order by Yggh"_s,
                 {{u"_Kqyf"_s, month}}, &error, &rows))
        return failed(errorText, error);
    // Without serving employees there is no month: nothing is written.
    if (rows == 0)
        return done();
    if (!db.exec(u"insert into kq_Kqyf (Kqyf, Sdzt, Sfsd) values (:_Kqyf, :_Sdzt, :_Sfsd)"_s,
                 {{u"_Kqyf"_s, month}, {u"_Sdzt"_s, u"正常"_s}, {u"_Sfsd"_s, false}}, &error))
        return failed(errorText, error);
    if (!t.commit(&error))
        return failed(errorText, error);
    return done({}, rows);
}

MonthResult deleteMonth(Database& db, const QString& month)
{
    const QString errorText = u"删除考勤月份出错！"_s;
    Transaction t(db);
    QString error;
    if (!t.started())
        return failed(errorText, t.error());
    // A month another user deleted meanwhile is said to be gone, not deleted a second time.
    bool exists = false;
    if (!monthExists(db, month, &exists, &error))
        return failed(errorText, error);
    if (!exists)
        return refused(u"考勤月份【%1】已不存在，可能已被其他用户删除"_s.arg(month));
    int rows = 0;
    const QVariantMap p{{u"_Ssyf"_s, month}};
    if (!db.exec(u"delete * from kq_Kqhz where Ssyf=:_Ssyf"_s, p, &error, &rows) ||
        !db.exec(u"delete * from kq_Kqyf where Kqyf=:_Ssyf"_s, p, &error) || !t.commit(&error))
        return failed(errorText, error);
    return done({}, rows);
}

MonthResult setMonthLocked(Database& db, const QString& month, bool locked)
{
    const QString errorText = locked ? u"锁定考勤月份出错！"_s : u"解锁考勤月份出错！"_s;
    Transaction t(db);
    QString error;
    if (!t.started())
        return failed(errorText, t.error());
    bool exists = false;
    if (!monthExists(db, month, &exists, &error))
        return failed(errorText, error);
    if (!exists)
        return refused(u"考勤月份【%1】不存在！"_s.arg(month));
    if (!db.exec(u"update kq_Kqhz set sd=:_Sd where Ssyf=:_Ssyf"_s,
                 {{u"_Sd"_s, locked}, {u"_Ssyf"_s, month}}, &error) ||
        !db.exec(u"update kq_Kqyf set Sfsd=:_Sfsd, Sdzt=:_Sdzt where Kqyf=:_Kqyf"_s,
                 {{u"_Sfsd"_s, locked},
                  {u"_Sdzt"_s, locked ? u"锁定"_s : u"正常"_s},
                  {u"_Kqyf"_s, month}},
                 &error) ||
        !t.commit(&error))
        return failed(errorText, error);
    return done();
}

MonthResult zeroMonth(Database& db, const QString& month)
{
    const QString errorText = u"考勤数据清零出错！"_s;
    Transaction t(db);
    if (!t.started())
        return failed(errorText, t.error());
    MonthResult out;
    if (refuseUnusable(db, month, &out))
        return out;
    QString error;
    if (!zeroRows(db, month, &error) || !t.commit(&error))
        return failed(errorText, error);
    return done();
}

MonthResult sumMonth(Database& db, const QString& month, const Progress& progress)
{
    const QString errorText = u"考勤数据汇总出错！"_s;
    Transaction t(db);
    if (!t.started())
        return failed(errorText, t.error());
    MonthResult out;
    if (refuseUnusable(db, month, &out))
        return out;
    QString error;
    const QVariantMap p{{u"_Ssyf"_s, month}};

    // Every record must name an item before anything is written.
    QStringList unknown;
    int unknownCount = 0;
    if (!unknownItems(db, month, &unknown, &unknownCount, &error))
        return failed(errorText, error);
    if (unknownCount > 0) {
        QString text = u"以下 %1 条考勤记录的考勤项目不存在，数据没有汇总：\n"_s.arg(unknownCount) +
                       unknown.join(u'\n');
        if (unknownCount > unknown.size())
            text += u"\n……"_s;
        return refused(text);
    }

    if (!zeroRows(db, month, &error))
        return failed(errorText, error);
    const auto records = db.scalar(u"select count(*) from kq_Kqjl where Ssyf=:_Ssyf"_s, p, &error);
    if (!records)
        return failed(errorText, error);
    if (records->toInt() == 0) {
        if (!t.commit(&error))
            return failed(errorText, error);
        return done();
    }

    // A serving employee without a row in the month gets one, as month creation makes it.
    if (!db.exec(u"insert into kq_Kqhz (Ssyf, Yggh, Ygxm, Ygxb, BmID, Bmmc, Ygzw) "
                 "select :_Ssyf, y.Yggh, y.Ygxm, y.Ygxb, y.BmID, y.Bmmc, y.Zw from rs_Ygxx y "
                 "where exists (select 1 from kq_Kqjl r where r.Ssyf=:_Ssyf and r.Yggh=y.Yggh) "
                 "and not exists (select 1 from kq_Kqhz h where h.Ssyf=:_Ssyf and "
                 "h.Yggh=y.Yggh) order by y.Yggh"_s,
                 p, &error))
        return failed(errorText, error);
    const auto skipped =
        db.scalar(u"select count(*) from kq_Kqjl r where r.Ssyf=:_Ssyf and not exists "
                  "(select 1 from kq_Kqhz h where h.Ssyf=:_Ssyf and h.Yggh=r.Yggh)"_s,
                  p, &error);
    if (!skipped)
        return failed(errorText, error);

    // One name, one column: of items whose names the database holds equal, the first counts.
    QList<Item> items;
    Dataset ds(db);
    ds.setSql(u"select Kqxm, Xmxh from kq_Kqxm where RowKey in (select min(RowKey) from kq_Kqxm "
              "where Xmxh between 1 and 60 group by Kqxm) order by Xmxh"_s);
    if (!ds.open())
        return failed(errorText, ds.lastError());
    while (ds.next())
        items << Item{ds.value(0).toString(), ds.value(1).toInt(), {}};
    ds.close();

    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString col = column(items.at(i).number);
        // Set-based: the sums of the item's records grouped by employee, in one statement.
        if (!db.exec(u"update kq_Kqhz set %1=%1+coalesce((select sum(r.Xmsz) from kq_Kqjl r "
                     "where r.Ssyf=:_Ssyf and r.Kqxm=:_Kqxm and r.Yggh=kq_Kqhz.Yggh), 0) "
                     "where Ssyf=:_Ssyf and Yggh in (select Yggh from kq_Kqjl where "
                     "Ssyf=:_Ssyf and Kqxm=:_Kqxm)"_s.arg(col),
                     {{u"_Ssyf"_s, month}, {u"_Kqxm"_s, items.at(i).name}}, &error))
            return failed(errorText, error);
        if (progress)
            progress(i + 1, items.size());
    }
    if (!t.commit(&error))
        return failed(errorText, error);

    out = done(u"【%1】月份考勤数据汇总完成！"_s.arg(month), records->toInt() - skipped->toInt());
    out.skipped = skipped->toInt();
    if (out.skipped > 0)
        out.message +=
            u"\n有 %1 条考勤记录的员工已离职且在该月没有汇总记录，未计入汇总。"_s.arg(out.skipped);
    return out;
}

MonthResult calculateMonth(Database& db, const QString& month)
{
    const QString errorText = u"考勤数据计算出错！"_s;
    Transaction t(db);
    if (!t.started())
        return failed(errorText, t.error());
    MonthResult out;
    if (refuseUnusable(db, month, &out))
        return out;
    QString error;

    QList<Item> items;
    Dataset ds(db);
    ds.setSql(u"select Kqxm, Xmxh, Gs from kq_Kqxm where xmlx=:_Xmlx order by Xmxh, RowKey"_s);
    ds.bind(u"_Xmlx"_s, QString::fromUtf8(CalculatedItemType));
    if (!ds.open())
        return failed(errorText, ds.lastError());
    while (ds.next())
        items << Item{ds.value(0).toString(), ds.value(1).isNull() ? 0 : ds.value(1).toInt(),
                      ds.value(2).toString()};
    ds.close();
    if (items.isEmpty())
        return done();

    const QVariantMap p{{u"_Ssyf"_s, month}};
    for (const Item& item : std::as_const(items)) {
        if (item.number < 1 || item.number > 60)
            return refused(
                u"考勤项目【%1】的序号不在 1～60 之间，考勤数据没有计算。"_s.arg(item.name));
        // Checked again here: the stored formula may not have come through the formula editor.
        const ColumnFormula f = parseColumnFormula(item.formula, db.dialect());
        if (!f.ok)
            return refused(
                u"考勤项目【%1】的计算公式错误：%2\n考勤数据没有计算。"_s.arg(item.name, f.reason));
        // Rows the formula cannot be evaluated on stop the step before anything is written.
        if (!f.check.isEmpty()) {
            Dataset check(db);
            check.setSql(
                u"select Yggh, Ygxm from kq_Kqhz where Ssyf=:_Ssyf and %1 order by Yggh"_s.arg(
                    f.check));
            check.bindAll(p);
            if (!check.open())
                return failed(errorText, u"【%1】%2"_s.arg(item.name, check.lastError()));
            if (check.next())
                return refused(
                    u"考勤项目【%1】的计算公式对员工 %2 %3 不能计算（除数为零、负数开平方、"
                    "整数超出范围或乘方无解），考勤数据没有计算。"_s.arg(
                        item.name, check.value(0).toString(), check.value(1).toString()));
        }
        if (!db.exec(
                u"update kq_Kqhz set %1=%2 where Ssyf=:_Ssyf"_s.arg(column(item.number), f.sql), p,
                &error))
            return failed(errorText, u"【%1】%2"_s.arg(item.name, error));
    }
    // A result beyond the range of a double: the server stops the update itself, SQLite writes
    // an infinity, found here in one pass over the calculated columns.
    QStringList beyond;
    QStringList columns;
    for (const Item& item : std::as_const(items)) {
        beyond << u"abs(%1) > 1.7976931348623157e308"_s.arg(column(item.number));
        columns << column(item.number);
    }
    Dataset overflow(db);
    overflow.setSql(
        u"select Yggh, Ygxm, %1 from kq_Kqhz where Ssyf=:_Ssyf and (%2) order by Yggh"_s.arg(
            columns.join(u", "_s), beyond.join(u" or "_s)));
    overflow.bindAll(p);
    if (!overflow.open())
        return failed(errorText, overflow.lastError());
    if (overflow.next()) {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (!std::isfinite(overflow.value(int(i) + 2).toDouble()))
                return refused(
                    u"考勤项目【%1】的计算结果超出数值范围（员工 %2 %3），考勤数据没有计算。"_s.arg(
                        items.at(i).name, overflow.value(0).toString(),
                        overflow.value(1).toString()));
        }
    }
    if (!t.commit(&error))
        return failed(errorText, error);
    return done(u"考勤数据计算完成！"_s);
}

} // namespace hrm
