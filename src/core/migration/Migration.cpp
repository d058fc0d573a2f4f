/*
 * Copies the tables of an old source database into a newly created database of this program.
 * migrateTo() creates the database at a location of its own (a side-named file for file
 * databases), runs migrate() in a single transaction and gives the file its real name only on
 * success, discarding what it built otherwise. Copier::run() creates the schema, copies each
 * source table that the schema knows through convertValue() and a bulk insert, builds the indexes
 * it dropped, fills employee-link columns the old tables lacked, moves the numbering rule forward
 * and lists unusable formulas. MigrationReport gathers what was copied, left out and adjusted, and
 * lines() turns it into text.
 */
#include "core/migration/Migration.h"

#include "core/admin/FileSwap.h"
#include "core/attendance/AttendanceFormula.h"
#include "core/attendance/AttendanceMonth.h"
#include "core/db/BulkInsert.h"
#include "core/db/Database.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/Dataset.h"
#include "core/db/Engine.h"
#include "core/db/EngineError.h"
#include "core/db/SchemaSetup.h"
#include "core/platform/Leftovers.h"
#include "core/platform/PrivateFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace hrm::migration {

using namespace Qt::Literals::StringLiterals;

namespace {

// The employee-link copies and the master column each is copied from.
const QList<std::pair<QString, QString>>& linkCopies()
{
    // Each pair is (column of a linked table, column of the master tables rs_Ygxx and rs_Lzyg it
    // is filled from); fillLinks() reads it both ways, e.g. a missing Ygzw is taken from the
    // master's Zw.
    static const QList<std::pair<QString, QString>> copies = {
        {u"Ygxm"_s, u"Ygxm"_s}, {u"Ygxb"_s, u"Ygxb"_s}, {u"BmID"_s, u"BmID"_s},
        {u"Bmmc"_s, u"Bmmc"_s}, {u"Ygzw"_s, u"Zw"_s},   {u"Zgzt"_s, u"Zgzt"_s},
        {u"Sfzh"_s, u"Sfzh"_s}, {u"Ygxl"_s, u"Xl"_s}};
    return copies;
}

// A super user's stored password that no password matches: used only when the old file has
// no operator "sa", so that nobody logs in as one the office never had.
const QString lockedPassword = u"!"_s;

// Shows a value in a refusal message: binary data as its byte count, anything else quoted and cut
// to 40 characters plus an ellipsis.
QString showValue(const QVariant& v)
{
    if (v.typeId() == QMetaType::QByteArray)
        return u"%1 字节的二进制数据"_s.arg(v.toByteArray().size());
    QString s = v.toString();
    if (s.size() > 40)
        s = s.left(40) + u'…';
    return u"“%1”"_s.arg(s);
}

QString dateText(const QDateTime& dt)
{
    // A value at midnight is shown as a date alone, e.g. 2020-01-05 00:00 gives "2020-01-05"; any
    // other time keeps its seconds.
    return dt.time() == QTime(0, 0) ? dt.date().toString(u"yyyy-MM-dd"_s)
                                    : dt.toString(u"yyyy-MM-dd HH:mm:ss"_s);
}

bool isNumber(const QVariant& v)
{
    // Only integer and floating metatypes count; Bool and strings are not numbers here, so every
    // caller handles them in branches of their own.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QVariant parseDate(const QString& text)
{
    // Formats are tried in order, each first as a date and time and then as a date alone;
    // single-digit parts are accepted, e.g. "2020/1/5". A null QVariant comes back when none
    // matches, which toDateTime() turns into an invalid value.
    static const QStringList formats = {
        u"yyyy-M-d"_s,       u"yyyy/M/d"_s,       u"yyyy.M.d"_s,     u"yyyy-M-d H:m:s"_s,
        u"yyyy/M/d H:m:s"_s, u"yyyy-M-dTH:m:s"_s, u"yyyy-M-d H:m"_s, u"yyyy/M/d H:m"_s};
    for (const QString& f : formats) {
        const QDateTime dt = QDateTime::fromString(text, f);
        if (dt.isValid())
            return dt;
        const QDate d = QDate::fromString(text, f);
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    return {};
}

} // namespace

// Returns true with an empty out for an invalid or null input and for input that means "empty" in
// the target type; false sets why to the shown value and the reason, and out stays empty.
bool convertValue(const QVariant& value, ColumnType to, QVariant* out, QString* why)
{
    *out = QVariant();
    if (!value.isValid() || value.isNull())
        return true;
    const int type = value.typeId();
    const bool text = type == QMetaType::QString;
    const QString trimmed = text ? value.toString().trimmed() : QString();
    // Lets each case end with "return refuse(...)": the message is written to why and false is
    // returned.
    auto refuse = [&](const QString& what) {
        *why = u"%1 %2"_s.arg(showValue(value), what);
        return false;
    };
    // Binary data goes only into a binary column, whatever the target.
    if (type == QMetaType::QByteArray && to != ColumnType::Binary)
        return refuse(u"不能放入文字、数值或日期列"_s);

    switch (to) {
    case ColumnType::Text:
    case ColumnType::LongText:
        // A number stays the number it was, written without a needless fraction.
        if (type == QMetaType::Double || type == QMetaType::Float)
            *out = QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
        else if (type == QMetaType::QDateTime)
            *out = dateText(value.toDateTime());
        else if (type == QMetaType::QDate)
            *out = value.toDate().toString(u"yyyy-MM-dd"_s);
        else if (type == QMetaType::Bool)
            *out = value.toBool() ? u"-1"_s : u"0"_s;
        else
            *out = value.toString();
        return true;
    // Text must be a whole integer ("12" gives 12, "12.5" is refused), and blank text is empty. A
    // double must be finite, whole and at most 9e15, below the 2^53 past which doubles skip
    // integers: 3.0 gives 3, 3.5 is refused.
    case ColumnType::Integer: {
        if (text) {
            if (trimmed.isEmpty())
                return true;
            bool ok = false;
            const qint64 n = trimmed.toLongLong(&ok);
            if (!ok)
                return refuse(u"不是整数"_s);
            *out = n;
            return true;
        }
        if (type == QMetaType::Bool) {
            *out = qint64(value.toBool() ? 1 : 0);
            return true;
        }
        if (!isNumber(value))
            return refuse(u"不是整数"_s);
        const double d = value.toDouble();
        if (type == QMetaType::Double || type == QMetaType::Float) {
            if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > 9.0e15)
                return refuse(u"不是整数"_s);
            *out = qint64(d);
        } else {
            *out = value.toLongLong();
        }
        return true;
    }
    // Blank text is empty; text or numbers that are not finite are refused, and true and false
    // become 1.0 and 0.0.
    case ColumnType::Float: {
        if (text) {
            if (trimmed.isEmpty())
                return true;
            bool ok = false;
            const double d = trimmed.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                return refuse(u"不是数值"_s);
            *out = d;
            return true;
        }
        if (type == QMetaType::Bool) {
            *out = value.toBool() ? 1.0 : 0.0;
            return true;
        }
        if (!isNumber(value) || !std::isfinite(value.toDouble()))
            return refuse(u"不是数值"_s);
        *out = value.toDouble();
        return true;
    }
    // Accepts only date or date-time values and text; text in none of parseDate()'s formats is
    // refused. The result keeps only the date for a Date column.
    case ColumnType::Date:
    case ColumnType::DateTime: {
        QDateTime dt;
        if (type == QMetaType::QDateTime) {
            dt = value.toDateTime();
        } else if (type == QMetaType::QDate) {
            dt = QDateTime(value.toDate(), QTime(0, 0));
        } else if (text) {
            // The date edit's empty text is an empty date.
            if (trimmed.isEmpty() || trimmed == u"0000-00-00")
                return true;
            dt = parseDate(trimmed).toDateTime();
            if (!dt.isValid())
                return refuse(u"不是日期（应为 yyyy-mm-dd）"_s);
        } else {
            return refuse(u"不是日期"_s);
        }
        // Day zero of the old engine is what its date edits stored for an empty date.
        if (!dt.isValid() || dt == QDateTime(QDate(1899, 12, 30), QTime(0, 0)))
            return true;
        if (to == ColumnType::Date)
            *out = dt.date();
        else
            *out = dt;
        return true;
    }
    // Numbers follow the old engine's convention; text is matched case-insensitively after
    // trimming, so "YES" is true and blank text is false. Any other text is refused.
    case ColumnType::Boolean: {
        if (type == QMetaType::Bool) {
            *out = value.toBool();
            return true;
        }
        if (isNumber(value)) {
            // The old engine stores true as -1; any number but 0 is true.
            *out = value.toDouble() != 0.0;
            return true;
        }
        if (text) {
            static const QStringList yes = {u"-1"_s, u"1"_s, u"true"_s, u"yes"_s, u"是"_s};
            static const QStringList no = {u""_s, u"0"_s, u"false"_s, u"no"_s, u"否"_s};
            if (yes.contains(trimmed, Qt::CaseInsensitive)) {
                *out = true;
                return true;
            }
            if (no.contains(trimmed, Qt::CaseInsensitive)) {
                *out = false;
                return true;
            }
        }
        return refuse(u"不是“是”或“否”"_s);
    }
    // Only byte arrays are accepted, and they pass through unchanged.
    case ColumnType::Binary:
        if (type != QMetaType::QByteArray)
            return refuse(u"不是二进制数据"_s);
        *out = value;
        return true;
    }
    // Reached only for a target type that no case above handles; the value is left empty.
    return true;
}

// One line per copied table with its row count, followed by its unplaced and missing columns; then
// the unplaced old tables, the total, the refused formulas with their reasons, and last the notes
// in the order they were added.
QStringList MigrationReport::lines() const
{
    QStringList l;
    for (const TableCopy& t : tables) {
        l << u"%1\t%2 行"_s.arg(t.table).arg(t.rows);
        if (!t.unplacedColumns.isEmpty())
            l << u"  旧表 %1 中未复制的列：%2"_s.arg(t.sourceTable,
                                                     t.unplacedColumns.join(u", "_s));
        if (!t.missingColumns.isEmpty())
            l << u"  旧表缺少的列（取默认值）：%1"_s.arg(t.missingColumns.join(u", "_s));
    }
    if (!unplacedTables.isEmpty())
        l << u"未复制的旧表：%1"_s.arg(unplacedTables.join(u", "_s));
    l << u"共复制 %1 行"_s.arg(rows);
    if (!refusedFormulas.isEmpty()) {
        l << u"以下 %1 个自动计算项目的计算公式不能使用，计算考勤数据前请在【考勤项目】中改正："_s
                 .arg(refusedFormulas.size());
        for (const RefusedFormula& f : refusedFormulas)
            l << u"  【%1】%2：%3"_s.arg(f.item, f.formula, f.reason);
    }
    l << notes;
    return l;
}

namespace {

// Holds references to the source, database, report and progress callback, so all of them must
// outlive run(). Everything it does goes through m_db inside the transaction that migrate()
// opened.
class Copier
{
public:
    Copier(Source& source, Database& db, MigrationReport& report, const Progress& progress)
        : m_source(source), m_db(db), m_report(report), m_progress(progress)
    {}

