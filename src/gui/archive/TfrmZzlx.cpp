#include "archive/TfrmZzlx.h"

#include "data/RecordWriter.h"
#include "db/Dataset.h"
#include "db/TdmHRM.h"
#include "framework/GridView.h"
#include "framework/MessageBox.h"
#include "framework/NoRights.h"
#include "shell/LoginInfo.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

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
    m_grid = GridView::makeListView(group, u"grdZzlx"_s);
    m_model = new QSqlQueryModel(this);
    m_grid->setModel(m_model);
    m_gridView = new GridView(m_grid);
    GridColumnSetting name;
    name.field = u"Zzlxmc"_s;
    name.caption = u"证照类型"_s;
    name.width = 100;
    GridColumnSetting term;
    term.order = 1;
    term.field = u"Zzywqx"_s;
    term.caption = u"有无期限"_s;
    term.width = 80;
    m_gridView->setColumns({name, term});
    groupLayout->addWidget(m_grid);
    outer->addWidget(group, 1);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](const QString& objectName, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(objectName);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button(u"btnNew"_s, u"新增"_s), &QPushButton::clicked, this, &TfrmZzlx::addType);
    connect(button(u"btnModif"_s, u"修改"_s), &QPushButton::clicked, this, &TfrmZzlx::modifyType);
    connect(button(u"btnDel"_s, u"删除"_s), &QPushButton::clicked, this, &TfrmZzlx::deleteType);
    button(u"btnHelp"_s, u"帮助"_s);
    connect(button(u"btnExit"_s, u"退出"_s), &QPushButton::clicked, this, &QDialog::reject);
    outer->addLayout(buttons);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmZzlx::modifyType);

    reload();
}

void TfrmZzlx::run(QWidget* parent)
{
    TfrmZzlx w(parent);
    w.exec();
}

bool TfrmZzlx::reload(const QVariant& key, int row)
{
    Dataset ds(dmHRM().conn, u"qryZzlx"_s);
    ds.setSql(u"select * from dm_Zzlx"_s);
    if (!ds.open()) {
        m_model->clear();
        MessageBox::error(this, ds.lastError());
        return false;
    }
    m_model->setQuery(ds.takeQuery());
    while (m_model->canFetchMore())
        m_model->fetchMore(); // a short list
    if (m_model->rowCount() == 0)
        return true;
    const int keyColumn = m_model->record().indexOf(u"ZzlxID"_s);
    int current = qBound(0, row, m_model->rowCount() - 1);
    for (int r = 0; key.isValid() && r < m_model->rowCount(); ++r) {
        if (m_model->data(m_model->index(r, keyColumn)) == key) {
            current = r;
            break;
        }
    }
    m_grid->setCurrentIndex(m_model->index(current, m_gridView->visibleColumnsInOrder().value(0)));
    return true;
}

QVariant TfrmZzlx::currentKey() const
{
    if (m_model->rowCount() == 0)
        return {};
    const int r = qMax(0, m_grid->currentIndex().row());
    return m_model->record(r).value(u"ZzlxID"_s);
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
    if (mode == EditorMode::Edit && m_model->rowCount() == 0)
        return nullptr;
    auto* editor = new TfrmZzlxInfo(this);
    editor->setMode(mode, mode == EditorMode::Edit ? currentKey() : QVariant());
    connect(editor, &RecordEditor::saved, this,
            [this](const QVariant& key) { reload(key, qMax(0, m_grid->currentIndex().row())); });
    return editor;
}

void TfrmZzlx::addType()
{
    if (TfrmZzlxInfo* editor = createEditor(EditorMode::New)) {
        editor->exec();
        delete editor;
    }
}

void TfrmZzlx::modifyType()
{
    if (TfrmZzlxInfo* editor = createEditor(EditorMode::Edit)) {
        editor->exec();
        delete editor;
    }
}

void TfrmZzlx::deleteType()
{
    if (!mayEdit() || m_model->rowCount() == 0)
        return;
    const int row = qMax(0, m_grid->currentIndex().row());
    const QVariant key = currentKey();
    if (MessageBox::show(this, QMessageBox::Question, u"您确定要删除选中的信息吗？"_s,
                         MessageBox::captionWarning(), QMessageBox::Ok | QMessageBox::Cancel,
                         QMessageBox::Cancel) != QMessageBox::Ok)
        return;
    QString error;
    if (!RecordWriter::remove(dmHRM().conn, u"dm_Zzlx"_s, key, &error)) {
        MessageBox::error(this, error);
        return;
    }
    reload({}, row);
}

void TfrmZzlx::done(int result)
{
    m_model->clear(); // closes the list's result
    QDialog::done(result);
}

} // namespace hrm
