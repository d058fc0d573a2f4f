/*
 * Lays out a flowing document while its blocks are added, then replays it when painted. Each
 * builder call measures its text with layoutFont on the measuring device and asks fits() whether
 * there is room above bottom(). If there is, it appends drawing ops at m_y on the last page; if
 * not, it opens a continuation page first. m_y then moves down by the height drawn. Ops are kept
 * per page as a variant of text, line, fill and image, so paintPage walks one page's list and adds
 * the footer. A picture from pictureAtRight narrows later text lines and field rows until m_y
 * passes m_reserveBottom, and newPage clears that reserve.
 */
#include "print/FlowDocument.h"

#include "core/platform/Clock.h"

#include <QFontMetricsF>
#include <QPainter>

namespace hrm::print {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr double CellPad = mm(1.2);
constexpr double BodyPoints = 9.5;
// The least height of a ruled row, even when every cell is empty or one line.
constexpr double MinRow = mm(7);
// A value longer than this takes a row of its own.
constexpr int LongValue = 24;
// Words wrap at spaces, and a text without spaces may break anywhere, so no cell's text runs past
// its width.
constexpr int WrapFlags = Qt::TextWordWrap | Qt::TextWrapAnywhere;

} // namespace

FlowDocument::FlowDocument(QString title, QString footer)
    : m_title(std::move(title)), m_footer(std::move(footer))
{}

double FlowDocument::bottom() const
{
    // The lowest y a block may reach: the area's height less the footer band and a 2 mm margin
    // above it.
    return area().height() - FooterBand - mm(2);
}

void FlowDocument::newPage()
{
    m_pages.append(QList<Op>());
    m_y = 0;
    // A picture's reserve belongs to the page it was placed on, so it is cleared together with
    // m_y.
    m_reserveRight = m_reserveBottom = 0;
}

void FlowDocument::continuePage()
{
    // When a running header is set, the continuation page starts with it in a 6 mm band and a rule
    // under it, and content begins 8 mm down.
    newPage();
    if (!m_runningHeader.isEmpty()) {
        add(TextOp{QRectF(0, 0, area().width(), mm(6)), m_runningHeader, 9, false,
                   Qt::AlignLeft | Qt::AlignVCenter});
        add(LineOp{QLineF(0, mm(6), area().width(), mm(6)), 0.2});
        m_y = mm(8);
    }
}

double FlowDocument::textHeight(const QString& text, double points, bool bold, double width) const
{
    // The 1e9 height lets the bounding rect grow as far as the text wraps, and width is at least
    // 1. An empty text is measured as a space, so it still counts as one line.
    const QFontMetricsF metrics(layoutFont(points, bold), measuringDevice());
    const QRectF r = metrics.boundingRect(QRectF(0, 0, std::max(width, 1.0), 1e9),
                                          WrapFlags | Qt::AlignLeft | Qt::AlignTop,
                                          text.isEmpty() ? u" "_s : text);
    return r.height();
}

void FlowDocument::heading(const QString& text, double points)
{
    // Each builder opens the first page itself, so a document can be built without calling
    // newPage() first.
    if (m_pages.isEmpty())
        newPage();
    // The bold text's wrapped height plus 3 mm of padding; a heading that does not fit goes to a
    // continuation page.
    const double h = textHeight(text, points, true, area().width()) + mm(3);
    if (!fits(h))
        continuePage();
    add(TextOp{QRectF(0, m_y, area().width(), h), text, points, true, Qt::AlignCenter});
    m_y += h;
}

void FlowDocument::textLine(const QString& text, Qt::Alignment align)
{
    if (m_pages.isEmpty())
        newPage();
    // Beside a picture the line is narrowed by the reserve, but only while m_y is above the
    // reserve's bottom. Below it, the full width returns.
    const double width = area().width() - (m_y < m_reserveBottom ? m_reserveRight : 0);
    const double h = textHeight(text, 9.5, false, width) + mm(1.5);
    if (!fits(h))
        continuePage();
    add(TextOp{QRectF(0, m_y, width, h), text, 9.5, false,
               int(align | Qt::AlignVCenter) | WrapFlags});
    m_y += h;
}

void FlowDocument::space(double millimetres)
{
    // Not checked against the page end: the next block's fits() moves to a new page when needed.
    m_y += mm(millimetres);
}

