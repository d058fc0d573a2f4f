/*
 * Fills a database that has no employees with made-up staff for demonstration. Generator::run
 * refuses as soon as rs_Ygxx or rs_Lzyg holds any row. Everything else happens in one transaction:
 * prepare() loads dictionaries, regions and the number rule, writes departments and attendance
 * items, opens the bulk inserters and picks who has left. The indexes of the inserters' tables are
 * then dropped, each person is written table by table, the inserters are finished, the indexes
 * rebuilt, the number rule advanced, and the whole is committed. Chooser makes weighted random
 * picks from dictionary entries, drawing on the seeded Random.
 */
#include "core/archive/DemoData.h"
#include "core/db/EngineError.h"

#include "core/archive/DemoGenerator.h"
#include "core/archive/EmployeeNumber.h"
#include "core/archive/IdNumber.h"
#include "core/archive/RegionCodes.h"
#include "core/db/BulkInsert.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/JetSql.h"
#include "core/db/Schema.h"
#include "core/db/SchemaSetup.h"
#include "core/db/SeedData.h"
#include "core/platform/Clock.h"
#include "core/platform/ProgramFolder.h"

#include <QSqlError>

#include <algorithm>
#include <cmath>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace demo {

// Each character is an independent draw from 0–9, so leading zeros occur; a count of zero or less
// gives an empty string.
QString Random::digits(int count)
{
    QString s;
    s.reserve(count);
    for (int i = 0; i < count; ++i)
        s += QChar(u'0' + below(10));
    return s;
}

// Entries with a weight of zero or less are dropped. m_cumulative holds running totals: weights
// a=3, b=0, c=5 give the values {a, c} and the totals {3, 8}.
Chooser::Chooser(const QList<WeightedText>& items)
{
    quint64 total = 0;
    for (const WeightedText& item : items) {
        if (item.weight <= 0)
            continue;
        total += quint64(item.weight);
        m_values << item.text;
        m_cumulative << total;
    }
}

// Values missing from `weights` get `otherWeight`. Entries of `weights` that are not among
// `values` are ignored, because only `values` is walked.
Chooser::Chooser(const QStringList& values, const QHash<QString, int>& weights, int otherWeight)
{
    QList<WeightedText> items;
    bool anyWeight = false;
    for (const QString& v : values) {
        const int w = weights.value(v, otherWeight);
        anyWeight = anyWeight || w > 0;
        items.append({v, w});
    }
    // A dictionary the office has rewritten may share no entry with the weights.
    if (!anyWeight) {
        for (WeightedText& item : items)
            item.weight = 1;
    }
    *this = Chooser(items);
}

// r lies in [0, total), and upper_bound finds the first running total greater than r. With the
// totals {3, 8}, r = 0..2 picks a and r = 3..7 picks c. A chooser with no positive weight has no
// values and returns an empty string.
QString Chooser::pick(Random& rng) const
{
    if (m_values.isEmpty())
        return {};
    const quint64 r = rng.next() % m_cumulative.last();
    const auto it = std::upper_bound(m_cumulative.cbegin(), m_cumulative.cend(), r);
    return m_values.at(it - m_cumulative.cbegin());
}

// insert() and finish() use the bulk insert without checking it, so they may only be called after
// prepare() returned true.
bool RowInserter::prepare(Database& db, const QString& table, const QStringList& columns,
                          QString* error)
{
    m_insert = BulkInsert::open(db, table, columns, error);
    return m_insert != nullptr;
}

bool RowInserter::insert(const QVariantList& values, QString* error)
{
    return m_insert->add(values, error);
}

bool RowInserter::finish(QString* error)
{
    return m_insert->finish(error);
}

// A valid date becomes text of the form 2024-03-05; an invalid one becomes a null QVariant, which
// is written as NULL.
QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d.toString(u"yyyy-MM-dd"_s)) : QVariant();
}

QString cat(std::initializer_list<QString> parts)
{
    QString s;
    for (const QString& part : parts)
        s += part;
    return s;
}

