#include "gui/stats/CountedEmployees.h"

#include "gui/framework/EmployeePickers.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

CountedEmployees::CountedEmployees(const stats::DrillTarget& target, const QString& caption,
                                   QWidget* parent)
    : RecordBrowser(config(target, caption), parent)
{}

BrowserConfig CountedEmployees::config(const stats::DrillTarget& target, const QString& caption)
{
    BrowserConfig c;
    c.objectName = u"CountedEmployees"_s;
    c.caption = caption;
    c.selectPart = stats::employeeRowsSelect(target.population);
    c.orderPart = u"order by Yggh"_s;
    c.condition = target.condition.sql;
    c.conditionParams = target.condition.params;
    // Serving and left rows may share a row key: a list of both pages by position instead, and
    // a find, which reads one table, has nothing to search.
    const bool both = target.population == stats::Population::Both;
    switch (target.population) {
    case stats::Population::Serving:
        c.table = u"rs_Ygxx"_s;
        c.gridCaption = u"员工信息列表"_s;
        break;
    case stats::Population::Left:
        c.table = u"rs_Lzyg"_s;
        c.gridCaption = u"离职员工信息列表"_s;
        break;
    case stats::Population::Both:
        c.gridCaption = u"员工信息列表（在职及离职）"_s;
        break;
    }
    c.gridKey = u"frmYgxx_grdYgxx"_s;
    c.gridName = u"grdYgxx"_s;
    c.findFields = employeeFindFields();
    c.firstFindField = 1; // the employee number
    c.findEnabled = !both;
    c.tree = BrowserTree::None;
    c.hiddenTools = {u"btnNew"_s, u"btnModif"_s, u"btnDel"_s};
    if (both)
        c.hiddenTools << u"btnFind"_s;
    return c;
}

} // namespace hrm
