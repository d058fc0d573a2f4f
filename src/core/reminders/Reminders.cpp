#include "core/reminders/Reminders.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"

namespace hrm {

namespace {

struct CategoryDef
{
    const char16_t* before; // the line's text before the count
    const char16_t* after;  // and after it
    const char16_t* count;  // counting statement
    const char16_t* rows;   // listing statement, same condition and parameters
    int firstParam;         // parameters :_DayN, numbered across all ten categories
    int paramCount;
};

// Birthdays and seniority ignore the year (seniority needs an earlier year of joining);
// certificates, confirmations and contracts need the reminder day's own year. strftime() gives
// NULL for an empty date, so a row without a date never matches.
const CategoryDef categories[reminderCategoryCount] = {
    {u"本日生日的同事有 ", u" 人",
     u"select count(Yggh) as cnt from rs_Ygxx where month(csrq)=month(:_Day0) and "
     u"day(csrq)=day(:_Day1)",
     u"select * from rs_Ygxx where month(csrq)=month(:_Day0) and day(csrq)=day(:_Day1)", 0, 2},
    {u"本月生日的同事有 ", u" 人",
     u"select count(Yggh) from rs_Ygxx where month(csrq)=month(:_Day2)",
     u"select * from rs_Ygxx where month(csrq)=month(:_Day2)", 2, 1},
    {u"本日工龄增长的同事有 ", u" 人",
     u"select count(Yggh) from rs_Ygxx where year(:_Day3)>year(rzrq) and "
     u"month(rzrq)=month(:_Day4) and day(rzrq)=day(:_Day5)",
     u"select * from rs_Ygxx where year(:_Day3)>year(rzrq) and month(rzrq)=month(:_Day4) and "
     u"day(rzrq)=day(:_Day5)",
     3, 3},
    {u"本月工龄增长的同事有 ", u" 人",
     u"select count(Yggh) from rs_Ygxx where year(:_Day6)>year(rzrq) and "
     u"month(rzrq)=month(:_Day7)",
     u"select * from rs_Ygxx where year(:_Day6)>year(rzrq) and month(rzrq)=month(:_Day7)", 6, 2},
    {u"本日到期证件有 ", u" 件",
     u"select count(Yggh) from rs_Zzxx where year(dqrq)=year(:_Day8) and "
     u"month(dqrq)=month(:_Day9) and day(dqrq)=day(:_Day10) and LzFlag=False",
     u"select * from rs_Zzxx where year(dqrq)=year(:_Day8) and month(dqrq)=month(:_Day9) and "
     u"day(dqrq)=day(:_Day10) and LzFlag=False",
     8, 3},
    {u"本月到期证件有 ", u" 件",
     u"select count(Yggh) from rs_Zzxx where year(dqrq)=year(:_Day11) and "
     u"month(dqrq)=month(:_Day12) and LzFlag=False",
     u"select * from rs_Zzxx where year(dqrq)=year(:_Day11) and month(dqrq)=month(:_Day12) and "
     u"LzFlag=False",
     11, 2},
    {u"本日要转正的同事有 ", u" 人",
     u"select count(Yggh) from rs_Ygxx where year(Zzrq)=year(:_Day13) and "
     u"month(Zzrq)=month(:_Day14) and day(Zzrq)=day(:_Day15)",
     u"select * from rs_Ygxx where year(Zzrq)=year(:_Day13) and month(Zzrq)=month(:_Day14) and "
     u"day(Zzrq)=day(:_Day15)",
     13, 3},
    {u"本月要转正的同事有 ", u" 人",
     u"select count(Yggh) from rs_Ygxx where year(Zzrq)=year(:_Day16) and "
     u"month(Zzrq)=month(:_Day17)",
     u"select * from rs_Ygxx where year(Zzrq)=year(:_Day16) and month(Zzrq)=month(:_Day17)", 16, 2},
    {u"本日合同到期的同事有 ", u" 人",
     u"select count(Yggh) from rs_Htxx where year(dqrq)=year(:_Day18) and "
     u"month(dqrq)=month(:_Day19) and day(dqrq)=day(:_Day20) and LzFlag=False",
     u"select * from rs_Htxx where year(dqrq)=year(:_Day18) and month(dqrq)=month(:_Day19) and "
     u"day(dqrq)=day(:_Day20) and LzFlag=False",
     18, 3},
    {u"本月合同到期的同事有 ", u" 人",
     u"select count(Yggh) from rs_Htxx where year(dqrq)=year(:_Day21) and "
     u"month(dqrq)=month(:_Day22) and LzFlag=False",
     u"select * from rs_Htxx where year(dqrq)=year(:_Day21) and month(dqrq)=month(:_Day22) and "
     u"LzFlag=False",
     21, 2},
};

bool validCategory(int category)
{
    return category >= 0 && category < reminderCategoryCount;
}

QVariantMap dayParams(const CategoryDef& def, const QDate& day)
{
    QVariantMap params;
    for (int i = def.firstParam; i < def.firstParam + def.paramCount; ++i)
        params.insert(QStringLiteral("_Day%1").arg(i), day);
    return params;
}

QString text(const char16_t* s)
{
    return QString::fromUtf16(s);
}

ReminderColumn col(const char16_t* field, const char16_t* title, int width, bool sortable = true)
{
    return {text(field), text(title), width, sortable};
}

QList<ReminderColumn> contactColumns()
{
    return {col(u"Lxdh", u"联系电话", 100, false), col(u"Sjhm", u"移动电话", 100, false),
            col(u"Email", u"Email地址", 150, false), col(u"Lxdz", u"联系地址", 150, false)};
}

QList<ReminderColumn> personColumns()
{
    return {col(u"Yggh", u"工号", 60), col(u"Ygxm", u"姓名", 80), col(u"Ygxb", u"性别", 50),
            col(u"Bmmc", u"所属部门", 120)};
}

} // namespace

bool countReminders(Database& db, const QDate& day, ReminderCounts* counts, QString* error)
{
    // Ten statements rather than one union: an engine may return the rows of a union in any
    // order, and each count must land on its own line.
    Dataset ds(db, QStringLiteral("qryRstxCount"));
    ReminderCounts result{};
    for (int i = 0; i < reminderCategoryCount; ++i) {
        ds.close();
        ds.clearBindings();
        ds.setSql(text(categories[i].count));
        ds.bindAll(dayParams(categories[i], day));
        if (!ds.open() || !ds.next()) {
            if (error)
                *error = ds.lastError().isEmpty() ? QStringLiteral("提醒统计没有返回结果")
                                                  : ds.lastError();
            ds.close();
            return false;
        }
        result[std::size_t(i)] = ds.value(0).toInt();
    }
    ds.close();
    if (counts)
        *counts = result;
    return true;
}

QString reminderLine(int category, int count)
{
    if (!validCategory(category))
        return {};
    const CategoryDef& def = categories[category];
    return text(def.before) + QString::number(count) + text(def.after);
}

QStringList reminderLines(const ReminderCounts& counts)
{
    QStringList lines;
    for (int i = 0; i < reminderCategoryCount; ++i)
        lines << reminderLine(i, counts[std::size_t(i)]);
    return lines;
}

QStringList reminderListLines(Database& db, const QDate& day, QString* error)
{
    ReminderCounts counts{};
    if (!countReminders(db, day, &counts, error))
        return {};
    return reminderLines(counts);
}

ReminderQuery reminderRowsQuery(int category, const QDate& day)
{
    if (!validCategory(category))
        return {};
    const CategoryDef& def = categories[category];
    return {text(def.rows), dayParams(def, day)};
}

bool openReminderRows(Dataset& ds, int category, const QDate& day)
{
    const ReminderQuery q = reminderRowsQuery(category, day);
    ds.close();
    ds.clearBindings();
    ds.setSql(q.sql);
    ds.bindAll(q.params);
    return ds.open();
}

QList<ReminderColumn> reminderColumns(int category)
{
    switch (category) {
    case 0:
    case 1:
        return QList<ReminderColumn>{col(u"Zgzt", u"在岗状态", 60), col(u"Rzrq", u"入职日期", 90),
                                     col(u"Bdwgl", u"本单位工龄", 80),
                                     col(u"Csrq", u"出生日期", 90)} +
               personColumns() + QList<ReminderColumn>{col(u"Zw", u"职务", 80)} + contactColumns();
    case 2:
    case 3:
        return QList<ReminderColumn>{col(u"Zgzt", u"在岗状态", 60), col(u"Rzrq", u"入司时间", 80)} +
               personColumns() + QList<ReminderColumn>{col(u"Zw", u"职务", 80)} + contactColumns();
    case 4:
    case 5:
        return QList<ReminderColumn>{col(u"qdrq", u"取得日期", 100), col(u"dqrq", u"到期日期", 100),
                                     col(u"zzmc", u"证照名称", 200)} +
               personColumns() +
               QList<ReminderColumn>{col(u"zzbh", u"证照编号", 150),
                                     col(u"zzlxmc", u"证照类型", 100),
                                     col(u"fzjg", u"发证机构", 250, false)};
    case 6:
    case 7:
        return QList<ReminderColumn>{col(u"Zgzt", u"在岗状态", 60), col(u"Rzrq", u"入职日期", 90),
                                     col(u"Zzrq", u"转正日期", 80)} +
               personColumns() + QList<ReminderColumn>{col(u"Zw", u"职务", 80)} + contactColumns();
    case 8:
    case 9:
        return QList<ReminderColumn>{col(u"Sxrq", u"合同生效日期", 100),
                                     col(u"Dqrq", u"合同到期日期", 100)} +
               personColumns() + QList<ReminderColumn>{col(u"Ygzw", u"职务", 80)};
    default:
        return {};
    }
}

QString reminderPrintTitle(int selected, const QDate& day)
{
    static const char16_t* const titles[] = {
        u"生日的同事",     u"生日的同事",     u"工龄增加的同事", u"工龄增加的同事",
        u"证件到期的同事", u"证件到期的同事", u"要转正的同事",   u"要转正的同事",
        u"合同到期的同事", u"合同到期的同事"};
    const int index = validCategory(selected) ? selected : 0;
    // Odd lines are the month counts; no selection means the day's birthdays.
    const QString format =
        index % 2 == 1 ? QStringLiteral("yyyy年MM月") : QStringLiteral("yyyy年MM月dd日");
    return day.toString(format) + text(titles[index]);
}

} // namespace hrm