const QList<Level>& levels()
{
    static const QList<Level> list = {{u"博士"_s, 28},      {u"硕士"_s, 25}, {u"本科"_s, 22},
                                      {u"大专"_s, 21},      {u"中专"_s, 19}, {u"高中"_s, 18},
                                      {u"初中及以下"_s, 16}};
    return list;
}

// A linear search over levels(). The fallback index 2 is the position of 本科 in that list.
int levelIndex(const QString& xl)
{
    for (int i = 0; i < levels().size(); ++i) {
        if (levels().at(i).name == xl)
            return i;
    }
    return 2; // an entry the office added: taken as a degree
}

// rs_Ygxx and rs_Lzyg are both prepared with this same list in prepareInserts().
const QStringList& masterColumns()
{
    static const QStringList columns = {
        u"Zgzt"_s, u"Yggh"_s,   u"Ygxm"_s, u"Ygxb"_s,  u"BmID"_s,  u"Bmmc"_s,  u"Zw"_s,
        u"Xl"_s,   u"Sfzh"_s,   u"Hyzk"_s, u"Mz"_s,    u"Csrq"_s,  u"Nl"_s,    u"Jg"_s,
        u"Hk"_s,   u"Zzmm"_s,   u"Zc1"_s,  u"Zc2"_s,   u"Cyzg1"_s, u"Cyzg2"_s, u"Xzjb"_s,
        u"Byrq"_s, u"Byzy"_s,   u"Byxx"_s, u"Wyyz1"_s, u"Wysp1"_s, u"Wyyz2"_s, u"Wysp2"_s,
        u"Dnsp"_s, u"Lxdh"_s,   u"Sjhm"_s, u"Email"_s, u"Yzbm"_s,  u"Lxdz"_s,  u"Gwgz"_s,
        u"Ygxs"_s, u"Cjgzrq"_s, u"Gzgl"_s, u"Rzrq"_s,  u"Bdwgl"_s, u"Zzrq"_s,  u"Txrq"_s,
        u"Dabh"_s, u"Jl"_s};
    return columns;
}

// Returned by value, because prepareInserts() appends each table's own columns to it. These nine
// columns lead every linked table's insert.
QStringList linkColumns()
{
    return {u"Yggh"_s, u"Ygxm"_s, u"Ygxb"_s, u"BmID"_s, u"Bmmc"_s,
            u"Ygzw"_s, u"Zgzt"_s, u"Sfzh"_s, u"Ygxl"_s};
}

namespace {

// Returns the first column of every row as text. When the query fails, `ok` is false, `error`
// receives the database's text and the list is empty.
QStringList readList(Database& db, const QString& sql, QString* error, bool* ok)
{
    QStringList list;
    Dataset ds(db);
    ds.setSql(sql);
    *ok = ds.open();
    if (!*ok) {
        if (error)
            *error = ds.lastError();
        return list;
    }
    while (ds.next())
        list << ds.value(0).toString();
    return list;
}

// Counts below 100 are taken as 100. For 1000 employees: 20 + 10·log10(10) = 30. The result is
// clamped between 20 and the number of planned departments.
int departmentCount(int employees)
{
    // About ten more departments for every tenfold growth: 20 for a hundred employees, 50 for
    // a hundred thousand.
    const double n = 20.0 + 10.0 * std::log10(std::max(employees, 100) / 100.0);
    return std::clamp(int(std::lround(n)), 20, int(demo::departmentPlan().size()));
}

} // namespace

// The caller's date is used when valid, otherwise the clock's; the random source is seeded from
// the options.
Generator::Generator(Database& db, const DemoOptions& options)
    : m_db(db), m_options(options),
      m_today(options.today.isValid() ? options.today : Clock::today()), m_rng(options.seed)
{}

