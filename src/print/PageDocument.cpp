/*
 * Paints page-at-a-time documents onto a printer, a PDF file or a preview image, all laid out in
 * one unit of 1/1200 inch. Each output path scales its painter from the device's dpi to that unit
 * and hands the document a PageCanvas, whose fonts undo the scale so that point sizes stay true on
 * paper. A document reports its page count before any page is painted, then paints pages by index
 * with the origin at the printable area. Text for layout is measured on a 1200 dpi image, so the
 * column widths from fitWidths match what is painted. cellText turns query values into the strings
 * printed in cells.
 */
#include "print/PageDocument.h"

#include "core/db/Schema.h"
#include "core/platform/Clock.h"

#include <QDate>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace hrm::print {

using namespace Qt::Literals::StringLiterals;

namespace {

// Used on all four sides by pageLayout, in millimetres.
constexpr double MarginMm = 12;

QFont baseFont(double points, bool bold)
{
    QFont f = QGuiApplication::font();
    f.setPointSizeF(points);
    f.setBold(bold);
    // Hinting snaps glyphs to a device's pixels, which would make a 96 dpi preview break
    // lines elsewhere than the paper.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace

QFont PageCanvas::font(double points, bool bold) const
{
    return baseFont(points * Dpi / deviceDpi, bold);
}

// The three texts share one rectangle and differ only in alignment; `page` is shown counted from
// 1.
void paintFooter(PageCanvas& canvas, const QSizeF& area, const QString& footer, int page, int pages)
{
    QPainter& p = canvas.painter;
    const double footTop = area.height() - FooterBand;
    p.setPen(QPen(Qt::black, mm(0.3)));
    p.drawLine(QPointF(0, footTop), QPointF(area.width(), footTop));
    p.setPen(Qt::black);
    p.setFont(canvas.font(9));
    const QRectF foot(0, footTop, area.width(), FooterBand);
    p.drawText(foot, Qt::AlignLeft | Qt::AlignVCenter,
               u"打印日期：%1"_s.arg(Clock::today().toString(u"yyyy-MM-dd"_s)));
    p.drawText(foot, Qt::AlignCenter, footer);
    p.drawText(foot, Qt::AlignRight | Qt::AlignVCenter,
               u"第 %1 页 共 %2 页"_s.arg(page + 1).arg(pages));
}

// No correction is needed here: the measuring device already has 1200 dpi, the layout unit.
QFont layoutFont(double points, bool bold)
{
    return baseFont(points, bold);
}

// Built once on first call. 1200 / 0.0254 rounds to 47244 dots per metre, which Qt reports as a
// logical dpi of 1200.
QPaintDevice* measuringDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(Dpi / 0.0254));
        image.setDotsPerMeterY(qRound(Dpi / 0.0254));
        return image;
    }();
    return &device;
}

PageDocument::~PageDocument() = default;

QPageLayout PageDocument::pageLayout() const
{
    return QPageLayout(QPageSize(QPageSize::A4), orientation(),
                       QMarginsF(MarginMm, MarginMm, MarginMm, MarginMm), QPageLayout::Millimeter);
}

QSizeF PageDocument::area() const
{
    // For portrait A4 the paint rect is 210 - 24 = 186 mm wide, which becomes 186 * 1200 / 25.4 ≈
    // 8787 units.
    const QRectF paint = pageLayout().paintRect(QPageLayout::Millimeter);
    return {mm(paint.width()), mm(paint.height())};
}

bool paintPages(PageDocument& document, QPagedPaintDevice& device, QString* error,
                const Progress& progress)
{
    const std::optional<int> pages = document.pageCount(error);
    if (!pages)
        return false;
    // Set before painting begins, so the first page already has the document's size, orientation
    // and margins.
    device.setPageLayout(document.pageLayout());
    QPainter painter;
    if (!painter.begin(&device)) {
        *error = u"无法开始打印"_s;
        return false;
    }
    const double dpi = device.logicalDpiY();
    // A PDF writer set to 1200 dpi gets a scale of 1; a 600 dpi printer gets 0.5.
    painter.scale(dpi / Dpi, dpi / Dpi);
    PageCanvas canvas{painter, dpi};
    for (int page = 0; page < *pages; ++page) {
        // After begin() the device already holds the first page, so a new one is started only
        // between pages.
        if (page > 0)
            device.newPage();
        // Saving and restoring keeps one page's pen, font and transform changes from leaking into
        // the next page.
        painter.save();
        const bool painted = document.paintPage(canvas, page, error);
        painter.restore();
        if (!painted) {
            painter.end();
            return false;
        }
        // Called after each finished page with (pages done, total); false stops the run after that
        // page.
        if (progress && !progress(page + 1, *pages)) {
            painter.end();
            *error = u"已取消"_s;
            return false;
        }
    }
    painter.end();
    return true;
}

