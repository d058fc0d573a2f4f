/*
 * Builds the goods catalogue windows: a browser and a picker whose left tree lists the goods types
 * of dm_wplx, the single-item editor, and a modal grid for the types themselves. fillGoodsTypeTree
 * stores each type's id on its tree node and treeFilter turns that id into the list filter. The
 * catalogue browser rebuilds the tree after the type dialog closes and whenever its editor emits
 * typeAdded. The editor resolves the typed type name to an id in the hidden wplxID field when the
 * type box loses focus, and may add a new type. Edits in the type grid stay in the model until
 * saveTypes submits them.
 */
#include "gui/goods/TfrmWpzl.h"

#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "core/goods/GoodsCatalogue.h"
#include "core/goods/StockMovements.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/TovDateEdit.h"

#include <QComboBox>
#include <QDate>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// The right checked before opening the type dialog and before adding a type from the editor; it is
// also the editRight of the catalogue and editor configs.
const QString EditRight = u"N24"_s;

// Shared by the catalogue and the picker; each pair is a caption and the wp_wpzl column searched.
QList<FindField> goodsFindFields()
{
    return {{u"物品编号"_s, u"wpID"_s},
            {u"物品名称"_s, u"wpmc"_s},
            {u"物品类型"_s, u"wplx"_s},
            {u"备注信息"_s, u"enote"_s}};
}

} // namespace

bool fillGoodsTypeTree(QTreeWidget* tree, QString* error)
{
    // Clearing first lets rebuildTree call this again without leaving a second root.
    tree->clear();
    auto* root = new QTreeWidgetItem(tree, {u"所有类型"_s});
    // Id 0 marks the root; treeFilter turns it into "All" instead of a wplxID condition.
    root->setData(0, Qt::UserRole, 0);
    Dataset ds(dmHRM().conn);
    ds.setSql(u"select * from dm_wplx"_s);
    // The root was added before the query, so on failure the tree still holds the root alone.
    if (!ds.open()) {
        if (error)
            *error = ds.lastError();
        return false;
    }
    while (ds.next()) {
        auto* node = new QTreeWidgetItem(root, {ds.value(u"lxmc"_s).toString()});
        // treeFilter turns this id into the filter, e.g. a type with ID 7 lists "wplxID=7".
        node->setData(0, Qt::UserRole, ds.value(u"ID"_s).toInt());
    }
    tree->expandAll();
    return true;
}

void GoodsTypeBrowser::rebuildTree()
{
    // Does nothing when the browser has no tree; a failed fill shows the database text and leaves
    // the root-only tree.
    if (tree()) {
        QString error;
        if (!fillGoodsTypeTree(tree(), &error))
            MessageBox::error(this, error);
    }
}

bool GoodsTypeBrowser::createTree()
{
    if (tree())
        tree()->setHeaderLabel(u"物品类型导航"_s);
    // The fill's error text is dropped here; the framework only sees false, either for a missing
    // tree or a failed query.
    QString error;
    return tree() && fillGoodsTypeTree(tree(), &error);
}

QString GoodsTypeBrowser::treeFilter(QTreeWidgetItem* node, QString* error)
{
    Q_UNUSED(error)
    const int id = node->data(0, Qt::UserRole).toInt();
    // error is never set here.
    return id == 0 ? u"All"_s : u"wplxID=%1"_s.arg(id);
}