DemoResult Generator::run(const Progress& progress)
{
    DemoResult result;
    if (!m_db.isOpen()) {
        result.error = u"数据库未连接"_s;
        return result;
    }
    QString error;
    qint64 existing = 0;
    // scalar() returns no value on failure, and then the error text is passed on.
    for (const QString& table : {u"rs_Ygxx"_s, u"rs_Lzyg"_s}) {
        const auto count = m_db.scalar(u"select count(*) from "_s + table, {}, &error);
        if (!count) {
            result.error = error;
            return result;
        }
        existing += count->toLongLong();
    }
    // The status and count let the caller tell "database not empty" apart from a failure.
    if (existing > 0) {
        result.status = DemoResult::Status::HasEmployees;
        result.existingEmployees = existing;
        result.error =
            u"数据库中已有 %1 名员工，演示数据只能填入没有员工的数据库。"_s.arg(existing);
        return result;
    }
    if (m_options.employees < 1) {
        result.error = u"演示员工人数至少为 1。"_s;
        return result;
    }

    // From here on every write belongs to this transaction; each early return happens before the
    // commit.
    Transaction tx(m_db);
    if (!tx.started()) {
        result.error = tx.error();
        return result;
    }
    if (!prepare(&error)) {
        result.error = error;
        return result;
    }
    // The employee tables are empty: their indexes are built once over all rows at the end
    // rather than grown row by row, which costs more per row the larger they get. Dropped and
    // built in the transaction, so a stopped run leaves them as they were.
    QList<const TableDef*> indexed;
    // A table that the schema does not know keeps its indexes. `indexed` records only the tables
    // whose indexes were dropped, so only those are rebuilt.
    for (const RowInserter* ins : inserters()) {
        const TableDef* def = schema::findTable(ins->table());
        if (!def)
            continue;
        indexed << def;
        if (!dropIndexes(m_db, *def, &error)) {
            result.error = error;
            return result;
        }
    }
    const int total = m_options.employees;
    for (int i = 0; i < total; ++i) {
        const Person p = makePerson(i);
        // The && chain stops at the first failing writer, and `error` then holds that writer's
        // text.
        const bool ok = writeMaster(p, &error) && writeFamily(p, &error) &&
                        writeWorkHistory(p, &error) && writeStudyHistory(p, &error) &&
                        writeCertificates(p, &error) && writeContracts(p, &error) &&
                        writeInsurance(p, &error) && writeAttendance(p, &error) &&
                        writeResignation(p, &error);
        if (!ok) {
            result.error = error;
            return result;
        }
        // Progress is reported every thousand people and at the end: 2500 employees report 1000,
        // 2000 and 2500.
        if (progress && ((i + 1) % 1000 == 0 || i + 1 == total))
            progress(i + 1, total);
    }
    // All inserters are finished before any index is rebuilt, so each index is built over the
    // complete rows.
    for (RowInserter* ins : inserters()) {
        if (!ins->finish(&error)) {
            result.error = error;
            return result;
        }
    }
    for (const TableDef* def : std::as_const(indexed)) {
        if (!createIndexes(m_db, *def, &error)) {
            result.error = error;
            return result;
        }
    }
    // The number rule is advanced inside the same transaction, so it moves only if the demo data
    // is committed.
    if (!advanceNumberRule(&error) || !tx.commit(&error)) {
        result.error = error;
        return result;
    }
    // Runs only after the commit succeeded.
    m_db.gatherStatistics();

    result.status = DemoResult::Status::Done;
    result.employees = total;
    result.left = int(m_leaving.size());
    result.departments = int(m_departments.size());
    result.rowsByTable.insert(u"dm_bmxx"_s, m_departments.size());
    result.rowsByTable.insert(m_ygxx.table(), m_ygxx.count());
    result.rowsByTable.insert(m_lzyg.table(), m_lzyg.count());
    // linkedRows sums these eight linked tables only; departments and the two master tables are
    // reported separately.
    for (const RowInserter* ins :
         {&m_shgx, &m_gzjl, &m_xxjl, &m_zzxx, &m_htxx, &m_bxxx, &m_kqjl, &m_lzxx}) {
        result.rowsByTable.insert(ins->table(), ins->count());
        result.linkedRows += ins->count();
    }
    return result;
}

