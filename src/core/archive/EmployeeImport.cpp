#include "core/archive/EmployeeImport.h"
#include "core/db/EngineError.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/JetSql.h"

#include <QDateTime>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int progressStep = 256;

bool allDigits(QStringView s)
{
    return !s.isEmpty() &&
           std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// yyyy-m-d, yyyy/m/d, yyyy.m.d, yyyymmdd, yyyy年m月d日, optionally followed by a time of day.
QDate parseDateText(QStringView text)
{
    const qsizetype cut = text.indexOf(u' ') >= 0 ? text.indexOf(u' ') : text.indexOf(u'T');
    if (cut > 0) {
        const QStringView rest = text.mid(cut + 1).trimmed();
        for (QChar c : rest) {
            if (!(c.isDigit() || c == u':' || c == u'.'))
                return {};
        }
        text = text.left(cut);
    }
    if (text.size() == 8 && allDigits(text))
        return QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());

    QString s = text.toString();
    if (s.contains(u'年')) {
        if (!s.endsWith(u'日'))
            return {};
        s.chop(1);
        s.replace(u'年', u'-').replace(u'月', u'-');
    }
    if (s.size() < 8 || s.size() > 10 || !allDigits(QStringView(s).left(4)))
        return {};
    const QChar sep = s.at(4);
    if (sep != u'-' && sep != u'/' && sep != u'.')
        return {};
    const QList<QStringView> parts = QStringView(s).split(sep);
    if (parts.size() != 3 || parts.at(1).size() > 2 || parts.at(2).size() > 2 ||
        !allDigits(parts.at(1)) || !allDigits(parts.at(2)))
        return {};
    return QDate(parts.at(0).toInt(), parts.at(1).toInt(), parts.at(2).toInt());
}

bool integral(double v, qlonglong* out)
{
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) > 9.0e15)
        return false;
    *out = qlonglong(v);
    return true;
}

QVariant noValue()
{
    return QVariant(QMetaType(QMetaType::QString));
}

} // namespace

bool importValue(const SheetCell& cell, ColumnType type, QVariant* value, QString* problem)
{
    using Kind = SheetCell::Kind;
    const auto refuse = [problem](const QString& what) {
        if (problem)
            *problem = what;
        return false;
    };
    if (type == ColumnType::Text || type == ColumnType::LongText) {
        const QString text = cell.displayText();
        *value = text.isNull() ? u""_s : text; // an empty cell is an empty text
        return true;
    }
    const QString text = cell.kind == Kind::Text ? cell.text.trimmed() : QString();
    if (cell.isEmpty() || (cell.kind == Kind::Text && text.isEmpty())) {
        *value = type == ColumnType::Boolean ? QVariant(false) : noValue();
        return true;
    }
    switch (type) {
    case ColumnType::Date:
    case ColumnType::DateTime: {
        QDate date;
        QTime time;
        if (cell.kind == Kind::Date || cell.kind == Kind::DateTime) {
            date = cell.date;
            time = cell.time;
        } else if (cell.kind == Kind::Text) {
            if (text == u"0000-00-00") { // the date edit's empty date
                *value = noValue();
                return true;
            }
            date = parseDateText(text);
            if (date.isValid() && type == ColumnType::DateTime) {
                const QDateTime dt = QDateTime::fromString(text, Qt::ISODate);
                if (dt.isValid())
                    time = dt.time();
            }
        } else if (cell.kind == Kind::Number) {
            // A date typed as the number 19790712 in a cell of general format.
            qlonglong n = 0;
            if (integral(cell.number, &n) && n >= 10000101 && n <= 99991231)
                date = QDate(int(n / 10000), int(n / 100 % 100), int(n % 100));
        }
        if (!date.isValid())
            return refuse(u"不是有效的日期（应为 yyyy-mm-dd）"_s);
        if (type == ColumnType::Date)
            *value = date;
        else
            *value = QDateTime(date, time.isValid() ? time : QTime(0, 0));
        return true;
    }
    case ColumnType::Integer: {
        qlonglong n = 0;
        bool ok = false;
        if (cell.kind == Kind::Number || cell.kind == Kind::Boolean) {
            ok = integral(cell.number, &n);
        } else if (cell.kind == Kind::Text) {
            n = text.toLongLong(&ok);
            if (!ok) {
                const double d = text.toDouble(&ok);
                ok = ok && integral(d, &n);
            }
        }
        if (!ok)
            return refuse(u"不是整数"_s);
        *value = n;
        return true;
    }
    case ColumnType::Float: {
        double d = cell.number;
        bool ok = cell.kind == Kind::Number || cell.kind == Kind::Boolean;
        if (cell.kind == Kind::Text)
            d = text.toDouble(&ok);
        if (!ok || !std::isfinite(d))
            return refuse(u"不是数值"_s);
        *value = d;
        return true;
    }
    case ColumnType::Boolean: {
        if (cell.kind == Kind::Number || cell.kind == Kind::Boolean) {
            *value = cell.number != 0;
            return true;
        }
        static const QStringList yes{u"是"_s, u"1"_s, u"true"_s, u"yes"_s, u"y"_s, u"√"_s};
        static const QStringList no{u"否"_s, u"0"_s, u"false"_s, u"no"_s, u"n"_s};
        if (cell.kind == Kind::Text && yes.contains(text, Qt::CaseInsensitive)) {
            *value = true;
            return true;
        }
        if (cell.kind == Kind::Text && no.contains(text, Qt::CaseInsensitive)) {
            *value = false;
            return true;
        }
        return refuse(u"不是“是”或“否”"_s);
    }
    default:
        return refuse(u"不能从电子表格导入"_s);
    }
}

