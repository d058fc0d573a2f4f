#pragma once

#include "core/data/SaveResult.h"
#include "gui/framework/RecordBrowser.h"
#include "gui/framework/RecordEditor.h"

#include <QList>
#include <QString>

namespace hrm {

// What the personnel-work windows (assessments, title evaluations, rewards and penalties,
// transfers) share beyond the record browser and editor.

// A browser's listing: the window, its table and grid, the has-left box, and the right that
// deleting (and the editor's saving) needs.
struct PersonnelList
{
    QString objectName;     // "TfrmKhgl"
    QString caption;        // "考核管理"
    QString selectPart;     // "select * from rs_khxx "
    QString orderPart;      // "order by yggh Desc"
    QString table;          // "rs_Khxx", also the table the find reads
    QString gridName;       // "grdKhxx"; the grid key is "frm" + window + "_" + grid
    QString gridCaption;    // "员工考核信息列表"
    QString hasLeftCaption; // "查看离职人员考核信息", which the hint names too
    QString editRight;      // "N04"
};

// The browser of a listing: the employee's five find entries before `ownFindFields`, the
// delete question "您确定要删除选中信息吗？" (No the default), and the module's editor.
BrowserConfig personnelBrowser(const PersonnelList& list, const QList<FindField>& ownFindFields,
                               const std::function<RecordEditor*(QWidget*)>& editor);

// The question before deleting a row of these windows and of the item catalogue.
DeleteQuestion personnelDeleteQuestion();

// Adds "设置": a drop-down with the data dictionary opened on one of its lists
// (`dictionaryIndex`, counted from 0, under `entryText`) and the grid columns
// ("表格显示项设置(&G)"). With `buttonOpens` the button itself opens the dictionary too. It takes
// the place of "表格设置".
void addPersonnelSettings(BrowserConfig& config, const QString& entryText, int dictionaryIndex,
                          bool buttonOpens = false);

// An editor of these windows: the employee header unless `noEmployeeMessage` is empty, the
// module's fields, and the save in core (the plain row save when empty).
EditorConfig personnelEditor(const QString& objectName, const QString& caption,
                             const QString& table, const QString& editRight,
                             const QString& noEmployeeMessage, const QList<EditorField>& fields,
                             const SaveOperation& save = {});

} // namespace hrm