bool Generator::prepare(QString* error)
{
    if (!loadDictionaries(error))
        return false;
    loadRegions();

    TAutoIDRule rule;
    if (!readNumberRule(m_db, &rule, error))
        return false;
    // Whether rs_AutoID holds a row decides later whether advanceNumberRule() writes anything.
    const auto ruleRows = m_db.scalar(u"select count(*) from rs_AutoID"_s, {}, error);
    if (!ruleRows)
        return false;
    m_hasNumberRule = ruleRows->toLongLong() > 0;
    // The sequence starts at 1 at the lowest, whatever the rule holds.
    m_firstSequence = std::max<qint64>(rule.bhXh, 1);
    m_numberPrefix = rule.id == int(NumberRule::PrefixSequence) ? rule.bhQz : QString();
    // Numbers of one width sort as numbers do.
    const qint64 last = m_firstSequence + m_options.employees - 1;
    // The width is the rule's length, or 5 when it has none, widened to fit the last number. For
    // example, starting at 1 with 250000 employees, the last number is 250000, so the width is 6.
    m_numberLength =
        std::max<int>(rule.bhLen > 0 ? rule.bhLen : 5, int(QString::number(last).size()));

    if (!writeDepartments(error) || !ensureAttendanceItems(error) || !prepareInserts(error))
        return false;

    // About one in fifty has left; department heads stay.
    const int n = m_options.employees;
    // The first departments+2 people are never picked. For 1000 people and 30 departments:
    // candidates start at 32, there are 968 of them, and (1000+25)/50 = 20 leave. With at most 22
    // people, the count of departments (at least 20) makes candidates 0, so nobody leaves and
    // below(0) is never called.
    const int firstCandidate = std::min<int>(n, int(m_departments.size()) + 2);
    const int candidates = n - firstCandidate;
    const int leaving = n < 5 ? 0 : std::min(candidates, std::max(1, (n + 25) / 50));
    // A repeated draw does not grow the set, so the loop draws again until it holds `leaving`
    // distinct people.
    while (m_leaving.size() < leaving)
        m_leaving.insert(firstCandidate + m_rng.below(candidates));
    return true;
}

