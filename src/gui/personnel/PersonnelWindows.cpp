/*
 * Assembles browser and editor configs for personnel lists from a per-list description, so every
 * list shares the five employee find fields, the delete question, the hint about departed staff
 * and the grid key scheme. addPersonnelSettings swaps the standard table settings button for a 设置
 * menu that opens the data dictionary at a given index.
 */
#include "gui/personnel/PersonnelWindows.h"

#include "gui/admin/TfrmSjzd.h"

namespace hrm {

using namespace Qt::Literals::StringLiterals;

BrowserConfig personnelBrowser(const PersonnelList& list, const QList<FindField>& ownFindFields,
                               const std::function<RecordEditor*(QWidget*)>& editor)
{
    BrowserConfig c;
    c.objectName = list.objectName;
    c.caption = list.caption;
    c.selectPart = list.selectPart;
    c.orderPart = list.orderPart;
    c.hasLeftCaption = list.hasLeftCaption;
    // The hint quotes the list's own caption for the departed-staff checkbox.
    c.hint = u"系统默认为不显示离职人员信息，要想查看离职人员信息请勾选左侧“"_s +
             list.hasLeftCaption + u"”项。"_s;
    c.table = list.table;
    c.findTable = list.table;
    c.gridName = list.gridName;
    // Drops the first character of the object name, e.g. "TfrmWpzl" with "grdWpzl" gives
    // "frmWpzl_grdWpzl".
    c.gridKey = list.objectName.mid(1) + u'_' + list.gridName;
    c.gridCaption = list.gridCaption;
    c.editRight = list.editRight;
    c.deleteQuestion = personnelDeleteQuestion();
    c.findFields = {{u"员工工号"_s, u"Yggh"_s},
                    {u"员工姓名"_s, u"Ygxm"_s},
                    {u"员工性别"_s, u"Ygxb"_s},
                    {u"所属部门"_s, u"Bmmc"_s},
                    {u"员工职务"_s, u"Ygzw"_s}};
    // List-specific fields follow the five common ones.
    c.findFields += ownFindFields;
    c.editor = editor;
    return c;
}

DeleteQuestion personnelDeleteQuestion()
{
    return DeleteQuestion::yesNo(u"您确定要删除选中信息吗？"_s, u"提示"_s);
}

void addPersonnelSettings(BrowserConfig& config, const QString& entryText, int dictionaryIndex,
                          bool buttonOpens)
{
    // The dictionary opens for anyone who sees the list; its changes check their own right.
    const auto dictionary = [dictionaryIndex](RecordBrowser& b) {
        // The index is captured by value, so each configured menu opens its own dictionary entry.
        TfrmSjzd::run(&b, dictionaryIndex);
    };
    // When buttonOpens is false the button gets an empty action, leaving only the menu entries to
    // act.
    config.tools << BrowserTool(u"btnSetMenu"_s, u"设置"_s, BrowserTool::Place::BeforeNew,
                                buttonOpens ? dictionary : std::function<void(RecordBrowser&)>(),
                                {BrowserMenuEntry(entryText, dictionary, u"actDictionary"_s),
                                 BrowserMenuEntry::gridSettings(u"表格显示项设置(&G)"_s)});
    config.hiddenTools << u"btnSet"_s;
}

EditorConfig personnelEditor(const QString& objectName, const QString& caption,
                             const QString& table, const QString& editRight,
                             const QString& noEmployeeMessage, const QList<EditorField>& fields,
                             const SaveOperation& save)
{
    EditorConfig c;
    c.objectName = objectName;
    c.caption = caption;
    c.table = table;
    c.editRight = editRight;
    // The employee block is on exactly when a no-employee message is given.
    c.employeeBlock = !noEmployeeMessage.isEmpty();
    c.noEmployeeMessage = noEmployeeMessage;
    c.fields = fields;
    c.save = save;
    return c;
}

} // namespace hrm