EmployeeImport::EmployeeImport(Database& db, const QString& table) : m_db(db), m_table(table) {}

bool EmployeeImport::loadMapping(QString* error)
{
    const auto failWith = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    // Until a mapping has been read in full and passed every check, nothing can run.
    m_def = nullptr;
    m_targets.clear();
    m_assignment.clear();
    const TableDef* def = schema::findTable(m_table);
    if (!def)
        return failWith(u"未知的数据表：%1"_s.arg(m_table));

    Dataset ds(m_db);
    ds.setSql(u"select * from xt_Sjdr where bgID=:_bgID"_s);
    ds.bind(u"_bgID"_s, m_table);
    if (!ds.open())
        return failWith(ds.lastError());
    QList<ImportTarget> targets;
    QSet<QString> seen;
    while (ds.next()) {
        const QString field = ds.value(u"ColField"_s).toString().trimmed();
        const QString caption = ds.value(u"ColName"_s).toString();
        // The mapping table is data like any other: a column it names must be a real column of
        // the table before its name may stand in a statement.
        const ColumnDef* col = def->column(field);
        if (!col)
            return failWith(u"导入设置（xt_Sjdr）中的字段“%1”（%2）不是数据表 %3 的字段，"
                            "请改正导入设置"_s.arg(field, caption, def->name));
        if (col->type == ColumnType::Binary)
            return failWith(
                u"导入设置（xt_Sjdr）中的字段“%1”（%2）是图片，不能从电子表格导入"_s.arg(field,
                                                                                         caption));
        if (seen.contains(col->name.toLower()))
            return failWith(u"导入设置（xt_Sjdr）中字段“%1”出现了两次"_s.arg(col->name));
        seen.insert(col->name.toLower());
        targets.append({ds.value(u"Xh"_s).toString(), col->name, caption});
    }
    if (targets.size() > maxSheetColumns)
        return failWith(u"导入设置（xt_Sjdr）有%1个字段，最多支持%2个"_s.arg(targets.size())
                            .arg(maxSheetColumns));
    m_def = def;
    m_targets = targets;
    m_assignment = QStringList(QList<QString>(m_targets.size()));
    if (!m_sheet.headers.isEmpty())
        assignByCaption();
    return true;
}