bool Generator::loadDictionaries(QString* error)
{
    QHash<QString, QStringList> seeded;
    // Keys are lowercased here and below, so lookups match whatever case the schema uses for table
    // names.
    for (const seed::Dictionary& d : seed::dictionaries())
        seeded.insert(d.table.toLower(), d.entries);
    for (const QString& table : schema::dictionaryTables()) {
        bool ok = false;
        QStringList entries = readList(m_db, u"select ID from "_s + table, error, &ok);
        if (!ok)
            return false;
        // The database's entries take precedence; the seed list is used only when the table is
        // empty.
        if (entries.isEmpty())
            entries = seeded.value(table.toLower());
        m_dict.insert(table.toLower(), entries);
    }
    // A table missing from m_dict gives an empty list, and a Chooser built on it picks empty
    // strings.
    const auto dict = [this](const char* table) {
        return m_dict.value(QString::fromLatin1(table));
    };

    m_mz = Chooser(dict("dm_mz"), {{u"汉族"_s, 910},
                                   {u"壮族"_s, 13},
                                   {u"回族"_s, 8},
                                   {u"满族"_s, 8},
                                   {u"苗族"_s, 7},
                                   {u"土家族"_s, 6},
                                   {u"彝族"_s, 6},
                                   {u"蒙古族"_s, 4},
                                   {u"藏族"_s, 3},
                                   {u"布依族"_s, 2},
                                   {u"侗族"_s, 2},
                                   {u"瑶族"_s, 2},
                                   {u"朝鲜族"_s, 1},
                                   {u"白族"_s, 1}});
    m_zzmmYoung =
        Chooser(dict("dm_zzmm"),
                {{u"共青团员"_s, 40}, {u"群众"_s, 45}, {u"中共党员"_s, 8}, {u"中共预备党员"_s, 3}});
    m_zzmmOlder = Chooser(dict("dm_zzmm"), {{u"群众"_s, 68},
                                            {u"中共党员"_s, 25},
                                            {u"民盟盟员"_s, 1},
                                            {u"民建会员"_s, 1},
                                            {u"九三学社社员"_s, 1},
                                            {u"民进会员"_s, 1},
                                            {u"无党派人士"_s, 1}});
    // Here, and for subjects below, entries the office added get weight 1 instead of the
    // constructor's default.
    m_xl = Chooser(dict("dm_xl"),
                   {{u"博士"_s, 1},
                    {u"硕士"_s, 6},
                    {u"本科"_s, 30},
                    {u"大专"_s, 30},
                    {u"中专"_s, 12},
                    {u"高中"_s, 13},
                    {u"初中及以下"_s, 8}},
                   1);
    m_dnsp = Chooser(
        dict("dm_dnsp"),
        {{u"精通"_s, 8}, {u"熟练"_s, 35}, {u"一般"_s, 35}, {u"初级"_s, 15}, {u"不会"_s, 7}});
    m_wyyz =
        Chooser(dict("dm_wyyz"),
                {{u"英语"_s, 92}, {u"日语"_s, 4}, {u"韩语"_s, 2}, {u"德语"_s, 1}, {u"法语"_s, 1}});
    m_ygxs = Chooser(dict("dm_ygxs"), {{u"合同工"_s, 60},
                                       {u"正式工"_s, 25},
                                       {u"劳务派遣"_s, 8},
                                       {u"临时工"_s, 4},
                                       {u"兼职"_s, 1}});
    m_lzlx = Chooser(
        dict("dm_lzlx"),
        {{u"辞职"_s, 60}, {u"合同期满"_s, 15}, {u"辞退"_s, 8}, {u"自动离职"_s, 8}, {u"开除"_s, 1}});

    // One chooser per kind of department, in the order of DeptKind.
    using H = QHash<QString, int>;
    // posts, trades and subjects have eight entries each, one per DeptKind, so the loop below
    // indexes all three with the same k.
    const QList<H> posts = {
        H{{u"文员"_s, 5}, {u"主管"_s, 2}, {u"普通员工"_s, 1}},
        H{{u"文员"_s, 5}, {u"普通员工"_s, 3}, {u"主管"_s, 2}},
        H{{u"会计"_s, 6}, {u"出纳"_s, 2}, {u"文员"_s, 1}},
        H{{u"销售代表"_s, 8}, {u"文员"_s, 1}, {u"主管"_s, 1}},
        H{{u"工程师"_s, 6}, {u"技术员"_s, 4}, {u"主管"_s, 1}},
        H{{u"普通员工"_s, 4}, {u"技术员"_s, 3}, {u"工程师"_s, 1}, {u"文员"_s, 1}},
        H{{u"普通员工"_s, 12}, {u"技术员"_s, 2}},
        H{{u"普通员工"_s, 6}, {u"文员"_s, 2}, {u"组长"_s, 1}}};
    const QList<H> trades = {H{{u"管理岗"_s, 3}, {u"行政岗"_s, 2}},
                             H{{u"行政岗"_s, 5}, {u"管理岗"_s, 1}},
                             H{{u"财务岗"_s, 1}},
                             H{{u"销售岗"_s, 1}},
                             H{{u"技术岗"_s, 1}},
                             H{{u"生产岗"_s, 6}, {u"技术岗"_s, 2}, {u"电工"_s, 1}, {u"焊工"_s, 1}},
                             H{{u"生产岗"_s, 14}, {u"电工"_s, 1}, {u"焊工"_s, 1}},
                             H{{u"后勤岗"_s, 5}, {u"司机"_s, 2}, {u"保安"_s, 2}, {u"行政岗"_s, 1}}};
    const QList<H> subjects = {
        H{{u"工商管理"_s, 9}, {u"行政管理"_s, 6}, {u"汉语言文学"_s, 3}},
        H{{u"人力资源管理"_s, 12}, {u"行政管理"_s, 9}, {u"法学"_s, 6}, {u"汉语言文学"_s, 6}},
        H{{u"会计学"_s, 15}, {u"财务管理"_s, 12}},
        H{{u"市场营销"_s, 15}, {u"国际经济与贸易"_s, 9}, {u"英语"_s, 6}},
        H{{u"计算机科学与技术"_s, 12}, {u"软件工程"_s, 12}, {u"电子信息工程"_s, 9}},
        H{{u"机械设计制造及其自动化"_s, 15}, {u"电气工程及其自动化"_s, 9}},
        H{{u"机械设计制造及其自动化"_s, 15}, {u"电气工程及其自动化"_s, 9}},
        H{{u"行政管理"_s, 6}, {u"土木工程"_s, 3}, {u"工商管理"_s, 3}}};
    for (int k = 0; k < posts.size(); ++k) {
        m_zwByKind << Chooser(dict("dm_zw"), posts.at(k));
        m_gwgzByKind << Chooser(dict("dm_gwgz"), trades.at(k));
        m_zymcByKind << Chooser(dict("dm_zymc"), subjects.at(k), 1);
    }
    m_surnames = Chooser(demo::surnames());

    Dataset ds(m_db);
    ds.setSql(u"select ZzlxID, Zzlxmc, Zzywqx from dm_Zzlx"_s);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    while (ds.next()) {
        const CertType t{ds.value(0).toInt(), ds.value(1).toString(), ds.value(2).toString()};
        m_certTypes.insert(t.name, t);
    }
    ds.setSql(u"select Lxmc, Lxsx from dm_Htlx"_s);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    while (ds.next()) {
        const ContractType t{ds.value(0).toString(), ds.value(1).toString()};
        m_contractTypes.insert(t.name, t);
    }
    ds.setSql(u"select Yanglao_G, Yanglao_S, Yiliao_G, Yiliao_S, Gjj_G, Gjj_S, Gongshang, Shiye, "
              u"Shengyu from dm_Bxxs"_s);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    // Only the first row of dm_Bxxs is read; when the table has no row, m_rates is not set here.
    if (ds.next()) {
        for (int i = 0; i < 9; ++i)
            m_rates[i] = ds.value(i).toDouble();
    }
    ds.close();
    return true;
}

