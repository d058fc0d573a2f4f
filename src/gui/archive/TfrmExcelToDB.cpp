#include "gui/archive/TfrmExcelToDB.h"

#include "core/shell/LoginInfo.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/NoRights.h"
#include "gui/framework/ProgressRunner.h"

#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

int& progressDelay()
{
    static int ms = 500;
    return ms;
}

enum Column { ColXh = 0, ColCaption = 1, ColSheet = 2 };

} // namespace

// The combo box over the selected cell of the third column: the sheet's columns to choose
// from, and a name may be typed. A choice from the list goes into the cell at once; a typed
// name when the editor closes.
class ExcelFieldDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setHeaders(const QStringList& headers) { m_headers = headers; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override
    {
        auto* combo = new QComboBox(parent);
        combo->setObjectName(u"cbbExcelField"_s);
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItem(TfrmExcelToDB::notSetText());
        combo->addItems(m_headers);
        auto* self = const_cast<ExcelFieldDelegate*>(this);
        connect(combo, &QComboBox::activated, self,
                [self, combo] { emit self->commitData(combo); });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        const QString text = index.data().toString();
        if (combo->currentText() == text)
            return;
        const int at = combo->findText(text, Qt::MatchExactly);
        if (at >= 0)
            combo->setCurrentIndex(at);
        else
            combo->setEditText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        QString text = static_cast<QComboBox*>(editor)->currentText().trimmed();
        if (text.isEmpty())
            text = TfrmExcelToDB::notSetText();
        // A typed name takes the header's own spelling when only the case differs.
        for (const QString& h : m_headers) {
            if (h.compare(text, Qt::CaseInsensitive) == 0) {
                text = h;
                break;
            }
        }
        model->setData(index, text);
    }

private:
    QStringList m_headers;
};

TfrmExcelToDB::TfrmExcelToDB(Database& db, const QString& table, QWidget* parent)
    : QDialog(parent), m_import(db, table)
{
    setObjectName(u"TfrmExcelToDB"_s);
    setWindowTitle(u"从Excel文件导入数据"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(u"rzsgrdField"_s);
    m_grid->setHorizontalHeaderLabels({u"序号"_s, u"系统字段"_s, u"Excel字段"_s});
    m_grid->setColumnWidth(ColXh, 40);
    m_grid->setColumnWidth(ColCaption, 120);
    m_grid->setColumnWidth(ColSheet, 140);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(22);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::DoubleClicked |
                            QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    m_grid->setMinimumSize(340, 360);
    m_delegate = new ExcelFieldDelegate(m_grid);
    m_grid->setItemDelegateForColumn(ColSheet, m_delegate);

    m_open = new QPushButton(u"打开Excel文件"_s, this);
    m_open->setObjectName(u"btnOpen"_s);
    m_start = new QPushButton(u"开始导入"_s, this);
    m_start->setObjectName(u"btnImport"_s);
    m_start->setEnabled(false);
    auto* exit = new QPushButton(u"退出"_s, this);
    exit->setObjectName(u"btnExit"_s);
    for (QPushButton* b : {m_open, m_start, exit})
        b->setAutoDefault(false);
    m_file = new QLabel(u"请打开要导入的Excel文件，再为每个系统字段选择对应的Excel列。"_s, this);
    m_file->setObjectName(u"lblFile"_s);
    m_file->setWordWrap(true);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_start);
    buttons->addStretch();
    buttons->addWidget(exit);
    auto* body = new QHBoxLayout;
    body->addWidget(m_grid, 1);
    body->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    outer->addWidget(m_file);

    connect(m_open, &QPushButton::clicked, this, &TfrmExcelToDB::openFile);
    connect(m_start, &QPushButton::clicked, this, &TfrmExcelToDB::startImport);
    connect(exit, &QPushButton::clicked, this, &TfrmExcelToDB::reject);

    QString error;
    m_mappingLoaded = m_import.loadMapping(&error);
    if (!m_mappingLoaded) {
        MessageBox::error(parent, error);
        m_open->setEnabled(false);
    }
    const QList<ImportTarget>& targets = m_import.targets();
    m_grid->setRowCount(int(targets.size()));
    for (int r = 0; r < targets.size(); ++r) {
        const auto fixed = [](const QString& text) {
            auto* item = new QTableWidgetItem(text);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            return item;
        };
        m_grid->setItem(r, ColXh, fixed(targets.at(r).xh));
        m_grid->setItem(r, ColCaption, fixed(targets.at(r).caption));
        m_grid->setItem(r, ColSheet, new QTableWidgetItem(notSetText()));
    }
}

