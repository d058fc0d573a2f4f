#include "gui/framework/PrintPreview.h"

#include "core/db/TdmHRM.h"
#include "gui/framework/FileDialog.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ProgressRunner.h"
#include "gui/framework/TfrmExport.h"
#include "print/ListDocument.h"
#include "print/Printouts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

std::unique_ptr<PrintPreview> PrintPreview::create(std::unique_ptr<print::PageDocument> document,
                                                   QWidget* parent)
{
    QString error;
    const std::optional<int> pages = document ? document->pageCount(&error) : std::nullopt;
    if (!pages) {
        MessageBox::error(parent, error.isEmpty() ? u"没有可打印的内容"_s : error);
        return nullptr;
    }
    return std::unique_ptr<PrintPreview>(new PrintPreview(std::move(document), *pages, parent));
}

bool PrintPreview::run(std::unique_ptr<print::PageDocument> document, QWidget* parent)
{
    std::unique_ptr<PrintPreview> preview = create(std::move(document), parent);
    if (!preview)
        return false;
    preview->exec();
    return true;
}

PrintPreview::PrintPreview(std::unique_ptr<print::PageDocument> document, int pages,
                           QWidget* parent)
    : QDialog(parent), m_document(std::move(document)), m_pages(pages)
{
    setObjectName(u"PrintPreview"_s);
    setWindowTitle(u"打印预览 - "_s + m_document->title());
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(900, 760);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(bar);
    const auto button = [this, bar](const QString& name, const QString& text, auto slot) {
        auto* b = new QToolButton(this);
        b->setObjectName(name);
        b->setText(text);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(u"btnPrint"_s, u"打印"_s, [this] { printDocument(); });
    button(u"btnPdf"_s, u"保存为PDF"_s, [this] { savePdf(); });
    bar->addSpacing(16);
    button(u"btnFirst"_s, u"首页"_s, [this] { showPage(0); });
    button(u"btnPrior"_s, u"上一页"_s, [this] { showPage(m_page - 1); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setObjectName(u"lblPage"_s);
    bar->addWidget(m_pageLabel);
    button(u"btnNext"_s, u"下一页"_s, [this] { showPage(m_page + 1); });
    button(u"btnLast"_s, u"末页"_s, [this] { showPage(m_pages - 1); });
    bar->addStretch();
    button(u"btnClose"_s, u"关闭"_s, [this] { reject(); });

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(u"scrPage"_s);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setObjectName(u"imgPage"_s);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    // The page follows the window's width a moment after a resize, not at every step of it.
    m_resizeTimer = new QTimer(this);
    m_resizeTimer->setSingleShot(true);
    m_resizeTimer->setInterval(80);
    connect(m_resizeTimer, &QTimer::timeout, this, &PrintPreview::render);
    showPage(0);
}

std::unique_ptr<print::ListDocument> PrintPreview::gridDocument(const QTableView* grid,
                                                                const QString& title,
                                                                const QString& headerLine,
                                                                const QString& footer)
{
    const QList<int> columns = TfrmExport::visibleColumns(grid);
    print::ListPrint spec;
    spec.title = title;
    spec.headerLine = headerLine;
    spec.footer = footer;
    for (int c : columns)
        spec.columns << print::PrintColumn{grid->model()->headerData(c, Qt::Horizontal).toString(),
                                           double(std::max(grid->columnWidth(c), 20))};
    return std::make_unique<print::ListDocument>(
        spec, std::make_unique<print::ModelRows>(grid->model(), columns));
}

bool PrintPreview::employeeFiles(QWidget* parent, const QString& table, const QVariantList& keys)
{
    QList<print::EmployeeRef> employees;
    for (const QVariant& key : keys)
        employees.append({table, key});
    QString error;
    std::unique_ptr<print::FlowDocument> document =
        print::employeeFile(dmHRM().conn, employees, &error);
    if (!document) {
        MessageBox::error(parent, error);
        return false;
    }
    return run(std::move(document), parent);
}

QString PrintPreview::pageText() const
{
    return u"第 %1 页 共 %2 页"_s.arg(m_page + 1).arg(m_pages);
}

void PrintPreview::showPage(int page)
{
    m_page = std::clamp(page, 0, std::max(m_pages - 1, 0));
    m_pageLabel->setText(pageText());
    render();
    m_scroll->verticalScrollBar()->setValue(0);
}

void PrintPreview::render()
{
    // As wide as the window shows it, between a small and a large size.
    const QSizeF paper = m_document->pageLayout().fullRect(QPageLayout::Millimeter).size();
    const int room = m_scroll->viewport()->width() - 24;
    const double dpi = std::clamp(room / (paper.width() / 25.4), 40.0, 200.0);
    QString error;
    m_image = print::renderPage(*m_document, m_page, dpi, &error);
    if (m_image.isNull()) {
        m_view->setText(error);
        m_view->adjustSize();
        return;
    }
    m_view->setPixmap(QPixmap::fromImage(m_image));
    m_view->adjustSize();
}

void PrintPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    m_resizeTimer->start();
}

bool PrintPreview::savePdf()
{
    QString name = FileDialog::getSaveFileName(
        this, u"保存为PDF"_s, m_document->title() + u".pdf"_s, u"PDF文件(*.pdf)"_s);
    if (name.isEmpty())
        return false;
    if (!name.endsWith(u".pdf"_s, Qt::CaseInsensitive))
        name += u".pdf"_s;
    ProgressRunner progress(
        this, {u"保存为PDF"_s, u"正在写入 %1 ..."_s.arg(name), true, 500, u"prgPdf"_s});
    QString error;
    if (!print::writePdf(*m_document, name, &error, progress.callback())) {
        MessageBox::error(this, error);
        return false;
    }
    return true;
}

void PrintPreview::printDocument()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(m_document->pageLayout());
    printer.setDocName(m_document->title());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    ProgressRunner progress(this, {u"打印"_s, u"正在打印 ..."_s, true, 500, u"prgPrint"_s});
    QString error;
    if (!print::paintPages(*m_document, printer, &error, progress.callback()))
        MessageBox::error(this, error);
}

} // namespace hrm
