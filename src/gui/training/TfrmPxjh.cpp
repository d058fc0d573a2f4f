/*
 * Maintains training plans (px_Pxjh) and their participants (px_PxjhRy) in one dialog, with the
 * plan grid on the left and the current plan's detail controls and participant grid on the right.
 * In browse mode, moving the plan grid's current row refills the details and participants through
 * showCurrent. newPlan and modifyPlan switch to Add or Edit mode, where setMode disables the plan
 * grid and participant buttons, so the current plan stays fixed until savePlan or cancelEdit
 * returns to browse. Every write goes through the core training functions behind mayEdit and is
 * followed by a reload of the grid it touched.
 */
#include "gui/training/TfrmPxjh.h"

#include "core/data/RowValues.h"
#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "core/training/TrainingPlans.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/EmployeePickers.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/SaveCollision.h"
#include "gui/framework/TfrmExport.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// The right that mayEdit checks before any plan or participant is added, changed or removed.
const QString EditRight = u"N22"_s;

// The grid only displays: no in-place editing, whole single rows selected and no row numbers, so
// every change goes through the toolbar and the detail controls.
QTableView* readOnlyGrid(QWidget* parent, const QString& name, QSqlQueryModel* model)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    return grid;
}

// Shows only the listed columns of a grid, with their captions and widths.
void showColumns(QTableView* grid, QSqlQueryModel* model,
                 const QList<std::tuple<QString, QString, int>>& columns)
{
    // Column indexes come from the model's current record, so this must run after each setQuery.
    // Every column is hidden first, then each listed field is shown with its caption and width. A
    // listed field the query lacks is skipped and an unlisted one stays hidden; for example, the
    // plan grid shows only Pxjh out of select *.
    const QSqlRecord rec = model->record();
    for (int i = 0; i < rec.count(); ++i)
        grid->setColumnHidden(i, true);
    for (const auto& [field, caption, width] : columns) {
        const int i = rec.indexOf(field);
        if (i < 0)
            continue;
        grid->setColumnHidden(i, false);
        model->setHeaderData(i, Qt::Horizontal, caption);
        grid->setColumnWidth(i, width);
    }
}

} // namespace