BrowserConfig TfrmWpzl::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmWpzl"_s;
    c.caption = u"物品资料管理"_s;
    c.selectPart = u"select * from wp_wpzl"_s;
    c.table = u"wp_wpzl"_s;
    c.gridKey = u"frmWpzl_grdWpzl"_s;
    c.gridName = u"grdWpzl"_s;
    c.gridCaption = u"物品资料列表"_s;
    c.editRight = EditRight;
    c.deleteQuestion =
        DeleteQuestion::yesNo(u"您确定要删除选中的记录吗？"_s, MessageBox::captionInformation(),
                              QMessageBox::Question, QMessageBox::Yes);
    c.findFields = goodsFindFields();
    c.tree = BrowserTree::Custom;
    // The editor is always created; typeAdded is wired to rebuildTree only when the parent really
    // is a GoodsTypeBrowser.
    c.editor = [](QWidget* parent) {
        auto* editor = new TfrmWpzlInfo(parent);
        // A type added from the editor shows in the tree at once.
        if (auto* browser = qobject_cast<GoodsTypeBrowser*>(parent))
            QObject::connect(editor, &TfrmWpzlInfo::typeAdded, browser,
                             &GoodsTypeBrowser::rebuildTree);
        return editor;
    };
    // The static_cast assumes the browser running this tool is a TfrmWpzl, which holds for the
    // browser built from this config.
    c.tools = {{u"btnWplx"_s, u"物品类型"_s, BrowserTool::Place::BeforeNew,
                [](RecordBrowser& b) { static_cast<TfrmWpzl&>(b).openTypes(); }}};
    c.treeCaption = GoodsTypeTreeCaption;
    // Called after the tools are declared; its order list includes btnWplx, which only this config
    // defines.
    goodsListTools(c);
    return c;
}

TfrmWpzl::TfrmWpzl(QWidget* parent) : GoodsTypeBrowser(config(), parent)
{
    setWindowState(Qt::WindowMaximized);
}

void TfrmWpzl::openTypes()
{
    // The same right is checked again in the editor's typeLeft before a type is added there.
    if (!loginInfo().hasRight(EditRight)) {
        showNoRights(this);
        return;
    }
    // run blocks until the dialog closes, so the tree is rebuilt once afterwards whether or not
    // the types changed.
    TfrmWplx::run(this);
    rebuildTree();
}

EditorConfig TfrmWpzlInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmWpzlInfo"_s;
    c.caption = u"物品资料编辑"_s;
    c.table = u"wp_wpzl"_s;
    c.editRight = EditRight;
    c.employeeBlock = false;
    c.keepAddingBox = true;
    // Recomputes the amount from the unit price edtWpdj and the quantity edtWpsl through
    // amountText whenever those fields are the source.
    const auto amount = [](const QVariantMap& in) -> QVariant {
        return amountText(in.value(u"edtWpdj"_s).toDouble(), in.value(u"edtWpsl"_s).toDouble());
    };
    // rgJskc is bound to no column ({}); loaded and collect map it to jskc by hand.
    c.fields = {
        F::edit(u"edtWpID"_s, u"物品编号:"_s, u"wpID"_s),
        F::edit(u"edtWpmc"_s, u"物品名称:"_s, u"wpmc"_s),
        F::combo(u"cbbWplx"_s, u"物品类型:"_s, u"wplx"_s, u"dm_wplx"_s, u"lxmc"_s)
            .lookup(u"dm_wplx"_s, u"lxmc"_s)
            .fill(u"ID"_s, u"hidWplxID"_s),
        F::hidden(u"hidWplxID"_s, u"wplxID"_s, 0),
        F::real(u"edtWpsl"_s, u"登记数量:"_s, u"wpsl"_s).digitsOnly(),
        F::real(u"edtWpdj"_s, u"物品单价:"_s, u"wpdj"_s).digitsOnly(),
        F::real(u"edtWpje"_s, u"总 金 额:"_s, u"wpje"_s)
            .digitsOnly()
            .derivedFromFields({u"edtWpdj"_s, u"edtWpsl"_s}, amount),
        F::choice(u"rgJskc"_s, u"计算库存"_s, {}, {u"是"_s, u"否"_s}),
        F::date(u"dtpDjrq"_s, u"登记日期:"_s, u"djrq"_s),
        F::memo(u"mmoEnote"_s, u"备    注:"_s, u"enote"_s),
    };
    c.save = saveGoodsItem;
    return c;
}

