/*
 * Lets the user export a list model to a worksheet, text, web page or CSV file. The dialog
 * collects a format and a file name, and doExport() calls write(). write() fetches rows from the
 * model as needed, samples column types, and feeds rows to exportRows() through the next and
 * progress callbacks, while a ProgressRunner keeps the window responsive and offers to cancel. The
 * grid constructor adds the grid's visible columns, their widths and cell text formatted by the
 * grid's delegate. The model is watched through a QPointer throughout, because it may be destroyed
 * while progress events are handled.
 */
#include "gui/framework/TfrmExport.h"

#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ProgressRunner.h"

#include <QAbstractItemModel>
#include <QAbstractProxyModel>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include <climits>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// One radio button: its format, which is also the button's id in m_types, and its object name.
struct FormatChoice
{
    ExportFormat format;
    const char* objectName;
    QString caption; // the radio item, also the save dialog's filter description
};

// Worksheets are written in the current format (.xlsx): the old .xls name on that content
// makes spreadsheet programs warn about a mismatched file.
const QList<FormatChoice>& choices()
{
    static const QList<FormatChoice> list = {
        {ExportFormat::Xlsx, "rbXlsx", u"Micrsoft Excel电子表格(*.xlsx)"_s},
        {ExportFormat::Text, "rbTxt", u"文本文件(*.txt)"_s},
        {ExportFormat::Html, "rbHtm", u"网页文件(*.htm)"_s},
        {ExportFormat::Csv, "rbCsv", u"CSV文件(*.csv)"_s},
    };
    return list;
}

const FormatChoice& choiceOf(ExportFormat format)
{
    for (const FormatChoice& c : choices()) {
        if (c.format == format)
            return c;
    }
    // An unknown format falls back to the first entry, the worksheet.
    return choices().first();
}

bool isNumberType(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// A column holds numbers when the values of its first rows are all numbers. Text columns
// (employee numbers among them) stay text, whatever their digits.
bool numericColumn(const QAbstractItemModel& model, int column)
{
    bool any = false;
    // Only the first 64 rows are sampled, so a column that holds text only further down still
    // counts as numeric.
    const int sample = std::min(model.rowCount(), 64);
    for (int r = 0; r < sample; ++r) {
        // EditRole gives the raw value before any display formatting.
        const QVariant v = model.index(r, column).data(Qt::EditRole);
        if (v.isNull())
            continue;
        if (!isNumberType(v))
            return false;
        any = true;
    }
    // Nulls are skipped, so a column holding only nulls is not numeric.
    return any;
}

// The folder of the last file saved, kept for the rest of the run and shared by every export
// dialog.
QString lastFolder;

} // namespace

QString TfrmExport::displayText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime:
        return value.toDateTime().toString(u"yyyy-MM-dd hh:mm:ss"_s);
    case QMetaType::QTime:
        return value.toTime().toString(u"hh:mm:ss"_s);
    case QMetaType::Double:
    case QMetaType::Float:
        // 15 significant digits hide binary rounding noise: 0.1 + 0.2 gives "0.3" instead of
        // 0.30000000000000004.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

