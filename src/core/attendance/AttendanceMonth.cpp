#include "core/attendance/AttendanceMonth.h"

#include "core/attendance/AttendanceFormula.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"

#include <QMap>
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

// Sets every column of the month's rows to 0; `condition` ("and ...") narrows the rows.
bool zeroRows(Database& db, const QString& month, QString* error, const QString& condition = {})
{
    QStringList sets;
    for (int i = 1; i <= 60; ++i)
        sets << column(i) + u"=0"_s;
    return db.exec(u"update kq_Kqhz set "_s + sets.join(u", "_s) + u" where Ssyf=:_Ssyf"_s +
                       condition,
                   {{u"_Ssyf"_s, month}}, error);
}

// Records of the month whose item name matches no item with a summary column.
bool unknownItems(Database& db, const QString& month, QStringList* lines, int* count,
                  QString* error)
{
    Dataset ds(db);
    // The item names are read once, not looked up again for every record.
    ds.setSql(u"select r.Yggh, r.Ygxm, r.Kqxm from kq_Kqjl r where r.Ssyf=:_Ssyf and "
              "(r.Kqxm is null or r.Kqxm not in (select x.Kqxm from kq_Kqxm x where "
              "x.Xmxh between 1 and 60 and x.Kqxm is not null)) order by r.Yggh, r.ID"_s);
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

// What summing a month will meet, from one pass over the month's records grouped by employee.
struct MonthSurvey
{
    int records = 0;
    int unknown = 0;   // records whose item has no summary column
    int skipped = 0;   // records of employees with no row in the month who are not serving
    int rowsToAdd = 0; // serving employees with records but no row in the month
    int withRow = 0;   // employees with records and a row in the month
    int rows = 0;      // summary rows of the month
};

bool surveyMonth(Database& db, const QString& month, MonthSurvey* out, QString* error)
{
    const QString hasRow =
        u"exists (select 1 from kq_Kqhz h where h.Ssyf=:_Ssyf and h.Yggh=e.Yggh)"_s;
    const QString serving = u"exists (select 1 from rs_Ygxx y where y.Yggh=e.Yggh)"_s;
    Dataset ds(db);
    ds.setSql(
        u"select sum(e.n), sum(e.unknown), sum(case when %1 or %2 then 0 else e.n end), "
        "sum(case when %1 then 0 when %2 then 1 else 0 end), sum(case when %1 then 1 else 0 end), "
        "(select count(*) from kq_Kqhz where Ssyf=:_Ssyf) from (select g.Yggh, sum(g.n) as n, "
        "sum(case when g.Kqxm is null or g.Kqxm not in (select x.Kqxm from kq_Kqxm x where "
        "x.Xmxh between 1 and 60 and x.Kqxm is not null) then g.n else 0 end) as unknown "
        "from (select r.Yggh, r.Kqxm, count(*) as n from kq_Kqjl r where r.Ssyf=:_Ssyf "
        "group by r.Yggh, r.Kqxm) g group by g.Yggh) e"_s.arg(hasRow, serving));
    ds.bind(u"_Ssyf"_s, month);
    if (!ds.open() || !ds.next()) {
        *error = ds.lastError();
        return false;
    }
    // Sums over no records read as NULL, that is 0.
    out->records = ds.value(0).toInt();
    out->unknown = ds.value(1).toInt();
    out->skipped = ds.value(2).toInt();
    out->rowsToAdd = ds.value(3).toInt();
    out->withRow = ds.value(4).toInt();
    out->rows = ds.value(5).toInt();
    return true;
}

// The month's sums per employee and item, turned into one column per item, written in one
// update joined to the summary rows by month and employee. Every column of a row with records
// is written: those of no item get 0.
bool writeSums(Database& db, const QString& month, QString* error)
{
    // One name, one column: of items whose names the database holds equal, the first counts.
    // Items may share a column; their records add up in it.
    QMap<int, QStringList> itemsByColumn;
    Dataset ds(db);
    ds.setSql(u"select Kqxm, Xmxh from kq_Kqxm where RowKey in (select min(RowKey) from kq_Kqxm "
              "where Xmxh between 1 and 60 group by Kqxm)"_s);
    if (!ds.open()) {
        *error = ds.lastError();
        return false;
    }
    while (ds.next())
        itemsByColumn[ds.value(1).toInt()] << ds.value(0).toString();
    ds.close();

    QStringList sets;
    QStringList sums;
    QVariantMap params{{u"_Ssyf"_s, month}};
    for (int i = 1; i <= 60; ++i) {
        const QStringList names = itemsByColumn.value(i);
        if (names.isEmpty()) {
            sets << column(i) + u"=0"_s;
            continue;
        }
        QStringList placeholders;
        for (qsizetype n = 0; n < names.size(); ++n) {
            const QString name = u"_k%1_%2"_s.arg(i).arg(n);
            placeholders << u':' + name;
            params.insert(name, names.at(n));
        }
        sets << u"%1=s.c%2"_s.arg(column(i)).arg(i);
        sums << u"coalesce(sum(case when g.Kqxm in (%1) then g.v end), 0) as c%2"_s
                    .arg(placeholders.join(u", "_s))
                    .arg(i);
    }
    return db.exec(
        u"update kq_Kqhz set %1 from (select g.Yggh%2 from (select r.Yggh, r.Kqxm, "
        "sum(r.Xmsz) as v from kq_Kqjl r where r.Ssyf=:_Ssyf group by r.Yggh, "
        "r.Kqxm) g group by g.Yggh) s where kq_Kqhz.Ssyf=:_Ssyf and "
        "kq_Kqhz.Yggh=s.Yggh"_s.arg(sets.join(u", "_s),
                                    sums.isEmpty() ? QString() : u", "_s + sums.join(u", "_s)),
        params, error);
}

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
    // Each step is one statement over the whole month: records are read through their index
    // by month and employee, a summary row is found by month and employee, and nothing is
    // looked up once per record.
    const int steps = 4;
    const auto stepDone = [&](int step) {
        if (progress)
            progress(step, steps);
    };

    MonthSurvey survey;
    if (!surveyMonth(db, month, &survey, &error))
        return failed(errorText, error);
    stepDone(1);
    // Every record must name an item before anything is written.
    if (survey.unknown > 0) {
        QStringList unknown;
        int unknownCount = 0;
        if (!unknownItems(db, month, &unknown, &unknownCount, &error))
            return failed(errorText, error);
        QString text = u"以下 %1 条考勤记录的考勤项目不存在，数据没有汇总：\n"_s.arg(unknownCount) +
                       unknown.join(u'\n');
        if (unknownCount > unknown.size())
            text += u"\n……"_s;
        return refused(text);
    }

    // Rows with records get every column from the update below; the others are zeroed here.
    // When the month has as many rows as employees with records and rows, there are none.
    if (survey.rows != survey.withRow &&
        !zeroRows(db, month, &error,
                  u" and not exists (select 1 from kq_Kqjl r where "
                  "r.Ssyf=:_Ssyf and r.Yggh=kq_Kqhz.Yggh)"_s))
        return failed(errorText, error);
    stepDone(2);

    // A serving employee without a row in the month gets one, as month creation makes it.
    if (survey.rowsToAdd > 0 &&
        !db.exec(u"insert into kq_Kqhz (Ssyf, Yggh, Ygxm, Ygxb, BmID, Bmmc, Ygzw) "
                 "select :_Ssyf, y.Yggh, y.Ygxm, y.Ygxb, y.BmID, y.Bmmc, y.Zw from rs_Ygxx y "
                 "where y.Yggh in (select r.Yggh from kq_Kqjl r where r.Ssyf=:_Ssyf) "
                 "and not exists (select 1 from kq_Kqhz h where h.Ssyf=:_Ssyf and "
                 "h.Yggh=y.Yggh) order by y.Yggh"_s,
                 p, &error))
        return failed(errorText, error);
    stepDone(3);

    if (survey.records > 0 && !writeSums(db, month, &error))
        return failed(errorText, error);
    stepDone(4);
    if (!t.commit(&error))
        return failed(errorText, error);
    // Without records the month is zeroed and nothing is said.
    if (survey.records == 0)
        return done();

    out = done(u"【%1】月份考勤数据汇总完成！"_s.arg(month), survey.records - survey.skipped);
    out.skipped = survey.skipped;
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