TfrmWpzlInfo::TfrmWpzlInfo(QWidget* parent) : RecordEditor(config(), parent)
{
    // Focus leaving the type box runs typeLeft; leaving either number box empty sets it to "0".
    // edtWpje has no filter.
    for (const QString& name : {u"cbbWplx"_s, u"edtWpsl"_s, u"edtWpdj"_s})
        control(name)->installEventFilter(this);
}

int TfrmWpzlInfo::typeId() const
{
    // hidWplxID starts at 0, becomes the found or added type's id in typeLeft, or -1 once validate
    // accepts an empty type.
    return fieldValue(*field(u"hidWplxID"_s)).toInt();
}

void TfrmWpzlInfo::created() {}

void TfrmWpzlInfo::cleared()
{
    // A cleared form starts with numbers at "0", stock counting on (是) and today's date.
    for (const QString& name : {u"edtWpsl"_s, u"edtWpdj"_s, u"edtWpje"_s})
        control<QLineEdit>(name)->setText(u"0"_s);
    setFieldValue(*field(u"rgJskc"_s), u"是"_s);
    control<TovDateEdit>(u"dtpDjrq"_s)->setDate(QDate::currentDate());
}

void TfrmWpzlInfo::loaded(const QVariantMap& row)
{
    bool counted = false;
    // The key is matched ignoring case; when no key matches, counted stays false and 否 is shown.
    for (auto it = row.cbegin(); it != row.cend(); ++it) {
        if (it.key().compare(u"jskc"_s, Qt::CaseInsensitive) == 0)
            counted = it.value().toBool();
    }
    setFieldValue(*field(u"rgJskc"_s), counted ? u"是"_s : u"否"_s);
}

bool TfrmWpzlInfo::eventFilter(QObject* watched, QEvent* event)
{
    // The base filter still runs afterwards, so the event is never swallowed here.
    if (event->type() == QEvent::FocusOut) {
        if (watched == control(u"cbbWplx"_s)) {
            typeLeft();
        } else if (auto* e = qobject_cast<QLineEdit*>(watched); e && e->text().isEmpty()) {
            e->setText(u"0"_s);
        }
    }
    return RecordEditor::eventFilter(watched, event);
}

void TfrmWpzlInfo::typeLeft()
{
    auto* box = control<QComboBox>(u"cbbWplx"_s);
    const QString name = box->currentText().trimmed();
    // An empty name leaves hidWplxID as it was.
    if (name.isEmpty())
        return;
    int id = 0;
    QString error;
    // A miss with an empty error means no such type exists; a miss with a text is a database
    // failure and stops here.
    if (findGoodsType(database(), name, &id, &error)) {
        setFieldValue(*field(u"hidWplxID"_s), id);
        return;
    }
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    // Declining returns with hidWplxID unchanged.
    if (MessageBox::question(this, u"您输入的是新类型，要自动增加到物品类型数据库中吗？"_s) !=
        QMessageBox::Yes)
        return;
    // Adding a type is a change of the goods types, which needs their edit right.
    if (!loginInfo().hasRight(EditRight)) {
        showNoRights(this);
        return;
    }
    if (!addGoodsType(database(), name, &id, &error)) {
        MessageBox::error(this, error);
        return;
    }
    // The new name is added to the box so it can be chosen again; typeAdded lets the browser
    // rebuild its tree.
    box->addItem(name);
    setFieldValue(*field(u"hidWplxID"_s), id);
    emit typeAdded();
}

