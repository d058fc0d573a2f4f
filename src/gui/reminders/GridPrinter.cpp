#include "gui/reminders/GridPrinter.h"

#include "gui/framework/TfrmExport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPainter>
#include <QPrinter>
#include <QTableView>
#include <QTextLayout>
#include <QTextOption>

namespace hrm {

namespace {

// Cells wrap between words and, where a word is wider than its column (a date in a narrow
// column), inside the word, so nothing is cut off.
QTextOption cellOption()
{
    QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    return option;
}

double wrappedHeight(const QString& text, const QFont& font, double width, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    layout.setTextOption(cellOption());
    layout.beginLayout();
    double height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        height += line.height();
    }
    layout.endLayout();
    return height;
}

QFont fontOfSize(double points, bool bold)
{
    QFont f = QApplication::font();
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

} // namespace

// Everything measured once per print, in the printer's device pixels.
struct GridPrinter::Layout
{
    double mm = 1; // device pixels per millimetre
    QRectF area;   // the printable area, origin at its top-left corner
    double headerBottom = 0;
    double footerTop = 0;
    double cellPad = 0;
    QFont titleFont, headFont, bodyFont, footFont;
    QList<int> columns;  // model columns, in the order shown
    QList<double> left;  // x of each printed column
    QList<double> width; // width of each printed column
    QStringList heads;
    double headHeight = 0;
    QList<double> rowHeight;
};

GridPrinter::GridPrinter(const QTableView* grid) : m_grid(grid) {}

int GridPrinter::gridWidth() const
{
    int total = 0;
    for (int c : TfrmExport::visibleColumns(m_grid))
        total += std::max(m_grid->columnWidth(c), 20);
    return total;
}

void GridPrinter::print(QPrinter* printer)
{
    m_pageCount = 0;
    const QAbstractItemModel* model = m_grid->model();
    if (!model)
        return;
    QPainter p;
    if (!p.begin(printer))
        return;

    Layout l;
    l.mm = printer->resolution() / 25.4;
    const QRectF paint = printer->pageLayout().paintRectPixels(printer->resolution());
    l.area = QRectF(0, 0, paint.width(), paint.height());
    l.cellPad = 0.8 * l.mm;
    l.titleFont = fontOfSize(16, true);
    l.headFont = fontOfSize(8, true);
    l.bodyFont = fontOfSize(8, false);
    l.footFont = fontOfSize(8, false);

    const QFontMetricsF titleMetrics(l.titleFont, printer);
    const QFontMetricsF footMetrics(l.footFont, printer);
    l.headerBottom = titleMetrics.height() * 1.6;
    l.footerTop = l.area.height() - footMetrics.height() * 1.8;

    // The grid's widths in screen pixels, scaled together to the page width.
    l.columns = TfrmExport::visibleColumns(m_grid);
    double total = 0;
    for (int c : std::as_const(l.columns))
        total += std::max(m_grid->columnWidth(c), 20);
    double x = 0;
    for (int c : std::as_const(l.columns)) {
        const double w =
            total > 0 ? l.area.width() * std::max(m_grid->columnWidth(c), 20) / total : 0;
        l.left << x;
        l.width << w;
        x += w;
        l.heads << model->headerData(c, Qt::Horizontal).toString();
    }

    // A row is as tall as its tallest wrapped cell.
    auto heightOf = [&](const QStringList& texts, const QFont& font) {
        double h = QFontMetricsF(font, printer).height();
        for (int i = 0; i < texts.size(); ++i)
            h = std::max(h, wrappedHeight(texts.at(i), font,
                                          std::max(l.width.at(i) - 2 * l.cellPad, 1.0), printer));
        return h + 2 * l.cellPad;
    };
    l.headHeight = heightOf(l.heads, l.headFont);
    const int rows = model->rowCount();
    for (int r = 0; r < rows; ++r) {
        QStringList texts;
        for (int c : std::as_const(l.columns))
            texts << TfrmExport::displayText(model->index(r, c).data(Qt::DisplayRole));
        l.rowHeight << heightOf(texts, l.bodyFont);
    }

    // Pages: as many rows as fit below the column titles; at least one row per page, so a
    // row taller than a page is cut rather than lost.
    QList<std::pair<int, int>> pages;
    const double bodyTop = l.headerBottom + 2 * l.mm + l.headHeight;
    int first = 0;
    while (first < rows || pages.isEmpty()) {
        double y = bodyTop;
        int end = first;
        while (end < rows && (end == first || y + l.rowHeight.at(end) <= l.footerTop - l.mm)) {
            y += l.rowHeight.at(end);
            ++end;
        }
        pages.append({first, end});
        first = end;
    }
    m_pageCount = int(pages.size());
    for (int i = 0; i < pages.size(); ++i) {
        if (i > 0)
            printer->newPage();
        paintPage(p, l, i, pages.at(i).first, pages.at(i).second);
    }
    p.end();
}

void GridPrinter::paintPage(QPainter& p, const Layout& l, int page, int firstRow, int endRow) const
{
    const QAbstractItemModel* model = m_grid->model();
    const QPen rule(Qt::black, 0.3 * l.mm);
    const QPen grid(QColor(0x80, 0x80, 0x80), 0.15 * l.mm);

    p.setFont(l.titleFont);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, l.area.width(), l.headerBottom - l.mm), Qt::AlignCenter, m_title);
    p.setPen(rule);
    p.drawLine(QPointF(0, l.headerBottom), QPointF(l.area.width(), l.headerBottom));

    double y = l.headerBottom + 2 * l.mm;
    const double tableWidth = l.left.isEmpty() ? 0 : l.left.last() + l.width.last();
    auto drawRow = [&](const QStringList& texts, double height, const QFont& font,
                       const QColor& fill) {
        if (fill.isValid())
            p.fillRect(QRectF(0, y, tableWidth, height), fill);
        p.setFont(font);
        for (int i = 0; i < texts.size(); ++i) {
            const QRectF cell(l.left.at(i), y, l.width.at(i), height);
            p.setPen(Qt::black);
            p.drawText(cell.adjusted(l.cellPad, l.cellPad, -l.cellPad, -l.cellPad), texts.at(i),
                       cellOption());
            p.setPen(grid);
            p.drawRect(cell);
        }
        y += height;
    };

    drawRow(l.heads, l.headHeight, l.headFont, QColor(0xdd, 0xe6, 0xf0));
    for (int r = firstRow; r < endRow; ++r) {
        QStringList texts;
        for (int c : std::as_const(l.columns))
            texts << TfrmExport::displayText(model->index(r, c).data(Qt::DisplayRole));
        drawRow(texts, l.rowHeight.at(r), l.bodyFont,
                (r - firstRow) % 2 ? QColor(0xf4, 0xf7, 0xfb) : QColor());
    }

    p.setPen(rule);
    p.drawLine(QPointF(0, l.footerTop), QPointF(l.area.width(), l.footerTop));
    p.setFont(l.footFont);
    p.setPen(Qt::black);
    const QRectF foot(0, l.footerTop, l.area.width(), l.area.height() - l.footerTop);
    p.drawText(foot, Qt::AlignCenter, m_footer);
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("第 %1 页，共 %2 页").arg(page + 1).arg(m_pageCount));
}

} // namespace hrm