void FlowDocument::pictureAtRight(const QImage& picture, double widthMm, double heightMm)
{
    if (m_pages.isEmpty())
        newPage();
    // The frame sits flush right at m_y. m_y is not advanced, so the blocks that follow run down
    // beside the picture.
    const QRectF frame(area().width() - mm(widthMm), m_y, mm(widthMm), mm(heightMm));
    if (!picture.isNull()) {
        // Fitted inside the frame with its aspect kept and aligned to the frame's top right. For
        // example, a 300×400 image in a 25×35 mm frame is drawn 25×33.3 mm.
        const QSizeF fitted = QSizeF(picture.size()).scaled(frame.size(), Qt::KeepAspectRatio);
        add(ImageOp{
            QRectF(frame.right() - fitted.width(), frame.top(), fitted.width(), fitted.height()),
            picture});
    } else {
        // With no picture, the frame is outlined with four hairlines and labelled "照片", so the
        // space still shows.
        add(LineOp{QLineF(frame.topLeft(), frame.topRight()), 0.15});
        add(LineOp{QLineF(frame.topRight(), frame.bottomRight()), 0.15});
        add(LineOp{QLineF(frame.bottomRight(), frame.bottomLeft()), 0.15});
        add(LineOp{QLineF(frame.bottomLeft(), frame.topLeft()), 0.15});
        add(TextOp{frame, u"照片"_s, 9, false, Qt::AlignCenter});
    }
    // Later rows keep the frame's width plus a 3 mm gap free, down to 2 mm below the frame.
    m_reserveRight = frame.width() + mm(3);
    m_reserveBottom = frame.bottom() + mm(2);
}

double FlowDocument::rowHeight(const QStringList& texts, const QList<double>& widths,
                               bool bold) const
{
    // Each cell needs its wrapped height in the width less padding on both sides, plus padding at
    // top and bottom. The row takes the tallest cell and never less than MinRow.
    double h = MinRow;
    for (int i = 0; i < texts.size(); ++i)
        h = std::max(h, textHeight(texts.at(i), BodyPoints, bold, widths.value(i) - 2 * CellPad) +
                            2 * CellPad);
    // A cell taller than a page is cut at the page's end rather than lost.
    return std::min(h, bottom() - mm(20));
}