TfrmPxjh::TfrmPxjh(QWidget* parent) : QDialog(parent)
{
    using F = EditorField;
    setObjectName(u"TfrmPxjh"_s);
    setWindowTitle(u"培训计划管理"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* bar = new QToolBar(this);
    // Adds a toolbar button wired to a member slot or a lambda and returns it, so the caller can
    // file it under the browse-only or edit-only list.
    const auto tool = [&](const QString& name, const QString& text, auto slot) {
        auto* b = new QToolButton(bar);
        b->setObjectName(name);
        b->setText(text);
        bar->addWidget(b);
        connect(b, &QToolButton::clicked, this, slot);
        return b;
    };
    using Slot = void (TfrmPxjh::*)();
    tool(u"btnHelp"_s, u"帮助"_s, [] {});
    // These act on the list and are enabled only in browse mode.
    m_browseOnly << tool(u"btnNew"_s, u"新增计划"_s, &TfrmPxjh::newPlan)
                 << tool(u"btnModif"_s, u"修改计划"_s, &TfrmPxjh::modifyPlan)
                 << tool(u"btnDel"_s, u"删除计划"_s, &TfrmPxjh::deletePlan)
                 << tool(u"btnExport"_s, u"导出"_s, &TfrmPxjh::exportPlans);
    // Save and cancel are enabled only while adding or editing.
    m_editOnly << tool(u"btnSave"_s, u"保存计划"_s, [this] { savePlan(); })
               << tool(u"btnCancel"_s, u"取消保存"_s, &TfrmPxjh::cancelEdit);
    tool(u"btnExit"_s, u"退出"_s, [this] { reject(); });

    m_planModel = new QSqlQueryModel(this);
    m_peopleModel = new QSqlQueryModel(this);
    m_plans = readOnlyGrid(this, u"grdPxjh"_s, m_planModel);
    m_people = readOnlyGrid(this, u"grdCjpxry"_s, m_peopleModel);
    // The plan grid is browse-only, so the current plan cannot move while a plan is being edited;
    // savePlan takes its key from the current row.
    m_browseOnly << m_plans;

    auto* listBox = new QGroupBox(u"培训计划列表"_s, this);
    (new QVBoxLayout(listBox))->addWidget(m_plans);

    // Each field ties a control name to a caption and, where given, a px_Pxjh column. showPlan and
    // savePlan move values through those columns. The hidden hidZbbmID goes with the 主办部门
    // department field.
    m_fields = {
        F::edit(u"edtPxjh"_s, u"计划名称:"_s, u"Pxjh"_s),
        F::department(u"btnEdtZbbm"_s, u"主办部门:"_s, u"Zbbm"_s, u"hidZbbmID"_s),
        F::hidden(u"hidZbbmID"_s, {}),
        F::edit(u"edtPxdx"_s, u"培训对象:"_s, u"Pxdx"_s),
        F::combo(u"cbbPxkc"_s, u"培训课程:"_s, u"Pxkc"_s, u"dm_Pxkc"_s),
        F::edit(u"edtPxjg"_s, u"培训机构:"_s, u"Pxjg"_s),
        F::combo(u"cbbPxlx"_s, u"培训类型:"_s, u"Pxlx"_s, u"dm_Pxlx"_s),
        F::combo(u"cbbPxxs"_s, u"培训形式:"_s, u"Pxxs"_s, u"dm_Pxxs"_s),
        F::edit(u"edtPxdz"_s, u"培训地址:"_s, u"Pxdz"_s),
        F::edit(u"edtSkls"_s, u"授课教师:"_s, u"Skls"_s),
        F::real(u"edtSkss"_s, u"授课时数:"_s, u"Skss"_s),
        F::date(u"medtQssj"_s, u"起始时间:"_s, u"Qssj"_s),
        F::date(u"medtJssj"_s, u"结束时间:"_s, u"Jssj"_s),
        F::real(u"edtJhfy"_s, u"计划费用:"_s, u"Jhfy"_s).withUnit(u"元"_s),
        F::integer(u"edtCjrs"_s, u"参加人数:"_s, u"Cjrs"_s),
        F::memo(u"mmoEnote"_s, u"备注信息:"_s, u"eNote"_s),
    };
    auto* details = new QGroupBox(u"计划详细信息"_s, this);
    auto* detailLayout = new QVBoxLayout(details);
    auto* grid = new QGridLayout;
    FieldGrid fieldGrid(grid);
    // Hidden fields get a control but no grid cell, and setMode never toggles them.
    for (const EditorField& f : std::as_const(m_fields)) {
        QWidget* w = m_controls.create(f, details);
        if (f.kind != EditorField::Kind::Hidden)
            fieldGrid.add(f, w);
        if (f.kind != EditorField::Kind::Hidden)
            m_editOnly << w;
    }
    // Connects the controls to the database connection; any error they report later is shown in a
    // message box.
    m_controls.wire(m_fields, dmHRM().conn, this,
                    [this](const QString& error) { MessageBox::error(this, error); });
    QString error;
    // A failure to fill the combo lists is reported, but the window still opens.
    if (!m_controls.fillCombos(dmHRM().conn, m_fields, &error))
        MessageBox::error(this, error);
    detailLayout->addLayout(grid);

    detailLayout->addWidget(new QLabel(u"参加培训人员:"_s, details));
    detailLayout->addWidget(m_people);
    auto* manButtons = new QHBoxLayout;
    // The participant buttons are browse-only as well, so participants cannot change during an
    // edit.
    const auto button = [&](const QString& name, const QString& text, Slot slot) {
        QPushButton* b = plainButton(details, name, text);
        connect(b, &QPushButton::clicked, this, slot);
        manButtons->addWidget(b);
        m_browseOnly << b;
    };
    button(u"RzbtnAddMan"_s, u"增加人员"_s, &TfrmPxjh::addMan);
    button(u"RzbtnDelMan"_s, u"删除人员"_s, &TfrmPxjh::delMan);
    button(u"RzbtnDelAll"_s, u"删除全部"_s, &TfrmPxjh::delAll);
    manButtons->addStretch();
    detailLayout->addLayout(manButtons);

    auto* body = new QHBoxLayout;
    body->addWidget(listBox, 1);
    body->addWidget(details, 3);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(bar);
    outer->addLayout(body);

    // The plans are loaded before the row-change connection exists, so the first selection does
    // not go through it; showCurrent below shows that selection instead.
    reloadPlans();
    // Only browse mode follows the grid; while adding or editing, the details must stay as typed.
    connect(m_plans->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (m_mode == Mode::Browse)
            showCurrent();
    });
    // An empty list opens in browse mode too; the participant buttons then do nothing.
    setMode(Mode::Browse);
    showCurrent();
    resize(900, 560);
}