// Returns whether codes from the file are used; prepare() ignores the result. Codes whose third
// and fourth or fifth and sixth characters are "00" are skipped, as are the names 市辖区 and 县.
bool Generator::loadRegions()
{
    const QString path =
        m_options.regionFile.isEmpty() ? ProgramFolder::regionCodeFile() : m_options.regionFile;
    std::shared_ptr<const RegionCodes> codes = RegionCodes::load(path);
    if (codes && codes->isLoaded()) {
        for (const TRegionCodeTransRec& e : codes->entries()) {
            const QString& code = e.code;
            // County-level codes only; the three regions without mainland ID numbers are out.
            if (code.mid(2, 2) == u"00"_s || code.mid(4, 2) == u"00"_s)
                continue;
            if (e.name == u"市辖区"_s || e.name == u"县"_s)
                continue;
            const QString province = code.left(2);
            if (province == u"71"_s || province == u"81"_s || province == u"82"_s)
                continue;
            m_allCodes << code;
            if (code.startsWith(u"3205"_s))
                m_homeCodes << code;
        }
        if (!m_allCodes.isEmpty())
            m_regions = codes;
    }
    // When the file yields no code, the built-in counties are used instead, and their names are
    // kept in m_builtInNames.
    if (m_allCodes.isEmpty()) {
        m_homeCodes.clear();
        for (const County& c : builtInCounties()) {
            m_allCodes << c.code;
            m_builtInNames.insert(c.code, c.name);
            if (c.code.startsWith(u"3205"_s))
                m_homeCodes << c.code;
        }
    }
    // When no code starts with 3205, any code can serve as a home code.
    if (m_homeCodes.isEmpty())
        m_homeCodes = m_allCodes;
    return m_regions != nullptr;
}

