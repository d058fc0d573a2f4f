/*
 * Holds the attendance item list over kq_Kqxm, the editor for one item, and TfrmKqjsgs, the
 * formula dialog. The item editor keeps two formula strings outside its fields: the display form
 * (Jsgs) and the column form (Gs). loaded() reads both, editFormula() replaces both through the
 * dialog, and collect() writes both back. The formula button is enabled only while the type combo
 * shows the calculated type. The dialog builds the display text from a keypad and from
 * double-clicked item names wrapped in braces. On save, translateFormula turns that text into the
 * column form.
 */
#include "gui/attendance/TfrmKqxm.h"

#include "core/attendance/AttendanceFormula.h"
#include "core/attendance/AttendanceMonth.h"
#include "core/db/Database.h"
#include "core/db/TdmHRM.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ShortList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

GridColumnSetting gridColumn(int order, const QString& field, const QString& caption, int width)
{
    GridColumnSetting c;
    c.order = order;
    c.field = field;
    c.caption = caption;
    c.width = width;
    return c;
}

QString calculatedType()
{
    // Converts the UTF-8 constant once per call so it can be compared with the combo's QString
    // text.
    return QString::fromUtf8(CalculatedItemType);
}

} // namespace

ShortListConfig TfrmKqxm::config()
{
    ShortListConfig c;
    c.objectName = u"TfrmKqxm"_s;
    c.caption = u"考勤项目设置"_s;
    c.groupCaption = u"考勤项目列表"_s;
    c.gridName = u"grdKqxm"_s;
    c.table = u"kq_Kqxm"_s;
    c.statement = u"select * from kq_Kqxm\n\norder by Xmxh"_s;
    c.columns = {
        gridColumn(0, u"Xmxh"_s, u"序号"_s, 40),     gridColumn(1, u"Kqxm"_s, u"考勤项目"_s, 120),
        gridColumn(2, u"Xskd"_s, u"显示宽度"_s, 60), gridColumn(3, u"Xmlx"_s, u"项目类型"_s, 80),
        gridColumn(4, u"Sfxs"_s, u"是否显示"_s, 60), gridColumn(5, u"Jsgs"_s, u"计算公式"_s, 280)};
    c.size = QSize(720, 420);
    c.editor = [](QWidget* parent) { return new TfrmKqxmInfo(parent); };
    c.deleteQuestion.text = u"您确定要删除当前选中的【考勤项目】信息吗？"_s;
    c.deleteQuestion.caption = MessageBox::captionInformation();
    // These buttons appear in this order; the list also shows a tool bar.
    c.buttons = {u"btnHelp"_s,  u"btnNew"_s, u"btnModif"_s, u"btnDel"_s,
                 u"btnPrint"_s, u"btnSx"_s,  u"btnExit"_s};
    c.toolBar = true;
    return c;
}

TfrmKqxm::TfrmKqxm(QWidget* parent) : ShortListWindow(config(), parent) {}

EditorConfig TfrmKqxmInfo::config()
{
    using F = EditorField;
    EditorConfig c;
    c.objectName = u"TfrmKqxmInfo"_s;
    c.caption = u"考勤项目编辑"_s;
    c.table = u"kq_Kqxm"_s;
    c.employeeBlock = false;
    c.fields = {
        F::integer(u"edtXmxh"_s, u"序    号:"_s, u"Xmxh"_s).required(u"请正确输入“序号”！"_s),
        F::edit(u"edtKqxm"_s, u"考勤项目:"_s, u"Kqxm"_s).trim(),
        F::combo(u"cbbXmlx"_s, u"项目类型:"_s, u"Xmlx"_s)
            .withItems({QString::fromUtf8(RecordedItemType), calculatedType()}),
        F::integer(u"edtXskd"_s, u"显示宽度:"_s, u"Xskd"_s),
        F::check(u"chkSfxs"_s, u"是否显示:"_s, u"Sfxs"_s),
    };
    return c;
}

TfrmKqxmInfo::TfrmKqxmInfo(QWidget* parent) : RecordEditor(config(), parent)
{
    // The button starts disabled and is switched on only through typeChanged.
    m_formulaButton = plainButton(this, u"RzbtnJsgs"_s, u"计算公式"_s);
    m_formulaButton->setEnabled(false);
    // An empty caption adds the button to the editor's layout without a label.
    addToLayout(QString(), m_formulaButton);
    connect(m_formulaButton, &QPushButton::clicked, this, &TfrmKqxmInfo::editFormula);
    // Following text changes lets both a choice by the clerk and a value set by the editor switch
    // the button.
    connect(control<QComboBox>(u"cbbXmlx"_s), &QComboBox::currentTextChanged, this,
            &TfrmKqxmInfo::typeChanged);
}