TfrmExport::TfrmExport(QAbstractItemModel* model, const QList<int>& columns, const QString& title,
                       QWidget* parent)
    : QDialog(parent), m_model(model), m_columns(columns), m_title(title)
{
    setObjectName(u"frmExport"_s);
    setWindowTitle(u"导出数据"_s);

    auto* rgClass = new QGroupBox(u"选择导出文件类型"_s, this);
    rgClass->setObjectName(u"rgClass"_s);
    auto* typeLayout = new QVBoxLayout(rgClass);
    m_types = new QButtonGroup(this);
    for (const FormatChoice& c : choices()) {
        auto* rb = new QRadioButton(c.caption, rgClass);
        rb->setObjectName(QLatin1String(c.objectName));
        // The format's enum value is the button id, so format() turns checkedId() back into the
        // format.
        m_types->addButton(rb, int(c.format));
        typeLayout->addWidget(rb);
    }
    // The worksheet is checked at start, so checkedId() is never -1.
    m_types->button(int(ExportFormat::Xlsx))->setChecked(true);

    auto* place = new QGroupBox(u"导出文件位置"_s, this);
    place->setObjectName(u"grpSavePlace"_s);
    auto* placeLayout = new QHBoxLayout(place);
    auto* label = new QLabel(u"文件保存到"_s, place);
    m_savePlace = new QLineEdit(place);
    m_savePlace->setObjectName(u"edtSavePlace"_s);
    // A path only enters through browse(), which also fixes m_chosenFormat.
    m_savePlace->setReadOnly(true);
    m_savePlace->setMinimumWidth(280);
    label->setBuddy(m_savePlace);
    auto* browse = new QPushButton(u"浏 览"_s, place);
    browse->setObjectName(u"RzBtnSaveDlg"_s);
    browse->setDefault(true);
    placeLayout->addWidget(label);
    placeLayout->addWidget(m_savePlace, 1);
    placeLayout->addWidget(browse);

    auto* help = new QPushButton(u"帮 助"_s, this);
    help->setObjectName(u"RzBtnHelp"_s);
    help->setAutoDefault(false);
    auto* ok = new QPushButton(u"导 出"_s, this);
    ok->setObjectName(u"RzBtnOK"_s);
    ok->setAutoDefault(false);
    auto* close = new QPushButton(u"取消"_s, this);
    close->setObjectName(u"RzBtnClose"_s);
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(rgClass);
    layout->addWidget(place);
    layout->addLayout(buttons);

    // A file name belongs to the type it was chosen for.
    connect(m_types, &QButtonGroup::idClicked, this, [this] { m_savePlace->clear(); });
    connect(browse, &QPushButton::clicked, this, &TfrmExport::browse);
    connect(ok, &QPushButton::clicked, this, &TfrmExport::doExport);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmExport::TfrmExport(QTableView* grid, const QString& title, QWidget* parent)
    : TfrmExport(grid->model(), visibleColumns(grid), title, parent)
{
    // Widths follow m_columns, which holds the visible columns in on-screen order.
    for (int c : std::as_const(m_columns))
        m_widths << grid->columnWidth(c);
    // The grid may be destroyed while the export runs; the QPointer then makes the lambda fall
    // back to displayText().
    QPointer<QTableView> view = grid;
    m_cellText = [view](const QModelIndex& index) {
        const QVariant value = index.data(Qt::DisplayRole);
        if (view) {
            // Only a QStyledItemDelegate offers displayText(); other delegates get the plain
            // formatting.
            if (auto* d = qobject_cast<QStyledItemDelegate*>(view->itemDelegateForIndex(index)))
                return d->displayText(value, view->locale());
        }
        return displayText(value);
    };
}

ExportFormat TfrmExport::format() const
{
    return ExportFormat(m_types->checkedId());
}

void TfrmExport::browse()
{
    // The format is fixed when the name is chosen. Clicking another type clears the name, so a
    // non-empty name always matches m_chosenFormat.
    m_chosenFormat = format();
    const FormatChoice& c = choiceOf(m_chosenFormat);
    const QString ext = exportExtension(m_chosenFormat);
    const QString filter = c.caption + u"|*."_s + ext;

    QString suggestion = lastFolder.isEmpty() ? QDir::homePath() : lastFolder;
    QString base = m_title;
    // Characters not allowed in file names are stripped from the suggested name; a title Q1/Q2
    // becomes Q1Q2.
    base.remove(QRegularExpression(u"[\\\\/:*?\"<>|]"_s));
    if (!base.trimmed().isEmpty())
        suggestion += u'/' + base.trimmed() + u'.' + ext;

    // An empty name means the save dialog was cancelled: the field is cleared below and lastFolder
    // keeps its value.
    QString name = FileDialog::getSaveFileName(this, u"另存为"_s, suggestion, filter);
    // The save dialog's default extension: added when the name has none.
    if (!name.isEmpty() && QFileInfo(name).suffix().isEmpty())
        name += u'.' + ext;
    if (!name.isEmpty())
        lastFolder = QFileInfo(name).absolutePath();
    m_savePlace->setText(QDir::toNativeSeparators(name));
}

void TfrmExport::doExport()
{
    const QString name = m_savePlace->text().trimmed();
    if (name.isEmpty()) {
        MessageBox::error(this, u"请正确选择导出文件路径和文件名！"_s);
        return;
    }
    const ExportResult r = write(m_chosenFormat, QDir::fromNativeSeparators(name));
    // A cancelled export leaves the dialog open without a message.
    if (r.status == ExportResult::Status::Cancelled)
        return;
    if (!r.ok()) {
        MessageBox::error(this, r.error);
        return;
    }
    MessageBox::information(this, u"成功输出数据到"_s + name + u"!"_s);
    accept();
}

ExportResult TfrmExport::write(ExportFormat format, const QString& fileName)
{
    // The model may be deleted while the progress dialog handles events, so every use goes through
    // this QPointer.
    QPointer<QAbstractItemModel> model = m_model;
    if (!model)
        return exportdetail::writeFailure(fileName, u"没有可导出的列表"_s);

    ProgressRunner progress(this,
                            {windowTitle(), u"正在导出数据……"_s, true, 400, u"dlgProgress"_s});
    // Returns false when the user cancels or the model is gone, which ends both the fetch loop and
    // the export.
    auto keepResponsive = [&](const QString& text, qint64 done, qint64 total) {
        return progress.report(done, total, text) && !model.isNull();
    };

    // A proxy may sort rows in as they arrive, which would shift the rows still to be read:
    // then everything is fetched first. A plain list only appends, so it is read as it comes.
    const bool fetchFirst = qobject_cast<QAbstractProxyModel*>(model.data()) != nullptr;
    const QModelIndex root;
    // A plain list is fetched only until it has rows, so numericColumn() has rows to sample; the
    // rest arrive through next().
    while (model && model->canFetchMore(root) && (fetchFirst || model->rowCount() == 0)) {
        model->fetchMore(root);
        if (!keepResponsive(u"正在读取数据……已读取 %1 行"_s.arg(model->rowCount()), 0, 0))
            return {ExportResult::Status::Cancelled, 0, {}};
    }
    if (!model)
        return exportdetail::writeFailure(fileName, u"列表已关闭"_s);

    ExportRows rows;
    for (int c : std::as_const(m_columns)) {
        rows.headers << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // Column types are sampled once, from the rows loaded at this point.
        rows.numeric << numericColumn(*model, c);
    }
    rows.widths = m_widths;
    // Without a grid, cells use the plain formatting of displayText().
    const CellText cellText = m_cellText ? m_cellText : [](const QModelIndex& index) {
        return displayText(index.data(Qt::DisplayRole));
    };
    int row = 0;
    bool lost = false;
    // exportRows() calls this once per row. It fetches more while the next row is not loaded and
    // returns false at the end of the list. With SqlPageModel, each fetchMore() reads the next
    // pages with growing read-ahead.
    rows.next = [&](QStringList& cells) {
        if (!model) {
            lost = true;
            return false;
        }
        while (row >= model->rowCount() && model->canFetchMore(root))
            model->fetchMore(root);
        if (row >= model->rowCount())
            return false;
        cells.resize(m_columns.size());
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            cells[i] = cellText(model->index(row, m_columns.at(i)));
        ++row;
        return true;
    };

    ExportOptions options;
    options.title = m_title;
    options.progress = [&](qint64 done, qint64) {
        if (!model) {
            lost = true;
            return false;
        }
        const bool complete = !model->canFetchMore(root);
        // total is -1 while the model can still fetch more, because the row count is still
        // growing. Once everything is loaded, done reaching total switches the text to saving the
        // file; for example, 700 rows loaded and 700 done.
        const qint64 total = complete ? model->rowCount() : -1;
        const QString text = complete && done >= total ? u"正在保存文件……"_s
                                                       : u"正在导出数据……已导出 %1 行"_s.arg(done);
        return keepResponsive(text, done, total);
    };

    ExportResult r = exportRows(format, fileName, rows, options);
    // lost is set in the callbacks when the model vanished, and it overrides whatever exportRows()
    // returned so the user learns the list was closed.
    if (lost)
        return exportdetail::writeFailure(fileName, u"列表已关闭"_s);
    return r;
}

void TfrmExport::run(QWidget* parent, QAbstractItemModel* model, const QList<int>& columns,
                     const QString& title)
{
    // Shown modally; the dialog lives on the stack and is destroyed when exec() returns.
    TfrmExport dlg(model, columns, title, parent);
    dlg.exec();
}

void TfrmExport::run(QWidget* parent, QTableView* grid, const QString& title)
{
    TfrmExport dlg(grid, title, parent);
    dlg.exec();
}

QList<int> TfrmExport::visibleColumns(const QTableView* grid)
{
    QList<int> columns;
    const QHeaderView* header = grid->horizontalHeader();
    for (int v = 0; v < header->count(); ++v) {
        // v runs in on-screen order and is mapped to the model column, and hidden sections are
        // skipped, so the export matches what the grid shows and in the same order.
        const int logical = header->logicalIndex(v);
        if (!header->isSectionHidden(logical))
            columns << logical;
    }
    return columns;
}

} // namespace hrm