bool Generator::writeDepartments(QString* error)
{
    const auto maxId = m_db.scalar(u"select max(ID) from dm_bmxx"_s, {}, error);
    if (!maxId)
        return false;
    // New IDs continue after the highest existing one, so departments already present keep theirs.
    const int base = maxId->toInt(); // NULL, so 0, when there is no department yet

    RowInserter ins;
    if (!ins.prepare(m_db, u"dm_bmxx"_s, {u"ID"_s, u"PID"_s, u"Bmmc"_s}, error))
        return false;
    const int count = departmentCount(m_options.employees);
    const QList<DeptPlan>& plan = departmentPlan();
    for (int k = 0; k < count; ++k) {
        const DeptPlan& d = plan.at(k);
        Department dept;
        dept.id = base + k + 1;
        dept.name = d.name;
        dept.kind = d.kind;
        int parentId = 0;
        // The plan must list each parent before its children: m_departments[d.parent] has to exist
        // already. Top-level departments get PID 0.
        if (d.parent >= 0) {
            Department& parent = m_departments[d.parent];
            parent.hasChildren = true;
            parentId = parent.id;
            dept.level = parent.level + 1;
        }
        if (!ins.insert({dept.id, parentId, dept.name}, error))
            return false;
        m_departments << dept;
    }
    if (!ins.finish(error))
        return false;

    // Where people work: many on the shop floor and in sales, few in the offices; a department
    // with sub-departments keeps only its own small staff.
    QList<WeightedText> weights;
    for (int k = 0; k < m_departments.size(); ++k) {
        // Weights by DeptKind. A department with sub-departments keeps a third of its weight, at
        // least 1: 14 becomes 4, and 2 becomes 1. The chooser's values are department indices
        // written as text.
        static const int byKind[] = {2, 3, 3, 6, 6, 8, 14, 4};
        const Department& d = m_departments.at(k);
        int w = byKind[int(d.kind)];
        if (d.hasChildren)
            w = std::max(1, w / 3);
        weights.append({QString::number(k), w});
    }
    m_deptChooser = Chooser(weights);
    // value(1) yields a default Department with an empty name when there is no second department.
    m_hrDepartment = m_departments.value(1).name;
    return true;
}

bool Generator::ensureAttendanceItems(QString* error)
{
    static const QStringList defaults = {u"事假"_s, u"病假"_s, u"年休假"_s, u"加班"_s,
                                         u"迟到"_s, u"早退"_s, u"旷工"_s};
    const QString recordable = u"平时录入项目"_s;
    const auto count = m_db.scalar(u"select count(*) from kq_Kqxm"_s, {}, error);
    if (!count)
        return false;
    // The seven default items, numbered 1 to 7, are inserted only when kq_Kqxm is empty; existing
    // items are left as they are.
    if (count->toLongLong() == 0) {
        // Records name their item; a database without items gets the usual recordable ones.
        RowInserter ins;
        if (!ins.prepare(m_db, u"kq_Kqxm"_s, {u"Xmxh"_s, u"Kqxm"_s, u"Xmlx"_s}, error))
            return false;
        for (int i = 0; i < defaults.size(); ++i) {
            if (!ins.insert({i + 1, defaults.at(i), recordable}, error))
                return false;
        }
        if (!ins.finish(error))
            return false;
    }
    Dataset ds(m_db);
    ds.setSql(u"select Kqxm from kq_Kqxm where Xmlx=:_Xmlx order by Xmxh"_s);
    ds.bind(u"_Xmlx"_s, recordable);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    while (ds.next())
        m_kqItems << ds.value(0).toString();
    ds.close();
    // When the table holds items but none of the recordable type, the default names are used for
    // picking.
    if (m_kqItems.isEmpty())
        m_kqItems = defaults;
    // Items not in these weights, such as ones the office added, get weight 5.
    m_kqChooser = Chooser(m_kqItems,
                          {{u"加班"_s, 30},
                           {u"迟到"_s, 20},
                           {u"事假"_s, 15},
                           {u"年休假"_s, 10},
                           {u"病假"_s, 10},
                           {u"早退"_s, 5},
                           {u"旷工"_s, 2}},
                          5);
    return true;
}

