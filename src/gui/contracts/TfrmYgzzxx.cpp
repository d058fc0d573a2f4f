/*
 * Configures the list of confirmation records in rs_Htzz, newest ZzID first, with find entries
 * over employee and contract columns. Deleting a row needs the N12 right and answers a yes/no
 * question. New and Modify are hidden and no editor is configured. run() shows the list modally,
 * as the contract window's "查看所有转正信息" menu entry does.
 */
#include "gui/contracts/TfrmYgzzxx.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig TfrmYgzzxx::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmYgzzxx"_s;
    c.caption = u"员工转正信息管理"_s;
    c.selectPart = u"select * from rs_Htzz "_s;
    c.orderPart = u"order by ZzID Desc"_s;
    c.hasLeftCaption = u"查看离职人员转正信息"_s;
    c.hint =
        u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“查看离职人员转正信息”项。"_s;
    c.table = u"rs_Htzz"_s;
    c.gridKey = u"frmYgzzxx_grdYgzzxx"_s;
    c.gridName = u"grdYgzzxx"_s;
    c.gridCaption = u"员工转正信息列表"_s;
    c.editRight = u"N12"_s;
    c.deleteQuestion = DeleteQuestion::yesNo(u"您确定要删除当前选中的转正信息吗？"_s, u"删除确认"_s,
                                             QMessageBox::Information);
    c.findFields = {{u"员工工号"_s, u"Yggh"_s}, {u"员工姓名"_s, u"Ygxm"_s},
                    {u"员工性别"_s, u"Ygxb"_s}, {u"所属部门"_s, u"Bmmc"_s},
                    {u"员工职务"_s, u"Ygzw"_s}, {u"合同编号"_s, u"Htbh"_s},
                    {u"合同名称"_s, u"Htmc"_s}, {u"备注信息"_s, u"eNote"_s}};
    c.findTable = u"rs_Htzz"_s;
    // With New and Modify hidden, the remaining actions are delete, find, show all, export and
    // settings.
    c.hiddenTools = {u"btnNew"_s, u"btnModif"_s};
    c.toolOrder = {u"btnHelp"_s,   u"btnDel"_s, u"btnFind"_s, u"btnAllRecord"_s,
                   u"btnExport"_s, u"btnSet"_s, u"btnExit"_s};
    return c;
}

TfrmYgzzxx::TfrmYgzzxx(QWidget* parent) : RecordBrowser(config(), parent) {}

void TfrmYgzzxx::run(QWidget* parent)
{
    // The window lives on the stack and is destroyed when exec() returns.
    TfrmYgzzxx w(parent);
    w.exec();
}

} // namespace hrm