void TfrmKqxmInfo::typeChanged(const QString& type)
{
    // Only an exact match with the calculated type enables the button; leading or trailing blanks
    // would not match.
    m_formulaButton->setEnabled(type == calculatedType());
}

void TfrmKqxmInfo::cleared()
{
    // A new item defaults to the recorded type, width 70 and shown.
    setFieldValue(*field(u"cbbXmlx"_s), QString::fromUtf8(RecordedItemType));
    setFieldValue(*field(u"edtXskd"_s), 70);
    setFieldValue(*field(u"chkSfxs"_s), true);
    // The formula strings are cleared so a new item does not inherit those of the item last
    // edited.
    m_display.clear();
    m_column.clear();
    // Called directly so the button follows the type even when setting the combo raised no
    // currentTextChanged, as happens when the text did not change.
    typeChanged(control<QComboBox>(u"cbbXmlx"_s)->currentText());
}

void TfrmKqxmInfo::loaded(const QVariantMap& row)
{
    for (auto it = row.begin(); it != row.end(); ++it) {
        // Column names are matched in any letter case, since the row's keys keep the case the
        // database returns.
        if (it.key().compare(u"Jsgs"_s, Qt::CaseInsensitive) == 0)
            m_display = it.value().toString();
        else if (it.key().compare(u"Gs"_s, Qt::CaseInsensitive) == 0)
            m_column = it.value().toString();
    }
    // The type field has been loaded by now, so the button is brought into line with it.
    typeChanged(control<QComboBox>(u"cbbXmlx"_s)->currentText());
}

bool TfrmKqxmInfo::validate()
{
    const QVariant number = fieldValue(*field(u"edtXmxh"_s));
    const int n = number.toInt();
    // The range 1 to 60 matches the Kq1 to Kq60 columns of the summary, which skips items outside
    // it.
    if (n <= 0 || n > 60) {
        MessageBox::information(this, u"【序号】只能时 1～60 间的整数！"_s);
        control(u"edtXmxh"_s)->setFocus();
        return false;
    }
    // Only new items are counted against the existing numbers; a changed item would find its own
    // row.
    if (mode() == EditorMode::New) {
        QString error;
        // An empty result means the query failed, with error filled; otherwise it holds the count.
        const auto found = database().scalar(u"select count(*) from kq_Kqxm where xmxh=:_xmxh"_s,
                                             {{u"_xmxh"_s, n}}, &error);
        if (!found) {
            MessageBox::error(this, error);
            return false;
        }
        if (found->toInt() > 0) {
            MessageBox::information(this, u"您输入的【序号】已经存在，请重新输入！"_s);
            control(u"edtXmxh"_s)->setFocus();
            return false;
        }
    }
    if (fieldValue(*field(u"edtKqxm"_s)).toString().trimmed().isEmpty()) {
        MessageBox::information(this, u"请正确输入【考勤项目】！"_s);
        control(u"edtKqxm"_s)->setFocus();
        return false;
    }
    // Unlike the other checks, a missing type is shown as an error box.
    if (fieldValue(*field(u"cbbXmlx"_s)).toString().trimmed().isEmpty()) {
        MessageBox::error(this, u"请正确选择【项目类型】！"_s);
        control(u"cbbXmlx"_s)->setFocus();
        return false;
    }
    return true;
}

void TfrmKqxmInfo::collect(QVariantMap& values)
{
    // An empty or unreadable width is the default width.
    if (values.value(u"Xskd"_s).toString().trimmed().isEmpty())
        values.insert(u"Xskd"_s, 70);
    // Both formula strings are written for every item, empty ones included, so clearing them is
    // saved too.
    values.insert(u"Jsgs"_s, m_display);
    values.insert(u"Gs"_s, m_column);
}

void TfrmKqxmInfo::editFormula()
{
    // The dialog is modal; the strings change only when it is accepted, and a cancel keeps both.
    TfrmKqjsgs editor(this);
    editor.setFormulas(m_display, m_column);
    if (editor.exec() != QDialog::Accepted)
        return;
    m_display = editor.displayFormula();
    m_column = editor.columnFormula();
}

