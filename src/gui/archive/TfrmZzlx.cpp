#include "gui/archive/TfrmZzlx.h"

#include "core/shell/LoginInfo.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/ShortList.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

const QString EditRight = u"N02"_s;

} // namespace

EditorConfig TfrmZzlxInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmZzlxInfo"_s;
    c.caption = u"证照类型编辑"_s;
    c.table = u"dm_Zzlx"_s;
    c.editRight = EditRight;
    c.employeeBlock = false;
    c.fields = {
        F::edit(u"edtZzlxmc"_s, u"证照类型:"_s, u"Zzlxmc"_s)
            .required(u"请正确输入证照类型名称！"_s),
        F::combo(u"cbbZzywqx"_s, u"有无期限:"_s, u"Zzywqx"_s)
            .withItems({u"有期限"_s, u"无期限"_s})
            .required(u"请正确选择证照“有无期限”！"_s)
            .trim(),
    };
    return c;
}

TfrmZzlxInfo::TfrmZzlxInfo(QWidget* parent) : RecordEditor(config(), parent) {}

TfrmZzlx::TfrmZzlx(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmZzlx"_s);
    setWindowTitle(u"证照类型设置"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(360, 400);

    auto* outer = new QVBoxLayout(this);
    auto* group = new QGroupBox(u"证照类型列表"_s, this);
    auto* groupLayout = new QVBoxLayout(group);
    m_types = new ShortList(group, u"grdZzlx"_s, u"ZzlxID"_s);
    m_types->setStatement(u"select * from dm_Zzlx"_s);
    GridColumnSetting name;
    name.field = u"Zzlxmc"_s;
    name.caption = u"证照类型"_s;
    name.width = 100;
    GridColumnSetting term;
    term.order = 1;
    term.field = u"Zzywqx"_s;
    term.caption = u"有无期限"_s;
    term.width = 80;
    m_types->gridView()->setColumns({name, term});
    groupLayout->addWidget(m_types->view());
    outer->addWidget(group, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& objectName, const QString& text) {
        auto* b = plainButton(this, objectName, text);
        buttons->addWidget(b);
        return b;
    };
    connect(button(u"btnNew"_s, u"新增"_s), &QPushButton::clicked, this, &TfrmZzlx::addType);
    connect(button(u"btnModif"_s, u"修改"_s), &QPushButton::clicked, this, &TfrmZzlx::modifyType);
    connect(button(u"btnDel"_s, u"删除"_s), &QPushButton::clicked, this, &TfrmZzlx::deleteType);
    button(u"btnHelp"_s, u"帮助"_s);
    connect(button(u"btnExit"_s, u"退出"_s), &QPushButton::clicked, this, &QDialog::reject);
    outer->addLayout(buttons);
    connect(m_types->view(), &QTableView::doubleClicked, this, &TfrmZzlx::modifyType);

    m_types->reload();
}

void TfrmZzlx::run(QWidget* parent)
{
    TfrmZzlx w(parent);
    w.exec();
}

QSqlQueryModel* TfrmZzlx::model() const
{
    return m_types->model();
}

QTableView* TfrmZzlx::grid() const
{
    return m_types->view();
}

QVariant TfrmZzlx::currentKey() const
{
    return m_types->currentKey();
}

bool TfrmZzlx::mayEdit()
{
    if (loginInfo().hasRight(EditRight))
        return true;
    showNoRights(this);
    return false;
}

TfrmZzlxInfo* TfrmZzlx::createEditor(EditorMode mode)
{
    if (!mayEdit())
        return nullptr;
    if (mode == EditorMode::Edit && m_types->rowCount() == 0)
        return nullptr;
    auto* editor = new TfrmZzlxInfo(this);
    editor->setMode(mode, mode == EditorMode::Edit ? currentKey() : QVariant());
    m_types->follow(editor);
    return editor;
}

void TfrmZzlx::openEditor(EditorMode mode)
{
    std::unique_ptr<TfrmZzlxInfo> editor(createEditor(mode));
    if (editor)
        editor->exec();
}

void TfrmZzlx::addType()
{
    openEditor(EditorMode::New);
}

void TfrmZzlx::modifyType()
{
    openEditor(EditorMode::Edit);
}

void TfrmZzlx::deleteType()
{
    if (!mayEdit() || m_types->rowCount() == 0)
        return;
    if (MessageBox::show(this, QMessageBox::Question, u"您确定要删除选中的信息吗？"_s,
                         MessageBox::captionWarning(), QMessageBox::Ok | QMessageBox::Cancel,
                         QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    m_types->removeCurrent(u"dm_Zzlx"_s);
}

void TfrmZzlx::done(int result)
{
    m_types->clear(); // closes the list's result
    QDialog::done(result);
}

} // namespace hrm