int EmployeeImport::targetIndex(const QString& fieldOrCaption) const
{
    for (int i = 0; i < m_targets.size(); ++i) {
        if (m_targets.at(i).field.compare(fieldOrCaption, Qt::CaseInsensitive) == 0)
            return i;
    }
    for (int i = 0; i < m_targets.size(); ++i) {
        if (m_targets.at(i).caption.compare(fieldOrCaption, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool EmployeeImport::openFile(const QString& fileName, QString* error)
{
    Sheet sheet;
    if (!readSpreadsheetLayout(fileName, &sheet, error))
        return false;
    m_sheet = std::move(sheet);
    m_fileName = fileName;
    assignByCaption();
    return true;
}

void EmployeeImport::setSheet(Sheet sheet)
{
    m_sheet = std::move(sheet);
    m_sheet.rowCount = int(m_sheet.rows.size());
    m_fileName.clear();
    assignByCaption();
}

void EmployeeImport::assign(int targetIndex, const QString& header)
{
    if (targetIndex >= 0 && targetIndex < m_assignment.size())
        m_assignment[targetIndex] = header;
}

void EmployeeImport::clearAssignment()
{
    m_assignment = QStringList(QList<QString>(m_targets.size()));
}

void EmployeeImport::assignByCaption()
{
    clearAssignment();
    for (int i = 0; i < m_targets.size(); ++i) {
        for (const QString& h : std::as_const(m_sheet.headers)) {
            if (h.compare(m_targets.at(i).caption, Qt::CaseInsensitive) == 0) {
                m_assignment[i] = h;
                break;
            }
        }
    }
}

int EmployeeImport::assignedCount() const
{
    return int(std::count_if(m_assignment.cbegin(), m_assignment.cend(),
                             [](const QString& h) { return !h.isEmpty(); }));
}

ImportOutcome EmployeeImport::run(const Progress& progress)
{
    ImportOutcome out;
    const auto failWith = [&out](const QString& message) {
        out.status = ImportOutcome::Status::Failed;
        out.rows = 0;
        out.error = message;
        return out;
    };
    if (!m_def)
        return failWith(u"导入设置还没有读取"_s);
    if (m_sheet.rowCount == 0)
        return failWith(u"工作表“%1”里只有标题行，没有可导入的数据。"_s.arg(m_sheet.name));

    // What fills what: the target's column (checked once more: the targets are the caller's
    // to read, but only a column of the table may reach the statement) and the sheet column.
    struct Fill
    {
        int sheetColumn;
        ColumnType type;
        QString caption;
    };
    QList<Fill> fills;
    QStringList columns;
    for (int i = 0; i < m_targets.size(); ++i) {
        const QString header = m_assignment.value(i);
        if (header.isEmpty())
            continue;
        const ImportTarget& t = m_targets.at(i);
        const ColumnDef* col = m_def->column(t.field);
        if (!col || col->type == ColumnType::Binary || columns.contains(col->name))
            return failWith(u"字段“%1”不能导入"_s.arg(t.field));
        const int at = m_sheet.headerIndex(header);
        if (at < 0) {
            out.column = t.caption;
            return failWith(
                u"工作表里没有“%1”列（指定给“%2”），没有导入任何数据"_s.arg(header, t.caption));
        }
        fills.append({at, col->type, t.caption});
        columns << col->name;
    }

    // The department identifier goes in with the row, from the department names read once.
    const auto columnIndex = [&columns](const QString& name) {
        for (int i = 0; i < columns.size(); ++i) {
            if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        }
        return -1;
    };
    const int nameValue = m_fixDepartments ? columnIndex(u"Bmmc"_s) : -1;
    int idValue = -1;
    if (nameValue >= 0 && m_def->hasColumn(u"BmID")) {
        idValue = columnIndex(u"BmID"_s);
        if (idValue < 0) {
            idValue = int(columns.size());
            columns << m_def->column(u"BmID"_s)->name;
        }
    }

    QString sql;
    if (columns.isEmpty()) {
        sql = u"insert into %1 default values"_s.arg(m_def->name);
    } else {
        QStringList names;
        for (int i = 0; i < columns.size(); ++i)
            names << u":_c%1"_s.arg(i);
        sql = u"insert into %1 (%2) values (%3)"_s.arg(m_def->name, columns.join(u','),
                                                       names.join(u','));
    }
    const EngineStatement st = JetSql::translate(sql, m_db.dialect());
    QList<int> valueOfParameter;
    for (const QString& p : st.parameters)
        valueOfParameter << QStringView(p).mid(2).toInt(); // "_c7" -> 7

    Transaction tx(m_db);
    if (!tx.started())
        return failWith(tx.error());
    QHash<QString, int> departmentIds;
    if (idValue >= 0) {
        QString error;
        if (!departmentIdsByName(m_db, &departmentIds, &error))
            return failWith(
                u"无法设置导入员工的部门：%1；导入已停止，没有导入任何数据"_s.arg(error));
    }
    // One prepared statement for every row; it goes before the transaction ends.
    QSqlQuery insert(m_db.connection());
    insert.setForwardOnly(true);
    if (!insert.prepare(st.sql))
        return failWith(m_db.failureText(insert.lastError(), sql));

    const int total = m_sheet.rowCount;
    QVariantList values(columns.size());
    int done = 0;
    bool cancelled = false;
    const SheetCell emptyCell;
    // Each row goes into the table as it is read; on the first that cannot, `out` says why.
    const auto insertRow = [&](const SheetRow& row, QString* stop) {
        for (int k = 0; k < fills.size(); ++k) {
            const Fill& s = fills.at(k);
            const SheetCell& cell =
                s.sheetColumn < row.cells.size() ? row.cells.at(s.sheetColumn) : emptyCell;
            QVariant v;
            QString problem;
            if (!importValue(cell, s.type, &v, &problem)) {
                out.sheetRow = row.number;
                out.column = s.caption;
                *stop = u"第%1行“%2”列的值“%3”%4；导入已停止，没有导入任何数据"_s.arg(
                    QString::number(row.number), s.caption, cell.displayText(), problem);
                return false;
            }
            values[k] = v;
        }
        if (idValue >= 0) {
            const QVariant& id = values.at(idValue);
            if (idValue >= fills.size() || (id.isValid() && !id.isNull() && id.toLongLong() == 0))
                values[idValue] =
                    departmentIds.value(departmentKey(values.at(nameValue).toString()), 0);
        }
        for (int p = 0; p < valueOfParameter.size(); ++p)
            insert.bindValue(p, toEngineValue(values.at(valueOfParameter.at(p))));
        if (!insert.exec()) {
            out.sheetRow = row.number;
            *stop = u"第%1行无法保存：%2；导入已停止，没有导入任何数据"_s.arg(
                QString::number(row.number), m_db.failureText(insert.lastError(), sql));
            return false;
        }
        ++done;
        if (progress && (done % progressStep == 0 || done == total) && !progress(done, total)) {
            cancelled = true;
            *stop = u"导入已取消，没有导入任何数据"_s;
            return false;
        }
        return true;
    };

    QString error;
    bool read = true;
    if (m_fileName.isEmpty()) {
        for (const SheetRow& row : std::as_const(m_sheet.rows)) {
            if (!insertRow(row, &error)) {
                read = false;
                break;
            }
        }
    } else {
        read = readSpreadsheetRows(m_fileName, m_sheet, insertRow, &error);
    }
    insert.finish();
    if (cancelled) {
        out.status = ImportOutcome::Status::Cancelled;
        out.error = error;
        return out;
    }
    if (!read)
        return failWith(error);
    if (!tx.commit(&error))
        return failWith(error);
    out.status = ImportOutcome::Status::Imported;
    out.rows = done;
    return out;
}

bool EmployeeImport::fixDepartments(Database& db, const QString& table, int* updated,
                                    QString* error)
{
    const auto failWith = [error](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    if (updated)
        *updated = 0;
    const TableDef* def = schema::findTable(table);
    if (!def || !def->hasColumn(u"BmID") || !def->hasColumn(u"Bmmc"))
        return failWith(u"数据表 %1 没有部门字段"_s.arg(table));

    // One statement over the rows without a department, whatever the number of names.
    const QString sql =
        u"update %1 set BmID=(select min(d.ID) from dm_bmxx d where d.Bmmc=%1.Bmmc) "
        "where BmID=0 and Bmmc<>'所有部门' and Bmmc in (select Bmmc from dm_bmxx)"_s.arg(def->name);
    Transaction tx(db);
    if (!tx.started())
        return failWith(tx.error());
    int changed = 0;
    if (!db.exec(sql, {}, error, &changed))
        return false;
    QString why;
    if (!tx.commit(&why))
        return failWith(why);
    if (updated)
        *updated = changed;
    return true;
}

QString EmployeeImport::departmentKey(const QString& name)
{
    // Names compare as the text columns do: ASCII letters without regard to case.
    QString key = name;
    for (QChar& c : key) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return key;
}

bool EmployeeImport::departmentIdsByName(Database& db, QHash<QString, int>* ids, QString* error)
{
    Dataset ds(db);
    ds.setSql(u"select ID,Bmmc from dm_bmxx order by ID"_s);
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    while (ds.next()) {
        const QString name = ds.value(u"Bmmc"_s).toString();
        if (name == u"所有部门")
            continue; // the root is no department of anybody's
        const QString key = departmentKey(name);
        if (!ids->contains(key)) // the lowest identifier of a name
            ids->insert(key, ds.value(u"ID"_s).toInt());
    }
    return true;
}

} // namespace hrm