QVariant TfrmPxjh::currentPlan() const
{
    // Reads JhID from the current row of the plan model, or returns an invalid QVariant when no
    // row is current.
    const int row = m_plans->currentIndex().row();
    if (row < 0)
        return {};
    return m_planModel->record(row).value(u"JhID"_s);
}

bool TfrmPxjh::mayEdit()
{
    // Without the right, the user is told through showNoRights and the caller abandons its action.
    if (loginInfo().hasRight(EditRight))
        return true;
    showNoRights(this);
    return false;
}

void TfrmPxjh::setMode(Mode mode)
{
    // Widgets in m_browseOnly are enabled exactly when browsing, and those in m_editOnly exactly
    // when not.
    m_mode = mode;
    const bool browsing = mode == Mode::Browse;
    for (QWidget* w : std::as_const(m_browseOnly))
        w->setEnabled(browsing);
    for (QWidget* w : std::as_const(m_editOnly))
        w->setEnabled(!browsing);
}

void TfrmPxjh::reloadPlans(const QVariant& current)
{
    Dataset ds(dmHRM().conn);
    ds.setSql(u"select * from px_Pxjh order by JhID Desc"_s);
    if (!ds.open()) {
        MessageBox::error(this, ds.lastError());
        return;
    }
    m_planModel->setQuery(ds.takeQuery());
    // All rows are fetched up front, so rowCount is complete and the search for the previous plan
    // below sees every row.
    while (m_planModel->canFetchMore())
        m_planModel->fetchMore();
    showColumns(m_plans, m_planModel, {{u"Pxjh"_s, u"培训计划"_s, 155}});
    // The plan to reselect is looked up by JhID. For example, after saving plan 7, which now sits
    // on row 2, row becomes 2. With no match, or no plan given, the first row is chosen; an empty
    // list selects no row.
    int row = m_planModel->rowCount() > 0 ? 0 : -1;
    for (int r = 0; current.isValid() && r < m_planModel->rowCount(); ++r) {
        if (m_planModel->record(r).value(u"JhID"_s) == current)
            row = r;
    }
    if (row >= 0)
        m_plans->setCurrentIndex(m_planModel->index(row, m_planModel->record().indexOf(u"Pxjh"_s)));
    // Details and participants are refreshed even when no row is current, so an emptied list
    // clears them.
    showCurrent();
}

void TfrmPxjh::reloadParticipants()
{
    Dataset ds(dmHRM().conn);
    ds.setSql(u"select * from px_PxjhRy where JhID=:JhID"_s);
    // With no current plan, 0 is bound so the query still runs.
    ds.bind(u"JhID"_s, currentPlan().isValid() ? currentPlan().toInt() : 0);
    if (!ds.open()) {
        MessageBox::error(this, ds.lastError());
        return;
    }
    m_peopleModel->setQuery(ds.takeQuery());
    while (m_peopleModel->canFetchMore())
        m_peopleModel->fetchMore();
    // Only these four columns of px_PxjhRy are shown; RowKey stays hidden but delMan reads it.
    showColumns(m_people, m_peopleModel,
                {{u"Yggh"_s, u"员工工号"_s, 80},
                 {u"Ygxm"_s, u"员工姓名"_s, 80},
                 {u"Bmmc"_s, u"所属部门"_s, 120},
                 {u"Ygzw"_s, u"员工职务"_s, 100}});
    // The first participant becomes current, so delMan has a row to act on.
    if (m_peopleModel->rowCount() > 0)
        m_people->setCurrentIndex(m_peopleModel->index(0, 0));
}