void FlowDocument::drawRow(const QStringList& texts, const QList<double>& lefts,
                           const QList<double>& widths, double height, bool head,
                           const QList<bool>& captions)
{
    for (int i = 0; i < texts.size(); ++i) {
        // All fills and texts are added before the rules, and ops are painted in order, so the
        // shading lies under both.
        const QRectF cell(lefts.at(i), m_y, widths.at(i), height);
        // captions.value(i) is false past the list's end, so rows drawn without captions are
        // shaded only as a header.
        const bool shaded = head || captions.value(i);
        if (shaded)
            add(FillOp{cell, QColor(0xe8, 0xec, 0xf2)});
        add(TextOp{cell.adjusted(CellPad, CellPad, -CellPad, -CellPad), texts.at(i), BodyPoints,
                   head,
                   int((head ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter) | WrapFlags});
    }
    // The rules after the text, over the shading.
    const double right = lefts.last() + widths.last();
    add(LineOp{QLineF(lefts.first(), m_y, right, m_y), 0.15});
    add(LineOp{QLineF(lefts.first(), m_y + height, right, m_y + height), 0.15});
    for (int i = 0; i < lefts.size(); ++i)
        add(LineOp{QLineF(lefts.at(i), m_y, lefts.at(i), m_y + height), 0.15});
    add(LineOp{QLineF(right, m_y, right, m_y + height), 0.15});
    m_y += height;
}

void FlowDocument::fields(const QList<std::pair<QString, QString>>& pairs)
{
    if (m_pages.isEmpty())
        newPage();
    // Rows of two pairs; a long value alone in its row, spanning three cells.
    QList<QList<std::pair<QString, QString>>> rows;
    // A pair starts a new row when its own value is long, when there is no row yet, when the last
    // row has two pairs, or when the last row began with a long value. For example, name, sex, a
    // long address and phone give [name, sex], [address], [phone].
    for (const auto& pair : pairs) {
        const bool isLong = pair.second.size() > LongValue || pair.second.contains(u'\n');
        if (isLong || rows.isEmpty() || rows.last().size() == 2 ||
            rows.last().first().second.size() > LongValue ||
            rows.last().first().second.contains(u'\n'))
            rows.append({pair});
        else
            rows.last().append(pair);
    }
    for (const auto& row : std::as_const(rows)) {
        // Recomputed per row, so rows beside a picture are narrower and those below it take the
        // full width.
        const double width = area().width() - (m_y < m_reserveBottom ? m_reserveRight : 0);
        const double caption = mm(24);
        // Two 24 mm captions and two equal values share the width. For example, at 180 mm each
        // value is 66 mm and the cells start at 0, 24, 90 and 114 mm.
        const double value = (width - 2 * caption) / 2;
        QList<double> lefts, widths;
        QStringList texts;
        QList<bool> captions;
        if (row.size() == 1) {
            // A single pair's value spans the rest of the width, over what would be three cells.
            lefts = {0, caption};
            widths = {caption, width - caption};
            texts = {row.first().first, row.first().second};
            captions = {true, false};
        } else {
            lefts = {0, caption, caption + value, 2 * caption + value};
            widths = {caption, value, caption, value};
            texts = {row.at(0).first, row.at(0).second, row.at(1).first, row.at(1).second};
            captions = {true, false, true, false};
        }
        const double h = rowHeight(texts, widths, false);
        // Each row moves to a continuation page on its own, so a long field list can break between
        // any two rows.
        if (!fits(h))
            continuePage();
        drawRow(texts, lefts, widths, h, false, captions);
    }
}

void FlowDocument::section(const QString& title, const QStringList& titles,
                           const QList<double>& widths, const QList<QStringList>& rows)
{
    if (m_pages.isEmpty())
        newPage();
    // The title is 11 pt bold plus 3 mm of padding, measured once and reused for the "（续）" titles.
    const double titleHeight = textHeight(title, 11, true, area().width()) + mm(3);
    // Long texts wrap: one counts at most a third of the page when the widths are shared.
    const QList<double> cellWidths = fitWidths(titles, rows, widths, area().width(), BodyPoints,
                                               2 * CellPad, area().width() / 3);
    QList<double> lefts;
    double x = 0;
    // Cell lefts are the running sum of the fitted widths, starting at 0.
    for (double w : cellWidths) {
        lefts << x;
        x += w;
    }
    const double headHeight = rowHeight(titles, cellWidths, true);
    // With no rows, the title is kept with the MinRow-high "（无）" line instead of a first row.
    const double firstRow = rows.isEmpty() ? MinRow : rowHeight(rows.first(), cellWidths, false);
    // A section's title does not stand alone at the foot of a page.
    if (!fits(mm(3) + titleHeight + headHeight + firstRow))
        continuePage();
    else
        m_y += mm(3);
    auto sectionTitle = [&](const QString& text) {
        add(TextOp{QRectF(0, m_y, area().width(), titleHeight), text, 11, true,
                   Qt::AlignLeft | Qt::AlignVCenter});
        m_y += titleHeight;
    };
    sectionTitle(title);
    // An empty section draws no table, only "（无）" under its title.
    if (rows.isEmpty()) {
        add(TextOp{QRectF(0, m_y, area().width(), MinRow), u"（无）"_s, BodyPoints, false,
                   Qt::AlignLeft | Qt::AlignVCenter});
        m_y += MinRow;
        return;
    }
    drawRow(titles, lefts, cellWidths, headHeight, true);
    for (const QStringList& row : rows) {
        const double h = rowHeight(row, cellWidths, false);
        // A row that does not fit starts a continuation page. It repeats the title marked "（续）"
        // and the column titles, then draws the row.
        if (!fits(h)) {
            continuePage();
            sectionTitle(title + u"（续）"_s);
            drawRow(titles, lefts, cellWidths, headHeight, true);
        }
        drawRow(row, lefts, cellWidths, h, false);
    }
}

bool FlowDocument::paintPage(PageCanvas& canvas, int page, QString* error)
{
    // A page outside the laid-out range reports its one-based number and paints nothing.
    if (page < 0 || page >= m_pages.size()) {
        *error = u"没有第 %1 页"_s.arg(page + 1);
        return false;
    }
    QPainter& p = canvas.painter;
    // Ops replay in the order they were added, each setting its own pen or font.
    for (const Op& op : m_pages.at(page)) {
        if (const auto* t = std::get_if<TextOp>(&op)) {
            p.setPen(Qt::black);
            p.setFont(canvas.font(t->points, t->bold));
            p.drawText(t->rect, t->flags, t->text);
        } else if (const auto* l = std::get_if<LineOp>(&op)) {
            p.setPen(QPen(Qt::black, mm(l->widthMm)));
            p.drawLine(l->line);
        } else if (const auto* f = std::get_if<FillOp>(&op)) {
            p.fillRect(f->rect, f->color);
        } else if (const auto* i = std::get_if<ImageOp>(&op)) {
            p.drawImage(i->rect, i->image);
        }
    }
    // The footer gets the zero-based page index and the total page count.
    paintFooter(canvas, area(), m_footer, page, int(m_pages.size()));
    return true;
}

} // namespace hrm::print