bool writePdf(PageDocument& document, const QString& fileName, QString* error,
              const Progress& progress)
{
    // QSaveFile writes to a temporary file, and the target is replaced only by commit().
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = u"无法写入文件 %1：%2"_s.arg(fileName, file.errorString());
        return false;
    }
    bool written = false;
    {
        QPdfWriter pdf(&file);
        // Matching the layout unit makes the scale in paintPages exactly 1.
        pdf.setResolution(int(Dpi));
        pdf.setTitle(document.title());
        pdf.setCreator(u"人力资源管理系统"_s);
        written = paintPages(document, pdf, error, progress);
    }
    if (!written) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *error = u"无法写入文件 %1：%2"_s.arg(fileName, file.errorString());
        return false;
    }
    return true;
}

QImage renderPage(PageDocument& document, int page, double dpi, QString* error)
{
    const QPageLayout layout = document.pageLayout();
    const QSizeF paper = layout.fullRect(QPageLayout::Millimeter).size();
    // The whole sheet, margins included: A4 portrait at 96 dpi is 210 / 25.4 * 96 ≈ 794 by 297 /
    // 25.4 * 96 ≈ 1123 pixels.
    QImage image(qRound(paper.width() / 25.4 * dpi), qRound(paper.height() / 25.4 * dpi),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Read back from the image rather than taken from `dpi`, because the dots per metre were
    // rounded.
    const double deviceDpi = image.logicalDpiY();
    painter.scale(deviceDpi / Dpi, deviceDpi / Dpi);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // A printer offsets by the margins itself; here the origin is moved there by hand, as
    // paintPage expects.
    painter.translate(mm(margins.left()), mm(margins.top()));
    PageCanvas canvas{painter, deviceDpi};
    if (!document.paintPage(canvas, page, error))
        return {};
    return image;
}

// A column needs half its bold title (the title breaks onto two lines) or its widest cell, capped
// at `longest`, plus padding and 0.5 mm. If the needs fit, the surplus is spread by weight, with
// weights below 1 or missing counting as 1; otherwise every need shrinks by page / needed. For
// example, needs of 100 and 300 with weights 1 and 3 become 150 and 450 on a 600 page, and 50 and
// 150 on a 200 page.
QList<double> fitWidths(const QStringList& titles, const QList<QStringList>& rows,
                        const QList<double>& weights, double page, double points, double padding,
                        double longest)
{
    const QFontMetricsF body(layoutFont(points), measuringDevice());
    const QFontMetricsF head(layoutFont(points, true), measuringDevice());
    const qsizetype n = titles.size();
    QList<double> need(n, 0);
    double needed = 0, share = 0;
    for (qsizetype i = 0; i < n; ++i) {
        double w = head.horizontalAdvance(titles.at(i)) / 2;
        for (const QStringList& row : rows)
            w = std::max(w, std::min(body.horizontalAdvance(row.value(i)), longest));
        need[i] = w + padding + mm(0.5);
        needed += need.at(i);
        share += std::max(weights.value(i), 1.0);
    }
    QList<double> widths;
    for (qsizetype i = 0; i < n; ++i) {
        const double weight = std::max(weights.value(i), 1.0);
        widths << (needed <= page ? need.at(i) + (page - needed) * weight / share
                                  : need.at(i) * page / needed);
    }
    return widths;
}

QString cellText(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return value.toDate().toString(u"yyyy-MM-dd"_s);
    case QMetaType::QDateTime: {
        const QDateTime t = value.toDateTime();
        // A date column read back from the server comes as a date at midnight.
        return t.time() == QTime(0, 0) ? t.date().toString(u"yyyy-MM-dd"_s)
                                       : t.toString(u"yyyy-MM-dd hh:mm:ss"_s);
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // Fifteen significant digits drop binary noise: 0.1 + 0.2 prints as 0.3.
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

QString cellText(const QVariant& value, const ColumnDef* column)
{
    // Only a known boolean column is mapped to the yes/no words; a null value, or a value with no
    // column, goes through the general conversion.
    if (column && column->type == ColumnType::Boolean && !value.isNull())
        return value.toBool() ? u"是"_s : u"否"_s;
    return cellText(value);
}

} // namespace hrm::print