    bool run(QString* error);

private:
    bool copyTable(const SourceTable& from, const TableDef& to, QString* error);
    bool fillLinks(const TableDef& t, const TableCopy& copy, QString* error);
    bool continueNumberRule(QString* error);
    bool checkFormulas(QString* error);
    // Runs a statement through Database::exec with named parameters, writing the failure into
    // error.
    bool exec(const QString& jetSql, QString* error, const QVariantMap& params = {})
    {
        return m_db.exec(jetSql, params, error);
    }

    Source& m_source;
    Database& m_db;
    MigrationReport& m_report;
    const Progress& m_progress;
    // Rows inserted so far over all tables, against m_total, the sum of the source tables' row
    // counts (negative counts add nothing).
    qint64 m_done = 0;
    qint64 m_total = 0;
    // Set when a copied xt_Czry row has the login "sa"; run() adds a note when no row did.
    bool m_hasSa = false;
    QList<const TableDef*> m_unindexed; // rows copied in, indexes not built yet
};

// Where a bulk insert stopped, in the old table's rows.
QString refusedRow(const QString& table, const BulkInsert& insert, const QString& why)
{
    // failedRow() is zero-based and negative when no row can be named, e.g. 4 is reported as row
    // 5; a negative value gives a message naming only the table.
    if (insert.failedRow() < 0)
        return u"表 %1：%2"_s.arg(table, why);
    return u"表 %1 第 %2 行：%3"_s.arg(table).arg(insert.failedRow() + 1).arg(why);
}

// Order matters: the schema, with the locked sa password, exists before any copy; indexes are
// built only after every table is in; link columns are filled after that, then the number rule and
// formulas are handled, and upgradeSchema() runs last. Tables the schema does not know, and its
// version table, are only reported as unplaced.
bool Copier::run(QString* error)
{
    const QList<SourceTable> tables = m_source.tables();
    for (const SourceTable& t : tables)
        m_total += std::max<qint64>(t.rowCount, 0);

    if (!createDatabaseSchema(m_db, lockedPassword, error))
        return false;
    for (const SourceTable& t : tables) {
        const TableDef* ours = schema::findTable(t.name);
        if (!ours || ours->name.compare(schemaVersionTable(), Qt::CaseInsensitive) == 0) {
            m_report.unplacedTables << t.name;
            continue;
        }
        if (!copyTable(t, *ours, error))
            return false;
    }
    for (const TableDef* t : std::as_const(m_unindexed)) {
        if (!createIndexes(m_db, *t, error))
            return false;
    }
    for (TableCopy& c : m_report.tables) {
        // c.table is the schema table's own name, set in copyTable(), so the lookup finds it.
        if (!fillLinks(*schema::findTable(c.table), c, error))
            return false;
    }
    if (!continueNumberRule(error) || !checkFormulas(error))
        return false;
    if (!m_hasSa)
        m_report.notes << u"旧数据库中没有超级用户 sa：新数据库的 sa 不能登录，"
                          u"请用其他操作员登录后处理。"_s;
    // Grid settings of windows the old program did not have, and old digests wrapped.
    return upgradeSchema(m_db, error);
}

// Source columns are matched to schema columns without regard to case; a second source column of
// the same name is reported unplaced. The key, when not a declared column, is still copied as an
// integer. Columns the schema has and the source lacks are reported missing, the key too unless it
// is RowKey.
bool Copier::copyTable(const SourceTable& from, const TableDef& to, QString* error)
{
    TableCopy copy{to.name, from.name, 0, {}, {}};
    // Target column for each source column; -1 for none. The table's own key (HtID, ...) is
    // copied when the old table has it, so that the rows pointing at it still do.
    QStringList targetNames;
    QList<ColumnType> targetTypes;
    QList<int> sourceIndex;
    QSet<QString> covered;
    for (int i = 0; i < from.columns.size(); ++i) {
        const QString& name = from.columns.at(i).name;
        const ColumnDef* col = to.column(name);
        if (covered.contains(name.toLower())) {
            copy.unplacedColumns << name;
            continue;
        }
        if (col) {
            targetNames << col->name;
            targetTypes << col->type;
        } else if (name.compare(to.key, Qt::CaseInsensitive) == 0) {
            targetNames << to.key;
            targetTypes << ColumnType::Integer;
        } else {
            copy.unplacedColumns << name;
            continue;
        }
        covered.insert(name.toLower());
        sourceIndex << i;
    }
    for (const ColumnDef& c : to.columns) {
        if (!covered.contains(c.name.toLower()))
            copy.missingColumns << c.name;
    }
    if (to.key != u"RowKey" && !covered.contains(to.key.toLower()))
        copy.missingColumns << to.key;

    // The old file's rows replace the ones a new database starts with (dictionaries, grid
    // settings, the number rule, the operators).
    if (!exec(u"delete from "_s + to.name, error))
        return false;
    // With nothing to copy the table is still emptied and reported with 0 rows.
    if (targetNames.isEmpty()) {
        m_report.tables << copy;
        return true;
    }
    // The table's indexes are built over all its rows once every table is in (run()).
    if (!m_unindexed.contains(&to)) {
        if (!dropIndexes(m_db, to, error))
            return false;
        m_unindexed << &to;
    }
    const std::unique_ptr<BulkInsert> insert = BulkInsert::open(m_db, to.name, targetNames, error);
    if (!insert)
        return false;
    // One buffer for all rows; every slot is overwritten for each row before add().
    QVariantList converted(targetNames.size());
    const bool operators = to.name == u"xt_Czry";
    // An index into targetNames, which runs parallel to sourceIndex, so
    // sourceIndex.at(loginColumn) finds the source column of LoginID.
    const int loginColumn = targetNames.indexOf(u"LoginID"_s);
    qint64 row = 0;
    QString failure;
    bool cancelled = false;
    // Returning false stops the reading; failure and cancelled record why, and they are checked
    // once readRows() has returned.
    const bool read = m_source.readRows(
        from.name,
        [&](const QVariantList& values) {
            ++row;
            for (qsizetype i = 0; i < sourceIndex.size(); ++i) {
                QVariant v;
                QString why;
                // values.value() gives an invalid QVariant for a row shorter than its columns,
                // which converts to an empty value.
                if (!convertValue(values.value(sourceIndex.at(i)), targetTypes.at(i), &v, &why)) {
                    failure = u"表 %1 第 %2 行，列 %3：%4"_s.arg(from.name).arg(row).arg(
                        from.columns.at(sourceIndex.at(i)).name, why);
                    return false;
                }
                // A row written without a department is under the root.
                if (v.isNull() && targetNames.at(i) == u"BmID")
                    v = qint64(0);
                // Booleans are never empty here.
                if (v.isNull() && targetTypes.at(i) == ColumnType::Boolean)
                    v = false;
                converted[i] = v;
            }
            // The raw source login is compared after trimming and with case, so only "sa" itself
            // counts.
            if (operators && loginColumn >= 0 &&
                values.value(sourceIndex.at(loginColumn)).toString().trimmed() == u"sa")
                m_hasSa = true;
            QString why;
            if (!insert->add(converted, &why)) {
                failure = refusedRow(from.name, *insert, why);
                return false;
            }
            ++m_done;
            // The callback is asked every 256 rows, e.g. at 256, 512 and 768 for 1000 rows, plus
            // once at the end of each table; a false answer cancels the copy.
            if (m_progress && (m_done % 256 == 0) && !m_progress(m_done, m_total)) {
                cancelled = true;
                return false;
            }
            return true;
        },
        error);
    // A reading error comes first, then cancellation, then a conversion or insert failure;
    // finish() runs only after all of them, and it can still refuse a row.
    if (!read)
        return false;
    if (cancelled) {
        *error = u"已取消"_s;
        return false;
    }
    if (!failure.isEmpty()) {
        *error = failure;
        return false;
    }
    if (QString why; !insert->finish(&why)) {
        *error = refusedRow(from.name, *insert, why);
        return false;
    }
    // Rows written with their own keys: new rows are numbered after the highest.
    if (!m_db.engine().continueKeys(m_db, to, error))
        return false;
    // Every row counted here was inserted, since any refusal returned above.
    copy.rows = row;
    m_report.rows += row;
    m_report.tables << copy;
    if (m_progress)
        m_progress(m_done, m_total);
    return true;
}

// Employee-link copies and has-left flags that an old table lacks are taken from the master
// rows of the serving employees and of those who have left.
bool Copier::fillLinks(const TableDef& t, const TableCopy& copy, QString* error)
{
    // Master tables, tables without Yggh and tables with no copied rows are skipped, and only
    // columns the table has but the old table lacked are filled.
    if (t.name == u"rs_Ygxx" || t.name == u"rs_Lzyg" || !t.hasColumn(u"Yggh") || copy.rows == 0)
        return true;
    QStringList sets;
    for (const auto& [column, master] : linkCopies()) {
        if (t.hasColumn(column) && copy.missingColumns.contains(column))
            sets << column;
    }
    // rs_Ygxx is done first and rs_Lzyg second; each update touches only rows whose Yggh is in
    // that master, so a number in both ends with rs_Lzyg's value. For column Ygzw of table T:
    // update T set Ygzw = (select m.Zw from rs_Ygxx m where m.Yggh = T.Yggh) where Yggh in (select
    // Yggh from rs_Ygxx).
    for (const QString& masterTable : {u"rs_Ygxx"_s, u"rs_Lzyg"_s}) {
        for (const QString& column : std::as_const(sets)) {
            QString master;
            for (const auto& [c, m] : linkCopies()) {
                if (c == column)
                    master = m;
            }
            const QString sql =
                u"update %1 set %2 = (select m.%3 from %4 m where m.Yggh = %1.Yggh) "
                u"where Yggh in (select Yggh from %4)"_s.arg(t.name, column, master, masterTable);
            if (!exec(sql, error))
                return false;
        }
    }
    // Only employees found in rs_Lzyg are flagged; the other rows keep the value they were
    // inserted with.
    if (t.hasColumn(u"LzFlag") && copy.missingColumns.contains(u"LzFlag"_s)) {
        if (!exec(u"update %1 set LzFlag = True where Yggh in (select Yggh from rs_Lzyg)"_s.arg(
                      t.name),
                  error))
            return false;
    }
    return true;
}

// Automatic numbering goes on after the highest number of the copied employees, even when
// the old rule's counter was behind them.
bool Copier::continueNumberRule(QString* error)
{
    QSqlQuery q(m_db.connection());
    if (!q.exec(u"select id, bh_xh, bh_qz from rs_AutoID"_s)) {
        *error = engineErrorText(q.lastError());
        return false;
    }
    // No rule row, or one with id 0, leaves numbering as it is.
    if (!q.next() || q.value(0).toInt() == 0)
        return true;
    const qint64 next = q.value(1).toLongLong();
    const QString prefix = q.value(2).toString();
    // Releases the rule query's result before the same query object runs the employee selects.
    q.finish();
    // Matches an optional "L", eight digits and "_", then the rule's prefix, then at most 15
    // digits, which fit in a qint64. With prefix "YG" and a counter of 100, "YG0150" gives 150 and
    // "L12345678_YG0200" gives 200, so the counter becomes 201 and a note says so.
    const QRegularExpression number(u"^(?:L\\d{8}_)?"_s + QRegularExpression::escape(prefix) +
                                    u"(\\d{1,15})$"_s);
    qint64 highest = -1;
    for (const QString& table : {u"rs_Ygxx"_s, u"rs_Lzyg"_s}) {
        if (!q.exec(u"select Yggh from "_s + table)) {
            *error = engineErrorText(q.lastError());
            return false;
        }
        while (q.next()) {
            const QRegularExpressionMatch m = number.match(q.value(0).toString());
            if (m.hasMatch())
                highest = std::max(highest, m.captured(1).toLongLong());
        }
    }
    if (highest < next)
        return true;
    m_report.notes << u"员工工号规则的顺序号从 %1 调整为 %2（已有员工用到了 %3）"_s.arg(next)
                          .arg(highest + 1)
                          .arg(highest);
    return exec(u"update rs_AutoID set bh_xh = :_xh"_s, error, {{u"_xh"_s, highest + 1}});
}

// The old engine evaluated whatever the formula said; ours accepts its numeric language only.
// What the calculation would refuse is listed now, not found when a month is calculated.
bool Copier::checkFormulas(QString* error)
{
    // Calculated items are read in item order (Xmxh, then RowKey), which is the order of the
    // report; each formula is parsed in the database's dialect. A refused formula is only
    // reported, so this fails only when the query does.
    Dataset ds(m_db);
    ds.setSql(u"select Kqxm, Gs from kq_Kqxm where Xmlx=:_Xmlx order by Xmxh, RowKey"_s);
    ds.bind(u"_Xmlx"_s, QString::fromUtf8(CalculatedItemType));
    if (!ds.open()) {
        *error = ds.lastError();
        return false;
    }
    while (ds.next()) {
        const QString formula = ds.value(1).toString();
        const ColumnFormula f = parseColumnFormula(formula, m_db.dialect());
        if (!f.ok)
            m_report.refusedFormulas << RefusedFormula{ds.value(0).toString(), formula, f.reason};
    }
    return true;
}

} // namespace

// The report is reset first, so it holds nothing from an earlier run; without one a local report
// is used. The whole copy runs in one transaction that is committed only when run() succeeds, and
// statistics are gathered after the commit.
bool migrate(Source& source, Database& db, MigrationReport* report, QString* error,
             const Progress& progress)
{
    MigrationReport local;
    MigrationReport& r = report ? *report : local;
    r = MigrationReport();
    Transaction transaction(db);
    if (!transaction.started()) {
        *error = transaction.error();
        return false;
    }
    Copier copier(source, db, r, progress);
    if (!copier.run(error) || !transaction.commit(error))
        return false;
    db.gatherStatistics();
    return true;
}

// needsPassword is false unless creating the database fails and the database reports that it needs
// one. A file target must not exist yet; its folder is made private and cleared of leftovers
// before the file is built under its building name. A server database is built in place.
bool migrateTo(Source& source, const DatabaseLocation& where, MigrationReport* report,
               QString* error, const Progress& progress, bool* needsPassword)
{
    if (needsPassword)
        *needsPassword = false;
    if (!where.isValid()) {
        *error = where.error();
        return false;
    }
    // A file is built under a name of its own and takes its name only when whole: a run killed
    // half-way leaves no database that the program would take for made (the start-up clears
    // the ".part" file away as it does a killed backup's).
    DatabaseLocation building = where;
    if (!where.isServer()) {
        const QString target = where.filePath();
        if (QFileInfo::exists(target)) {
            *error = u"数据库文件已存在：%1"_s.arg(target);
            return false;
        }
        const QString folder = QFileInfo(target).absolutePath();
        if (!makePrivateFolder(folder, error))
            return false;
        removeLeftovers(folder); // of a migration killed earlier
        building = DatabaseLocation::file(fileswap::buildingName(target, u"migrate"_s));
    }
    const Engine& engine = Engine::of(where);
    bool ok = false;
    {
        // create() refuses a server database that holds tables already.
        Database db(u"migration"_s);
        // The Database is scoped so that it is closed before the built file is renamed or
        // discarded.
        if (!db.create(building, error)) {
            if (needsPassword)
                *needsPassword = db.needsPassword();
            return false;
        }
        ok = migrate(source, db, report, error, progress);
        db.close();
    }
    if (ok && !where.isServer())
        ok = fileswap::renameNew(building.filePath(), where.filePath(), error);
    // On any failure after creation, including a failed rename, what was built is discarded.
    if (!ok)
        engine.discardCreated(building);
    return ok;
}

// A migration to a file database at path, leaving needsPassword out.
bool migrateToFile(Source& source, const QString& path, MigrationReport* report, QString* error,
                   const Progress& progress)
{
    return migrateTo(source, DatabaseLocation::file(path), report, error, progress);
}

} // namespace hrm::migration