bool TfrmExcelToDB::run(QWidget* parent, Database& db, const QString& table, bool fixDepartments)
{
    TfrmExcelToDB dialog(db, table, parent);
    dialog.setFixDepartments(fixDepartments);
    if (!dialog.mappingLoaded())
        return false;
    return dialog.exec() == QDialog::Accepted;
}

void TfrmExcelToDB::setProgressDelay(int ms)
{
    progressDelay() = ms;
}

QString TfrmExcelToDB::assignedText(int row) const
{
    const QTableWidgetItem* item = m_grid->item(row, ColSheet);
    return item ? item->text() : QString();
}

bool TfrmExcelToDB::openFile()
{
    const QString fileName =
        FileDialog::getOpenFileName(this, u"打开Excel文件"_s, QString(), spreadsheetFileFilter());
    if (fileName.isEmpty())
        return false;
    QString error;
    if (!m_import.openFile(fileName, &error)) {
        MessageBox::error(this, error);
        return false;
    }
    // An editor left open would still offer the previous file's columns.
    m_grid->setCurrentIndex(QModelIndex());
    m_delegate->setHeaders(m_import.sheet().headers);
    showAssignment();
    m_file->setText(u"%1：工作表“%2”，%3列，%4行数据"_s.arg(
        QFileInfo(fileName).fileName(), m_import.sheet().name,
        QString::number(m_import.sheet().headers.size()),
        QString::number(m_import.sheet().rowCount)));
    m_start->setEnabled(true);
    return true;
}

void TfrmExcelToDB::showAssignment()
{
    const QStringList& assignment = m_import.assignment();
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString header = assignment.value(r);
        m_grid->item(r, ColSheet)->setText(header.isEmpty() ? notSetText() : header);
    }
}

void TfrmExcelToDB::commitEditor()
{
    // A name being typed counts as entered when the import starts.
    for (QComboBox* combo : m_grid->findChildren<QComboBox*>(u"cbbExcelField"_s))
        emit m_delegate->commitData(combo);
}

void TfrmExcelToDB::selectAssignment(int row)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setCurrentCell(row, ColSheet);
    m_grid->setFocus(Qt::OtherFocusReason);
}

bool TfrmExcelToDB::startImport()
{
    if (!loginInfo().hasRight(u"N02")) {
        showNoRights(this);
        return false;
    }
    if (m_import.sheet().headers.isEmpty())
        return false;
    commitEditor();
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        const QString text = assignedText(r);
        m_import.assign(r, text == notSetText() ? QString() : text);
    }
    const int total = int(m_import.sheet().rowCount);
    if (total == 0) {
        MessageBox::information(
            this, u"工作表“%1”里只有标题行，没有可导入的数据。"_s.arg(m_import.sheet().name));
        return false;
    }

    ImportOutcome outcome;
    {
        ProgressRunner progress(
            this, {windowTitle(), u"正在导入数据…"_s, true, progressDelay(), u"progressImport"_s});
        outcome = m_import.run(progress.callback());
    }

    switch (outcome.status) {
    case ImportOutcome::Status::Imported:
        m_importedRows = outcome.rows;
        MessageBox::information(this, u"数据导入成功！"_s);
        accept();
        return true;
    case ImportOutcome::Status::Cancelled:
        MessageBox::information(this, outcome.error);
        return false;
    case ImportOutcome::Status::Failed:
        break;
    }
    MessageBox::error(this, outcome.error);
    if (!outcome.column.isEmpty())
        selectAssignment(m_import.targetIndex(outcome.column));
    return false;
}

} // namespace hrm