TfrmKqjsgs::TfrmKqjsgs(QWidget* parent) : QDialog(parent)
{
    setObjectName(u"TfrmKqjsgs"_s);
    setWindowTitle(u"考勤计算公式"_s);
    resize(560, 360);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(u"mmoJsgs"_s);

    auto* group = new QGroupBox(u"可参与计算的考勤项目"_s, this);
    auto* groupLayout = new QVBoxLayout(group);
    // The list's rows are keyed by RowKey; it shows every item, recorded or calculated.
    m_items = new ShortList(group, u"grdKqxm"_s, u"RowKey"_s);
    m_items->gridView()->setColumns({gridColumn(0, u"Kqxm"_s, u"考勤项目"_s, 140)});
    m_items->setStatement(u"select * from kq_kqxm"_s);
    groupLayout->addWidget(m_items->view());
    // A double-click appends the clicked row's item name, using the model's row index.
    connect(m_items->view(), &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { appendItem(index.row()); });

    auto* keypad = new QGridLayout;
    const QStringList keys{u"1"_s, u"2"_s, u"3"_s, u"+"_s, u"4"_s, u"5"_s, u"6"_s,
                           u"-"_s, u"7"_s, u"8"_s, u"9"_s, u"*"_s, u"0"_s, u"."_s,
                           u"="_s, u"/"_s, u"("_s, u")"_s, u"<"_s, u">"_s};
    // Four keys to a row: index 6, the key "6", lands in row 1, column 2.
    for (int i = 0; i < keys.size(); ++i) {
        QPushButton* key = plainButton(this, u"btnKey%1"_s.arg(i), keys.at(i));
        keypad->addWidget(key, i / 4, i % 4);
        // Each lambda captures its own copy of its key's text.
        connect(key, &QPushButton::clicked, this, [this, text = keys.at(i)] { append(text); });
    }

    auto* buttons = new QHBoxLayout;
    const QList<std::pair<QString, QString>> names{{u"RzbtnJy"_s, u"校验"_s},
                                                   {u"RzbtnQk"_s, u"清空"_s},
                                                   {u"RzbtnBc"_s, u"保存"_s},
                                                   {u"RzbtnQx"_s, u"取消"_s}};
    QList<QPushButton*> made;
    for (const auto& [name, text] : names) {
        made << plainButton(this, name, text);
        buttons->addWidget(made.last());
    }
    // made follows the order of names, so index 0 is check, 1 clear, 2 save and 3 cancel.
    connect(made.at(0), &QPushButton::clicked, this, &TfrmKqjsgs::check);
    // Clearing goes straight to the text edit and leaves the stored column form unchanged.
    connect(made.at(1), &QPushButton::clicked, m_text, &QPlainTextEdit::clear);
    connect(made.at(2), &QPushButton::clicked, this, &TfrmKqjsgs::save);
    connect(made.at(3), &QPushButton::clicked, this, &QDialog::reject);

    auto* right = new QVBoxLayout;
    right->addWidget(m_text, 1);
    right->addLayout(keypad);
    auto* body = new QHBoxLayout;
    body->addWidget(group);
    body->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);
    // The items are loaded after the layout is complete.
    m_items->reload();
}

// The display form goes into the text edit. The column form is kept as given until a successful
// save replaces it.
void TfrmKqjsgs::setFormulas(const QString& display, const QString& column)
{
    m_text->setPlainText(display);
    m_column = column;
}

QString TfrmKqjsgs::displayFormula() const
{
    return m_text->toPlainText();
}

void TfrmKqjsgs::append(const QString& text)
{
    // Text is always added at the end of the formula, not at the cursor.
    m_text->setPlainText(m_text->toPlainText() + text);
}

void TfrmKqjsgs::appendItem(int row)
{
    // Row indexes outside the loaded rows are ignored.
    if (row < 0 || row >= m_items->rowCount())
        return;
    // The braces mark an item name inside the formula, so an item named X is appended as {X}.
    append(u"{"_s + m_items->model()->record(row).value(u"Kqxm"_s).toString() + u"}"_s);
}

void TfrmKqjsgs::check()
{
    // Only reports problems; a valid formula gives no message and changes nothing.
    const FormulaTranslation t = translateFormula(dmHRM().conn, displayFormula());
    if (!t.ok)
        MessageBox::error(this, formulaErrorText(t.reason), MessageBox::captionInformation());
}

void TfrmKqjsgs::save()
{
    const FormulaTranslation t = translateFormula(dmHRM().conn, displayFormula());
    if (!t.ok)
        return; // the formula stays for correction; "校验" says what is wrong
    // The translated column form is stored before accept() so that the caller can read it together
    // with the display text.
    m_column = t.columnFormula;
    accept();
}

} // namespace hrm
