/*
 * Builds the two employee printouts: a flowing file for each chosen employee and a paged roster.
 * findEmployees turns employee numbers into table/key references, and employeeFile feeds each one
 * to addEmployee, which prints the master row as caption/value pairs and each related table as a
 * grid. The columns, captions and widths come from the saved grid settings of the matching
 * screens, so the printouts follow what users arranged on screen. roster builds a list statement
 * on the serving or the left table, optionally narrowed to a department subtree, and hands the
 * open ListPages to a ListDocument that reads rows as pages are painted. Any failing step ends the
 * run with its message in `error` and no document.
 */
#include "print/Printouts.h"

#include "core/data/DepartmentTree.h"
#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/db/Schema.h"
#include "core/shell/CompanyInfo.h"

#include <QSet>

namespace hrm::print {

using namespace Qt::Literals::StringLiterals;

namespace {

// One related table printed under an employee's fields: its printed title, the table it is read
// from, and the key of the saved grid layout whose columns it prints.
struct Section
{
    QString title;
    QString table;
    QString gridKey;
};

const QList<Section>& sections()
{
    // Built once; the file prints the sections in this order.
    static const QList<Section> all = {
        {u"社会关系"_s, u"rs_Shgx"_s, u"frmYgxx_grdShgx"_s},
        {u"工作经历"_s, u"rs_Gzjl"_s, u"frmYgxx_grdGzjl"_s},
        {u"学习经历"_s, u"rs_Xxjl"_s, u"frmYgxx_grdXxjl"_s},
        {u"奖励处分"_s, u"rs_Jlcf"_s, u"frmYgxx_grdJlcf"_s},
        {u"证照信息"_s, u"rs_Zzxx"_s, u"frmYgxx_grdZzxx"_s},
        {u"合同信息"_s, u"rs_Htxx"_s, u"frmHtxx_grdHtxx"_s},
        {u"保险信息"_s, u"rs_Bxxx"_s, u"frmBxxx_grdBxxx"_s},
    };
    return all;
}

// The employee's own columns, which the file shows once at its top.
bool isEmployeeColumn(const QString& field)
{
    // Stored in lower case and compared after lowering, so the match ignores case.
    static const QSet<QString> columns = {u"yggh"_s, u"ygxm"_s, u"ygxb"_s, u"bmmc"_s,  u"ygzw"_s,
                                          u"zgzt"_s, u"ygxl"_s, u"sfzh"_s, u"lzflag"_s};
    return columns.contains(field.toLower());
}

// Layout key of the employee grid, used both for the file's fields and for the roster's columns.
const QString MasterGrid = u"frmYgxx_grdYgxx"_s;

bool readSection(Database& db, const Section& s, const QString& yggh, QStringList* titles,
                 QList<double>* widths, QList<QStringList>* rows, QString* error)
{
    QList<GridColumnSetting> settings;
    if (!GridColumns::loadAll(db, s.gridKey, &settings, error))
        return false;
    const TableDef* def = schema::findTable(s.table);
    QStringList fields;
    for (const GridColumnSetting& c : std::as_const(settings)) {
        // A column is kept only if it is visible, is not one of the employee's own columns, and
        // exists in the table.
        if (c.visible && !isEmployeeColumn(c.field) && def && def->hasColumn(c.field)) {
            fields << c.field;
            *titles << c.caption;
            *widths << double(std::max(c.width, 30));
        }
    }
    Dataset ds(db);
    // The key orders rows as they were entered.
    ds.setSql(u"select * from %1 where Yggh=:Yggh order by %2"_s.arg(s.table, def->key));
    ds.bind(u"Yggh"_s, yggh);
    if (!ds.open()) {
        *error = ds.lastError();
        return false;
    }
    while (ds.next()) {
        QStringList row;
        // Cells follow the kept columns' order; passing the column definition makes boolean
        // columns print as yes/no words.
        for (const QString& f : std::as_const(fields))
            row << cellText(ds.value(f), def->column(f));
        rows->append(row);
    }
    return true;
}

bool addEmployee(Database& db, FlowDocument& doc, const EmployeeRef& ref,
                 const QString& organisation, QString* error)
{
    const TableDef* def = schema::findTable(ref.table);
    // Only the serving and the left employee tables are accepted.
    if (!def || (ref.table != u"rs_Ygxx"_s && ref.table != u"rs_Lzyg"_s)) {
        *error = u"不是员工表：%1"_s.arg(ref.table);
        return false;
    }
    Dataset ds(db);
    ds.setSql(u"select * from %1 where %2=:key"_s.arg(ref.table, def->key));
    ds.bind(u"key"_s, ref.key);
    if (!ds.open()) {
        *error = ds.lastError();
        return false;
    }
    if (!ds.next()) {
        *error = u"该员工的记录已不存在"_s;
        return false;
    }
    // Number and name feed the running header of continuation pages and the section queries.
    const QString yggh = ds.value(u"Yggh"_s).toString();
    const QString ygxm = ds.value(u"Ygxm"_s).toString();

    QList<GridColumnSetting> settings;
    if (!GridColumns::loadAll(db, MasterGrid, &settings, error))
        return false;
    QList<std::pair<QString, QString>> pairs;
    for (const GridColumnSetting& c : std::as_const(settings)) {
        // Custom fields are skipped here and added below with their own captions; columns that the
        // table does not have are skipped too.
        if (c.field.startsWith(u"Zdy"_s, Qt::CaseInsensitive) || !def->hasColumn(c.field))
            continue;
        const QString value = cellText(ds.value(c.field), def->column(c.field)).trimmed();
        // Blank values are left out, so the file lists only fields that hold something.
        if (!value.isEmpty())
            pairs.append({c.caption, value});
    }
    // Fields Zdy1 to Zdy9 print under the caption stored in the matching Zdy<i>_T column; with no
    // caption, a numbered default is used, so Zdy3 with an empty Zdy3_T prints under the default
    // caption for 3.
    for (int i = 1; i <= 9; ++i) {
        const QString value = ds.value(u"Zdy%1"_s.arg(i)).toString().trimmed();
        if (value.isEmpty())
            continue;
        QString caption = ds.value(u"Zdy%1_T"_s.arg(i)).toString().trimmed();
        if (caption.isEmpty())
            caption = u"自定义项目%1"_s.arg(i);
        pairs.append({caption, value});
    }
    // QImage::fromData gives a null image when the column is empty or cannot be decoded.
    const QImage photo = QImage::fromData(ds.value(u"Photo"_s).toByteArray());

    // Each employee starts on a page of its own; the running header is set before the content so
    // it applies to the pages that follow.
    doc.newPage();
    doc.setRunningHeader(u"员工档案（续）  %1  %2"_s.arg(ygxm, yggh));
    doc.heading(u"员工档案"_s);
    doc.textLine(organisation, Qt::AlignCenter);
    doc.space(2);
    doc.pictureAtRight(photo, 30, 40);
    doc.fields(pairs);
    for (const Section& s : sections()) {
        QStringList titles;
        QList<double> widths;
        QList<QStringList> rows;
        // A section that cannot be read abandons the whole file, not just that section.
        if (!readSection(db, s, yggh, &titles, &widths, &rows, error))
            return false;
        doc.section(s.title, titles, widths, rows);
    }
    return true;
}

} // namespace

bool findEmployees(Database& db, const QStringList& numbers, QList<EmployeeRef>* found,
                   QString* error)
{
    for (const QString& number : numbers) {
        bool any = false;
        // The serving table is searched first; the left table is searched only when the serving
        // table has no row with the number.
        for (const QString& table : {u"rs_Ygxx"_s, u"rs_Lzyg"_s}) {
            if (any)
                break;
            const TableDef* def = schema::findTable(table);
            Dataset ds(db);
            ds.setSql(u"select %1 from %2 where Yggh=:Yggh order by %1"_s.arg(def->key, table));
            // The number is trimmed for the query, but the error message shows it as given.
            ds.bind(u"Yggh"_s, number.trimmed());
            if (!ds.open()) {
                *error = ds.lastError();
                return false;
            }
            while (ds.next()) {
                // Every matching row is added in key order, so a number that two rows share yields
                // both.
                found->append({table, ds.value(0)});
                any = true;
            }
        }
        if (!any) {
            *error = u"没有工号为“%1”的员工"_s.arg(number);
            return false;
        }
    }
    return true;
}

std::unique_ptr<FlowDocument> employeeFile(Database& db, const QList<EmployeeRef>& employees,
                                           QString* error)
{
    if (employees.isEmpty()) {
        *error = u"请先选择要打印的员工"_s;
        return nullptr;
    }
    // If the company details cannot be read, the organisation line is left blank instead of
    // failing.
    const std::optional<TCompanyInfo> info = readCompanyInfo(db);
    const QString organisation = info ? info->Gsmc.trimmed() : QString();
    auto doc = std::make_unique<FlowDocument>(u"员工档案"_s, organisation);
    for (const EmployeeRef& e : employees) {
        // Returning here destroys the partly built document.
        if (!addEmployee(db, *doc, e, organisation, error))
            return nullptr;
    }
    return doc;
}

std::unique_ptr<ListDocument> roster(Database& db, const RosterFilter& filter, QString* error)
{
    const QString table = filter.left ? u"rs_Lzyg"_s : u"rs_Ygxx"_s;
    const TableDef* def = schema::findTable(table);
    BrowserStatement statement(def->listSelect());
    QString words;
    if (!filter.department.isEmpty()) {
        DepartmentTree tree(db);
        QList<DepartmentNode> nodes;
        if (!tree.load(&nodes, error))
            return nullptr;
        // The first node whose name equals the trimmed filter, ignoring case, is used.
        const auto node = std::find_if(nodes.cbegin(), nodes.cend(), [&](const DepartmentNode& n) {
            return n.name.compare(filter.department.trimmed(), Qt::CaseInsensitive) == 0;
        });
        if (node == nodes.cend()) {
            *error = u"没有名为“%1”的部门"_s.arg(filter.department);
            return nullptr;
        }
        // The condition covers the node and the departments below it; an empty one means
        // tree.filter failed.
        const QString condition = tree.filter(node->id, error);
        if (condition.isEmpty() || !statement.setFilter(condition)) {
            // The general message is used only when tree.filter left no reason of its own.
            if (error->isEmpty())
                *error = u"无法按部门筛选"_s;
            return nullptr;
        }
        words = u"部门：%1"_s.arg(node->name);
    }
    QSqlRecord record;
    // The record describes the statement's columns; gridColumns uses it to map the saved settings
    // to column ordinals.
    std::optional<ListPages> pages = ListPages::open(db, statement, def->key, &record, error);
    if (!pages)
        return nullptr;
    QList<GridColumnSetting> settings;
    if (!GridColumns::loadVisible(db, MasterGrid, &settings, error))
        return nullptr;
    ListPrint print;
    print.title = filter.left ? u"离职员工信息列表"_s : u"员工信息列表"_s;
    QList<int> ordinals;
    gridColumns(settings, record, &print.columns, &ordinals);
    QStringList header;
    const QString organisation = organisationLine(db);
    if (!organisation.isEmpty())
        header << organisation;
    if (!words.isEmpty())
        header << words;
    // The organisation and the department words are joined with four spaces, and either may be
    // absent.
    print.headerLine = header.join(u"    "_s);
    // The open pages move into ListRows, so the document owns the query for as long as it prints.
    return std::make_unique<ListDocument>(print,
                                          std::make_unique<ListRows>(std::move(*pages), ordinals));
}

} // namespace hrm::print
