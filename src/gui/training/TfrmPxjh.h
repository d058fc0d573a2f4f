#pragma once

#include "gui/framework/FieldControls.h"

#include <QDialog>
#include <QVariant>

class QSqlQueryModel;
class QTableView;
class QToolButton;

namespace hrm {

// "培训计划管理": the plan list, the current plan's details and its participants side by side.
// The window browses, or adds or edits one plan; while adding or editing only "保存计划" and
// "取消保存" (and the details) are usable. Plans, participants and their removal need N22.
class TfrmPxjh : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Browse, Add, Edit };

    explicit TfrmPxjh(QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    QVariant currentPlan() const; // JhID, invalid when the list is empty
    QTableView* plans() const { return m_plans; }
    QTableView* participants() const { return m_people; }
    QWidget* control(const QString& objectName) const { return m_controls.control(objectName); }

    void newPlan();     // "新增计划"
    void modifyPlan();  // "修改计划"
    void deletePlan();  // "删除计划"
    bool savePlan();    // "保存计划"
    void cancelEdit();  // "取消保存"
    void exportPlans(); // "导出"
    void addMan();      // "增加人员"
    void delMan();      // "删除人员"
    void delAll();      // "删除全部"

private:
    bool mayEdit();
    void setMode(Mode mode);
    void reloadPlans(const QVariant& current = {});
    void reloadParticipants();
    void showCurrent();
    void showPlan(const QVariantMap& row);
    void clearDetails(); // every detail control empty, the number boxes 0

    Mode m_mode = Mode::Browse;
    QVariantMap m_loaded; // the plan being edited as it was shown: what its save compares with
    QList<EditorField> m_fields;
    FieldControls m_controls;
    QSqlQueryModel* m_planModel = nullptr;
    QSqlQueryModel* m_peopleModel = nullptr;
    QTableView* m_plans = nullptr;
    QTableView* m_people = nullptr;
    QList<QWidget*> m_browseOnly;
    QList<QWidget*> m_editOnly;
};

} // namespace hrm