bool Generator::prepareInserts(QString* error)
{
    const QStringList link = linkColumns();
    // The && chain stops at the first inserter that fails to prepare, leaving the later ones
    // unprepared; `error` holds that failure's text.
    return m_ygxx.prepare(m_db, u"rs_Ygxx"_s, masterColumns(), error) &&
           m_lzyg.prepare(m_db, u"rs_Lzyg"_s, masterColumns(), error) &&
           m_shgx.prepare(m_db, u"rs_Shgx"_s,
                          link + QStringList{u"Qsxm"_s, u"Qsgx"_s, u"QsCsrq"_s, u"Qszzmm"_s,
                                             u"Qsgzdw"_s, u"Qszw"_s, u"Qslxfs"_s, u"eNote"_s,
                                             u"LzFlag"_s},
                          error) &&
           m_gzjl.prepare(m_db, u"rs_Gzjl"_s,
                          link + QStringList{u"Dwmc"_s, u"Drzw"_s, u"Ksrq"_s, u"Jsrq"_s, u"Gznr"_s,
                                             u"Lzyy"_s, u"eNote"_s, u"LzFlag"_s},
                          error) &&
           m_xxjl.prepare(m_db, u"rs_Xxjl"_s,
                          link + QStringList{u"Xxmc"_s, u"Xxzy"_s, u"Ksrq"_s, u"Jsrq"_s, u"Drbg"_s,
                                             u"eNote"_s, u"LzFlag"_s},
                          error) &&
           m_zzxx.prepare(m_db, u"rs_Zzxx"_s,
                          link + QStringList{u"Zzmc"_s, u"Zzbh"_s, u"ZzlxID"_s, u"Zzlxmc"_s,
                                             u"Ywqx"_s, u"Qdrq"_s, u"Sxrq"_s, u"Dqrq"_s, u"Fzjg"_s,
                                             u"eNote"_s, u"LzFlag"_s},
                          error) &&
           m_htxx.prepare(m_db, u"rs_Htxx"_s,
                          link + QStringList{u"Htzt"_s, u"Htbh"_s, u"Htlx"_s, u"Htmc"_s, u"Ywqx"_s,
                                             u"Sfzz"_s, u"Qyrq"_s, u"Sysxrq"_s, u"Syqx"_s,
                                             u"Sydqrq"_s, u"Syqjbgz"_s, u"Sxrq"_s, u"Htqx"_s,
                                             u"Dqrq"_s, u"Zzhjbgz"_s, u"FileDir"_s, u"eNote"_s,
                                             u"LzFlag"_s},
                          error) &&
           m_bxxx.prepare(m_db, u"rs_Bxxx"_s,
                          link +
                              QStringList{u"Sbhm"_s,        u"Ksyf"_s,           u"Tjyf"_s,
                                          u"Jfjs"_s,        u"Yanglaobx_F"_s,    u"Yanglaobx_G"_s,
                                          u"Yanglaobx_S"_s, u"Yiliaobx_F"_s,     u"Yiliaobx_G"_s,
                                          u"Yiliaobx_S"_s,  u"Gongshangbx_F"_s,  u"Gongshangbx"_s,
                                          u"Shengyubx_F"_s, u"Shengyubx"_s,      u"Shiyebx_F"_s,
                                          u"Shiyebx"_s,     u"Yiliaojiuzhu_F"_s, u"Yiliaojiuzhu"_s,
                                          u"Gjjzh"_s,       u"Gjj_F"_s,          u"Gjj_G"_s,
                                          u"Gjj_S"_s,       u"eNote"_s,          u"LzFlag"_s},
                          error) &&
           m_kqjl.prepare(m_db, u"kq_Kqjl"_s,
                          link + QStringList{u"Kqxm"_s, u"Xmsz"_s, u"Ksrq"_s, u"Jsrq"_s, u"Kqrq"_s,
                                             u"Ssyf"_s, u"eNote"_s},
                          error) &&
           m_lzxx.prepare(m_db, u"rs_Lzxx"_s,
                          link + QStringList{u"Lzlx"_s, u"Lzrq"_s, u"Lzyy"_s, u"eNote"_s, u"Pzr"_s,
                                             u"Pzbm"_s, u"JcHT"_s, u"TjBX"_s, u"LzFlag"_s},
                          error);
}

bool Generator::advanceNumberRule(QString* error)
{
    // Without a rule row there is nothing to advance.
    if (!m_hasNumberRule)
        return true;
    // An automatic rule switched on later goes on after the demo numbers.
    return m_db.exec(
        u"update rs_AutoID set bh_xh=:_xh, bh_len=:_len"_s,
        {{u"_xh"_s, m_firstSequence + m_options.employees}, {u"_len"_s, m_numberLength}}, error);
}

} // namespace demo

DemoResult generateDemoData(Database& db, const DemoOptions& options, const Progress& progress)
{
    // A fresh Generator per call, so no state carries over from an earlier run.
    demo::Generator generator(db, options);
    return generator.run(progress);
}

} // namespace hrm