bool TfrmWpzlInfo::validate()
{
    auto* number = control<QLineEdit>(u"edtWpID"_s);
    // Checks run in this order and stop at the first failure, putting focus on the offending box:
    // number, its uniqueness, name, type.
    if (number->text().trimmed().isEmpty()) {
        MessageBox::show(this, QMessageBox::Critical, u"请正确输入“物品编号”。"_s,
                         MessageBox::captionInformation(), QMessageBox::Ok, QMessageBox::NoButton);
        number->setFocus();
        return false;
    }
    // Uniqueness is checked only for a new item; a modified item's wpID is not rechecked.
    if (mode() == EditorMode::New) {
        const std::optional<QVariant> n =
            database().scalar(u"select count(*) from wp_wpzl where wpID=:_wpID"_s,
                              {{u"_wpID"_s, number->text().trimmed()}});
        // Only a count above 0 blocks the save.
        if (n && n->toInt() > 0) {
            MessageBox::show(this, QMessageBox::Critical, goodsNumberTakenMessage(),
                             MessageBox::captionInformation(), QMessageBox::Ok,
                             QMessageBox::NoButton);
            number->setFocus();
            return false;
        }
    }
    auto* name = control<QLineEdit>(u"edtWpmc"_s);
    if (name->text().trimmed().isEmpty()) {
        MessageBox::error(this, u"请正确选择“物品名称”！"_s);
        name->setFocus();
        return false;
    }
    auto* type = control<QComboBox>(u"cbbWplx"_s);
    if (type->currentText().trimmed().isEmpty()) {
        if (MessageBox::question(this,
                                 u"您确定不选择物品分类吗？\n"
                                 u"未选择分类的物品归类于“所有类型”中。"_s) != QMessageBox::Yes) {
            type->setFocus();
            return false;
        }
        // Stores -1 as wplxID; no type node has that id, so the item shows only under the root.
        setFieldValue(*field(u"hidWplxID"_s), -1);
    }
    auto* price = control<QLineEdit>(u"edtWpdj"_s);
    auto* quantity = control<QLineEdit>(u"edtWpsl"_s);
    // Empty numbers become "0" before the amount is computed from the final price and quantity.
    for (QLineEdit* e : {price, quantity}) {
        if (e->text().trimmed().isEmpty())
            e->setText(u"0"_s);
    }
    control<QLineEdit>(u"edtWpje"_s)
        ->setText(amountText(price->text().toDouble(), quantity->text().toDouble()));
    return true;
}

void TfrmWpzlInfo::collect(QVariantMap& values)
{
    // jskc is true only when 是 is selected.
    values.insert(u"jskc"_s, fieldValue(*field(u"rgJskc"_s)).toString() == u"是"_s);
}

void goodsListTools(BrowserConfig& c)
{
    // The browser's button order; btnWplx appears only where a config defines it.
    c.toolOrder = {u"btnHelp"_s,   u"btnWplx"_s,  u"btnSet"_s,  u"btnNew"_s,
                   u"btnModif"_s,  u"btnDel"_s,   u"btnFind"_s, u"btnAllRecord"_s,
                   u"btnExport"_s, u"btnPrint"_s, u"btnExit"_s};
}

void goodsPickerTools(BrowserConfig& c)
{
    // Pickers get a choose button, non-exact find and no table settings button.
    c.chooseButton = u"btnSel"_s;
    c.exactFind = false;
    c.hiddenTools << u"btnSet"_s;
}

BrowserConfig TfrmWpzlList::config()
{
    BrowserConfig c;
    c.objectName = u"TfrmWpzlList"_s;
    c.caption = u"物品列表"_s;
    c.selectPart = u"select * from wp_wpzl"_s;
    c.table = u"wp_wpzl"_s;
    // Same gridKey as TfrmWpzl, with its own gridName.
    c.gridKey = u"frmWpzl_grdWpzl"_s;
    c.gridName = u"grdWpzlList"_s;
    c.gridCaption = u"物品列表"_s;
    c.findFields = goodsFindFields();
    c.tree = BrowserTree::Custom;
    c.treeCaption = GoodsTypeTreeCaption;
    c.picker = true;
    goodsPickerTools(c);
    return c;
}

TfrmWpzlList::TfrmWpzlList(QWidget* parent) : GoodsTypeBrowser(config(), parent) {}