void TfrmPxjh::showCurrent()
{
    // Copies every column of the current row into a map keyed by field name. With no current row
    // the map stays empty and showPlan clears the details.
    QVariantMap plan;
    const int row = m_plans->currentIndex().row();
    if (row >= 0) {
        const QSqlRecord rec = m_planModel->record(row);
        for (int i = 0; i < rec.count(); ++i)
            plan.insert(rec.fieldName(i), rec.value(i));
    }
    showPlan(plan);
    // Participants follow the plan shown, including the empty case.
    reloadParticipants();
}

void TfrmPxjh::showPlan(const QVariantMap& row)
{
    // Recorded before the controls are filled; savePlan passes it as the loaded state when saving
    // an existing plan.
    m_loaded = row;
    // Filling runs inside m_controls.quiet. clearDetails runs first, so a field the row has no
    // value for is left cleared instead of showing the previous plan. Fields without a column,
    // such as hidZbbmID, are skipped.
    m_controls.quiet([&] {
        clearDetails();
        if (row.isEmpty())
            return;
        for (const EditorField& f : std::as_const(m_fields)) {
            if (!f.column.isEmpty())
                m_controls.setValue(f, rowValue(row, f.column));
        }
    });
}

void TfrmPxjh::clearDetails()
{
    m_controls.clear(m_fields);
    // The number boxes show 0, so that a plan saved without them stores numbers.
    for (const QString& n : {u"edtSkss"_s, u"edtJhfy"_s, u"edtCjrs"_s}) {
        // Only a control that casts to QLineEdit gets the 0; a control of any other type stays as
        // cleared.
        if (auto* e = qobject_cast<QLineEdit*>(m_controls.control(n)))
            e->setText(u"0"_s);
    }
}

void TfrmPxjh::newPlan()
{
    if (!mayEdit())
        return;
    // m_loaded is left as it is, because savePlan ignores it when there is no key.
    m_controls.quiet([this] { clearDetails(); });
    setMode(Mode::Add);
    m_controls.control(u"edtPxjh"_s)->setFocus();
}

void TfrmPxjh::modifyPlan()
{
    if (!mayEdit() || !currentPlan().isValid())
        return;
    // Reloads the details from the stored row, so editing starts from the values m_loaded holds
    // and drops anything typed before.
    showCurrent();
    setMode(Mode::Edit);
}

