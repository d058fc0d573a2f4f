// The two reports by month: joins and leavers of a year, and what falls due in twelve months.
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/stats/Statistics.h"
#include "core/stats/StatsSql.h"

namespace hrm::stats {

using namespace Qt::Literals::StringLiterals;

namespace {

QString monthText(const QDate& first)
{
    return first.toString(u"yyyy-MM"_s);
}

QVariantMap yearParams(int year)
{
    return {{u"_SY0"_s, QDate(year, 1, 1)}, {u"_SY1"_s, QDate(year + 1, 1, 1)}};
}

bool validYear(int year, QString* error)
{
    if (year >= 1900 && year <= 9998)
        return true;
    if (error)
        *error = u"年份无效：%1"_s.arg(year);
    return false;
}

} // namespace

QString TurnoverRow::rateText() const
{
    // left ÷ ((start + end) / 2)
    return percentText(2 * qint64(left), qint64(start) + end);
}

std::optional<SqlStatement> turnoverStatement(Database& db, int year, int departmentId,
                                              QString* error)
{
    if (!validYear(year, error))
        return std::nullopt;
    const std::optional<QString> department = departmentCondition(db, departmentId, error);
    if (!department)
        return std::nullopt;
    // Each table's rows counted by date first: the bucket is worked out once a day.
    const auto events = [&](const QString& column, const QString& table, int kind,
                            const QString& extra = {}) {
        QStringList flags{u"0"_s, u"0"_s, u"0"_s, u"0"_s};
        flags[kind] = u"n"_s;
        return u"select "_s + yearBucket(u"d"_s) + u" as b, "_s +
               u"%1 as j, %2 as l, %3 as r, %4 as t from ("_s.arg(flags[0], flags[1], flags[2],
                                                                  flags[3]) +
               valueCounts(column, table, {extra, *department}) + u") x"_s;
    };
    const QStringList parts{
        events(u"Rzrq"_s, u"rs_Ygxx"_s, 0),
        events(u"Rzrq"_s, u"rs_Lzyg"_s, 0),
        events(u"Lzrq"_s, u"rs_Lzxx"_s, 1),
        events(u"Fzrq"_s, u"rs_Fzxx"_s, 2),
        events(u"Ddrq"_s, u"rs_Ygdd"_s, 3, u"Ddrq>=:_SY0 and Ddrq<:_SY1"_s),
    };
    return SqlStatement{u"select b, sum(j), sum(l), sum(r), sum(t) from ("_s +
                            parts.join(u" union all "_s) + u") e group by b"_s,
                        yearParams(year)};
}

bool turnoverReport(Database& db, int year, int departmentId, TurnoverReport* report,
                    QString* error)
{
    const std::optional<SqlStatement> st = turnoverStatement(db, year, departmentId, error);
    if (!st)
        return false;
    Dataset ds(db, u"qryTjfxLd"_s);
    if (!openStatement(ds, *st, error))
        return false;
    // Per bucket: joined, left, reinstated, transferred.
    qint64 sums[14][4] = {};
    while (ds.next()) {
        const int b = ds.value(0).toInt();
        if (b < 0 || b > 13)
            continue;
        for (int i = 0; i < 4; ++i)
            sums[b][i] += ds.value(i + 1).toLongLong();
    }
    TurnoverReport r;
    qint64 headcount = sums[0][0] - sums[0][1] + sums[0][2];
    r.total.month = u"合计"_s;
    r.total.start = int(headcount);
    for (int m = 1; m <= 12; ++m) {
        TurnoverRow row;
        row.month = monthText(QDate(year, m, 1));
        row.start = int(headcount);
        row.joined = int(sums[m][0]);
        row.left = int(sums[m][1]);
        row.transferred = int(sums[m][3]);
        headcount += sums[m][0] - sums[m][1] + sums[m][2];
        row.end = int(headcount);
        r.total.joined += row.joined;
        r.total.left += row.left;
        r.total.transferred += row.transferred;
        r.months << row;
    }
    r.total.end = int(headcount);
    *report = r;
    return true;
}

ReportTable TurnoverReport::table() const
{
    const auto cells = [](const TurnoverRow& row) {
        return QStringList{row.month,
                           QString::number(row.start),
                           QString::number(row.joined),
                           QString::number(row.left),
                           QString::number(row.transferred),
                           QString::number(row.end),
                           row.rateText()};
    };
    ReportTable t;
    t.header = {u"月份"_s, u"月初人数"_s, u"入职"_s,  u"离职"_s,
                u"调动"_s, u"月末人数"_s, u"流动率"_s};
    for (const TurnoverRow& row : months)
        t.rows << cells(row);
    t.total = cells(total);
    return t;
}

std::optional<DrillTarget> turnoverDrill(Database& db, int year, int month, int departmentId,
                                         int column, QString* error)
{
    if (!validYear(year, error) || month < 1 || month > 12)
        return std::nullopt;
    const std::optional<QString> department = departmentCondition(db, departmentId, error);
    if (!department)
        return std::nullopt;
    const QDate from(year, month, 1);
    const QVariantMap params{{u"_SF"_s, from}, {u"_ST"_s, from.addMonths(1)}};
    // The report counts joins, leavings and transfers of those who have left since as well.
    switch (column) {
    case 1:
        return DrillTarget{{conditions({u"Rzrq>=:_SF and Rzrq<:_ST"_s, *department}), params},
                           Population::Both};
    case 2:
    case 3: {
        // Counted by the record's own department, as the report counts them.
        const QString table = column == 2 ? u"rs_Lzxx"_s : u"rs_Ygdd"_s;
        const QString date = column == 2 ? u"Lzrq"_s : u"Ddrq"_s;
        return DrillTarget{
            {u"Yggh in (select Yggh from %1 where %2)"_s.arg(
                 table, conditions({u"%1>=:_SF and %1<:_ST"_s.arg(date), *department})),
             params},
            Population::Both};
    }
    default:
        return std::nullopt;
    }
}

// ---- What falls due

namespace {

QDate firstOfMonth(const QDate& d)
{
    return QDate(d.year(), d.month(), 1);
}

// The month of a dated row as 0..11 from the first month.
QString datedBucket(const QString& column)
{
    return u"(year(%1)-:_SYear)*12+month(%1)-:_SMonth"_s.arg(column);
}

// A month number (a birthday's) as 0..11 from the first month.
QString yearlyBucket(const QString& month)
{
    return u"case when %1>=:_SMonth then %1-:_SMonth else %1+12-:_SMonth end"_s.arg(month);
}

} // namespace

std::optional<SqlStatement> dueStatement(Database& db, const QDate& firstMonth, int departmentId,
                                         QString* error)
{
    if (!firstMonth.isValid() || !validYear(firstMonth.year(), error)) {
        if (error && !firstMonth.isValid())
            *error = u"起始月份无效"_s;
        return std::nullopt;
    }
    const std::optional<QString> department = departmentCondition(db, departmentId, error);
    if (!department)
        return std::nullopt;
    const QDate from = firstOfMonth(firstMonth);
    // Rows counted by date first, over the dates' indexes; a month is worked out once a day.
    const auto dated = [&](int kind, const QString& table, const QString& column,
                           const QString& extra) {
        return u"select %1 as k, "_s.arg(kind) + datedBucket(u"d"_s) + u" as b, n from ("_s +
               valueCounts(column, table,
                           {extra, u"%1>=:_SFrom and %1<:_STo"_s.arg(column), *department}) +
               u") x"_s;
    };
    // Dates summed by month before the bucket: month() once a date, the bucket once a month.
    const auto yearly = [&](int kind, const QString& column, const QString& extra) {
        return u"select %1 as k, "_s.arg(kind) + yearlyBucket(u"m"_s) +
               u" as b, n from (select month(d) as m, sum(n) as n from ("_s +
               valueCounts(column, u"rs_Ygxx"_s, {extra, *department}) +
               u") x group by month(d)) y where m is not null"_s;
    };
    const QStringList parts{
        dated(0, u"rs_Htxx"_s, u"Dqrq"_s, u"LzFlag=False"_s),
        dated(1, u"rs_Ygxx"_s, u"Zzrq"_s, {}),
        dated(2, u"rs_Zzxx"_s, u"Dqrq"_s, u"LzFlag=False"_s),
        yearly(3, u"Csrq"_s, {}),
        // An anniversary of joining counts from the year after the joining year on, as the
        // reminders count it: a month from the first month on falls in the first month's year
        // and needs an earlier joining year, an earlier month falls in the next year and needs
        // a joining year up to the first month's. Both say: joined before the first month.
        yearly(4, u"Rzrq"_s, u"Rzrq<:_SFrom"_s),
    };
    return SqlStatement{u"select k, b, sum(n) from ("_s + parts.join(u" union all "_s) +
                            u") d group by k, b"_s,
                        {{u"_SFrom"_s, from},
                         {u"_STo"_s, from.addMonths(12)},
                         {u"_SYear"_s, from.year()},
                         {u"_SMonth"_s, from.month()}}};
}

bool dueReport(Database& db, const QDate& firstMonth, int departmentId, DueReport* report,
               QString* error)
{
    const std::optional<SqlStatement> st = dueStatement(db, firstMonth, departmentId, error);
    if (!st)
        return false;
    Dataset ds(db, u"qryTjfxDq"_s);
    if (!openStatement(ds, *st, error))
        return false;
    DueReport r;
    const QDate from = firstOfMonth(firstMonth);
    for (int i = 0; i < 12; ++i)
        r.months << DueRow{monthText(from.addMonths(i)), {}};
    while (ds.next()) {
        const int kind = ds.value(0).toInt();
        const int bucket = ds.value(1).toInt();
        if (kind < 0 || kind >= dueKindCount || bucket < 0 || bucket >= 12)
            continue;
        const int n = ds.value(2).toInt();
        r.months[bucket].counts[std::size_t(kind)] += n;
        r.total[std::size_t(kind)] += n;
    }
    *report = r;
    return true;
}

ReportTable DueReport::table() const
{
    const auto cells = [](const QString& first, const DueCounts& counts) {
        QStringList out{first};
        for (int n : counts)
            out << QString::number(n);
        return out;
    };
    ReportTable t;
    t.header = {u"月份"_s, u"合同到期"_s, u"转正到期"_s, u"证照到期"_s, u"生日"_s, u"工龄增加"_s};
    for (const DueRow& row : months)
        t.rows << cells(row.month, row.counts);
    t.total = cells(u"合计"_s, total);
    return t;
}

std::optional<DrillTarget> dueDrill(Database& db, const QDate& firstMonth, int monthIndex,
                                    DueKind kind, int departmentId, QString* error)
{
    if (!firstMonth.isValid() || monthIndex < 0 || monthIndex >= 12)
        return std::nullopt;
    const std::optional<QString> department = departmentCondition(db, departmentId, error);
    if (!department)
        return std::nullopt;
    const QDate from = firstOfMonth(firstMonth);
    const QDate month = from.addMonths(monthIndex);
    QVariantMap params{{u"_SFrom"_s, month}, {u"_STo"_s, month.addMonths(1)}};
    const QString range = u"%1>=:_SFrom and %1<:_STo"_s;
    const auto serving = [](SqlStatement condition) {
        return DrillTarget{std::move(condition), Population::Serving};
    };
    switch (kind) {
    case DueKind::Contracts:
    case DueKind::Certificates: {
        const QString table = kind == DueKind::Contracts ? u"rs_Htxx"_s : u"rs_Zzxx"_s;
        return serving(
            {u"Yggh in (select Yggh from %1 where %2)"_s.arg(
                 table, conditions({u"LzFlag=False"_s, range.arg(u"Dqrq"_s), *department})),
             params});
    }
    case DueKind::Confirmations:
        return serving({conditions({range.arg(u"Zzrq"_s), *department}), params});
    case DueKind::Birthdays:
        return serving({conditions({u"month(Csrq)=:_SMonth"_s, *department}),
                        {{u"_SMonth"_s, month.month()}}});
    case DueKind::Seniority:
        return serving({conditions({u"month(Rzrq)=:_SMonth and year(Rzrq)<:_SYear"_s, *department}),
                        {{u"_SMonth"_s, month.month()}, {u"_SYear"_s, month.year()}}});
    }
    return std::nullopt;
}

} // namespace hrm::stats