std::optional<QVariantMap> TfrmWpzlList::pick(QWidget* parent)
{
    // Anything but acceptance, including closing the window, yields nullopt.
    TfrmWpzlList picker(parent);
    if (picker.exec() != QDialog::Accepted)
        return std::nullopt;
    return picker.chosenRow();
}

TfrmWplx::TfrmWplx(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmWplx"_s);
    setWindowTitle(u"物品类型设置"_s);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // OnManualSubmit keeps every insert, edit and removal in the model until saveTypes submits it.
    m_model = new QSqlTableModel(this, dmHRM().conn.connection());
    m_model->setTable(u"dm_wplx"_s);
    m_model->setEditStrategy(QSqlTableModel::OnManualSubmit);
    m_model->select();
    const int name = m_model->fieldIndex(u"lxmc"_s);
    m_model->setHeaderData(name, Qt::Horizontal, u"类型名称"_s);
    m_grid = new QTableView(this);
    m_grid->setObjectName(u"grdWplx"_s);
    m_grid->setModel(m_model);
    // Every column but lxmc is hidden, so ID and other fields are never edited here.
    for (int i = 0; i < m_model->columnCount(); ++i)
        m_grid->setColumnHidden(i, i != name);
    m_grid->setColumnWidth(name, 170);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* buttons = new QHBoxLayout;
    // The slot is a template parameter, so both TfrmWplx members and QDialog::reject can be wired
    // the same way.
    const auto add = [&](const QString& objectName, const QString& text, auto slot) {
        QPushButton* b = plainButton(this, objectName, text);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    };
    add(u"RzbtnAdd"_s, u"添加类型"_s, &TfrmWplx::addType);
    add(u"RzbtnSave"_s, u"保存数据"_s, &TfrmWplx::saveTypes);
    add(u"RzbtnDel"_s, u"删除类型"_s, &TfrmWplx::deleteType);
    // reject goes through done, so exiting with pending changes asks first.
    add(u"RzbtnExit"_s, u"退  出"_s, &QDialog::reject);
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(m_grid);
    outer->addLayout(buttons);
    resize(260, 360);
}

void TfrmWplx::run(QWidget* parent)
{
    TfrmWplx w(parent);
    w.exec();
}

void TfrmWplx::addType()
{
    const int row = m_model->rowCount();
    // The new row is appended and opened for editing; it reaches dm_wplx only through saveTypes.
    m_model->insertRow(row);
    const QModelIndex index = m_model->index(row, m_model->fieldIndex(u"lxmc"_s));
    m_grid->setCurrentIndex(index);
    m_grid->setFocus();
    m_grid->edit(index);
}

bool TfrmWplx::saveTypes()
{
    // On failure the database text is shown and false returned; done relies on that to keep the
    // dialog open.
    if (!m_model->submitAll()) {
        MessageBox::error(this, m_model->lastError().text());
        return false;
    }
    return true;
}

void TfrmWplx::deleteType()
{
    // With no current row nothing happens.
    const int row = m_grid->currentIndex().row();
    if (row < 0)
        return;
    if (MessageBox::question(this, u"您确定要删除选中的物品类型吗？"_s,
                             MessageBox::captionInformation(), QMessageBox::Yes | QMessageBox::No,
                             QMessageBox::No) != QMessageBox::Yes)
        return;
    // The removal is submitted at once, which also writes any other pending edits in the grid.
    m_model->removeRow(row);
    saveTypes();
}

void TfrmWplx::done(int result)
{
    // Every close path goes through done. Cancel or a failed save keeps the dialog open; No
    // discards the pending changes.
    if (m_model->isDirty()) {
        const auto answer = MessageBox::question(
            this, u"物品类型有尚未保存的修改，要保存吗？"_s, MessageBox::captionInformation(),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Cancel || (answer == QMessageBox::Yes && !saveTypes()))
            return;
        if (answer == QMessageBox::No)
            m_model->revertAll();
    }
    QDialog::done(result);
}

} // namespace hrm