void TfrmPxjh::deletePlan()
{
    if (!mayEdit() || !currentPlan().isValid())
        return;
    // Cancel is the default button, so only an explicit Ok deletes.
    if (MessageBox::question(
            this, u"您确定要删除当前选中的培训计划信息吗？"_s, MessageBox::captionInformation(),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString error;
    if (!hrm::deletePlan(dmHRM().conn, currentPlan(), &error))
        MessageBox::error(this, error);
    // The list is reloaded whether or not the delete succeeded; with no plan to reselect, the
    // first row becomes current.
    reloadPlans();
}

bool TfrmPxjh::savePlan()
{
    // Returns false in browse mode, so this public method does nothing outside add or edit.
    if (m_mode == Mode::Browse)
        return false;
    QWidget* name = m_controls.control(u"edtPxjh"_s);
    // The plan name is the only check made here. A blank name keeps the mode and puts the focus
    // back on the name box.
    if (FieldControls::textOf(name).trimmed().isEmpty()) {
        MessageBox::error(this, planNameMessage());
        name->setFocus();
        return false;
    }
    QVariantMap values;
    // Collects the value of every field that has a column, keyed by column name.
    for (const EditorField& f : std::as_const(m_fields)) {
        if (!f.column.isEmpty())
            values.insert(f.column, m_controls.value(f));
    }
    // Only Edit mode saves over the current plan; Add mode saves with no key and no loaded state.
    const QVariant key = m_mode == Mode::Edit ? currentPlan() : QVariant();
    SaveResult r =
        hrm::savePlan(dmHRM().conn, key, values, key.isValid() ? m_loaded : QVariantMap());
    // settleCollision calls this to save again with the key and loaded state it settles on. An
    // invalid key switches the window to Add mode, to match a save without a key.
    const auto saveAgain = [&](const QVariant& again, const QVariantMap& loaded) {
        if (!again.isValid())
            setMode(Mode::Add);
        return hrm::savePlan(dmHRM().conn, again, values, loaded);
    };
    // Maps a column back to its field's label caption, case-insensitively, for the collision
    // handling; an unknown column gives an empty caption.
    const auto label = [this](const QString& column) {
        for (const EditorField& f : std::as_const(m_fields)) {
            if (f.column.compare(column, Qt::CaseInsensitive) == 0)
                return captionOfLabel(f.label);
        }
        return QString();
    };
    // A collision is handed to settleCollision, with callbacks that save again, show a row or
    // cancel; a false result ends the save here.
    if (r.collided() && !settleCollision(this, key, r,
                                         {{u"px_Pxjh"_s, values, label, true},
                                          saveAgain,
                                          [this](const QVariantMap& row) { showPlan(row); },
                                          [this] { cancelEdit(); }}))
        return false;
    if (!r.written()) {
        MessageBox::error(this, r.message);
        return false;
    }
    // The window returns to browse before the reload, and reloadPlans(r.key) makes the saved plan
    // current and shows it.
    MessageBox::information(this, u"计划信息保存成功！"_s);
    setMode(Mode::Browse);
    reloadPlans(r.key);
    return true;
}

void TfrmPxjh::cancelEdit()
{
    setMode(Mode::Browse);
    // Re-showing the current row drops whatever was typed in the details.
    showCurrent();
}

void TfrmPxjh::exportPlans()
{
    // With no plans there is nothing to export, and no dialog opens.
    if (m_planModel->rowCount() == 0)
        return;
    TfrmExport::run(this, m_plans, windowTitle());
}

void TfrmPxjh::addMan()
{
    // The participant buttons are already disabled outside browse mode; this message covers direct
    // calls to the public method.
    if (m_mode != Mode::Browse) {
        MessageBox::information(this,
                                u"当前计划正处于编辑状态，请按【保存计划】或【取消保存】按钮！"_s);
        return;
    }
    if (!currentPlan().isValid() || !mayEdit())
        return;
    // Lets the user pick one employee; a cancelled pick returns without any change.
    const std::optional<EmployeeHandOver> e = TfrmYgxxList::pick(this);
    if (!e)
        return;
    QString error;
    if (!addPlanParticipant(dmHRM().conn, currentPlan(), *e, nullptr, &error))
        MessageBox::error(this, error);
    // The participant list is reloaded even after a failed add.
    reloadParticipants();
}

void TfrmPxjh::delMan()
{
    const int row = m_people->currentIndex().row();
    if (row < 0 || !mayEdit())
        return;
    // The question names the participant from Ygxm, and the row is removed by its RowKey.
    const QSqlRecord rec = m_peopleModel->record(row);
    if (MessageBox::question(
            this,
            u"您确定要删除选中的培训计划人员【"_s + rec.value(u"Ygxm"_s).toString() + u"】吗？"_s,
            MessageBox::captionInformation(), QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString error;
    if (!removePlanParticipant(dmHRM().conn, rec.value(u"RowKey"_s), &error))
        MessageBox::error(this, error);
    reloadParticipants();
}

void TfrmPxjh::delAll()
{
    // rowCount is complete because reloadParticipants fetches every row, so an empty list returns
    // before any question is asked.
    if (m_peopleModel->rowCount() == 0 || !mayEdit())
        return;
    if (MessageBox::question(
            this, u"您确定要删除培训计划人员吗？"_s, MessageBox::captionInformation(),
            QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString error;
    // The removal is made by the current plan's JhID rather than row by row.
    if (!removeAllPlanParticipants(dmHRM().conn, currentPlan(), &error))
        MessageBox::error(this, error);
    reloadParticipants();
}

} // namespace hrm
