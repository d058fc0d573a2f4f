#pragma once

#include "core/platform/Progress.h"

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QSizeF>
#include <QString>

#include <optional>

class QPagedPaintDevice;
class QPainter;

namespace hrm {
struct ColumnDef;
}

namespace hrm::print {

// Pages are laid out in units of 1/1200 inch whatever they are painted on, so the preview, the
// printer and the PDF break lines and pages in the same places.
constexpr double Dpi = 1200;
constexpr double mm(double millimetres)
{
    return millimetres * Dpi / 25.4;
}

// What a page is painted with: the painter, scaled so that one unit is 1/1200 inch, and the
// fonts for it. A font's point size is corrected for the scale, so text has its true size on
// paper on every device.
struct PageCanvas
{
    QPainter& painter;
    double deviceDpi = Dpi;

    QFont font(double points, bool bold = false) const;
};

// Every page's footer band at the foot of the printable area: a rule, the print date on the
// left, `footer` in the middle, "第 N 页 共 M 页" on the right (`page` counted from 0).
constexpr double FooterBand = mm(8);
void paintFooter(PageCanvas& canvas, const QSizeF& area, const QString& footer, int page,
                 int pages);

// Fonts for measuring in layout units.
QFont layoutFont(double points, bool bold = false);
// The device text is measured on while laying out (a 1200 dpi image).
QPaintDevice* measuringDevice();

// A document printed a page at a time: the preview paints one page when it is shown, the
// printer and the PDF writer paint them in turn, and nothing needs every page at once.
class PageDocument
{
public:
    virtual ~PageDocument();

    // A4 with 12 mm margins in the document's orientation.
    QPageLayout pageLayout() const;
    // The printable area in layout units.
    QSizeF area() const;
    virtual QPageLayout::Orientation orientation() const { return QPageLayout::Portrait; }
    virtual QString title() const = 0;

    // How many pages; none, with the reason, when the data cannot be read.
    virtual std::optional<int> pageCount(QString* error) = 0;
    // Paints page `page` (from 0) with the origin at the printable area's top left corner.
    virtual bool paintPage(PageCanvas& canvas, int page, QString* error) = 0;
};

// Paints every page onto a printer or PDF writer, which takes the document's page layout.
// `progress` hears of each page and may stop the run (false, "已取消").
bool paintPages(PageDocument& document, QPagedPaintDevice& device, QString* error,
                const Progress& progress = {});
// Writes the document as a PDF file, a page at a time; the file is replaced only when every
// page was written.
bool writePdf(PageDocument& document, const QString& fileName, QString* error,
              const Progress& progress = {});
// One whole page (margins included) as a picture at `dpi`, for the preview.
QImage renderPage(PageDocument& document, int page, double dpi, QString* error);

// Widths of table columns across `page`: each gets what its title (on two lines) and its texts
// need at `points`, a text counting at most `longest`; the room left over, or missing, is
// shared in the proportion of `weights` (the widths on screen). `padding` is a cell's inner
// margin on both sides together.
QList<double> fitWidths(const QStringList& titles, const QList<QStringList>& rows,
                        const QList<double>& weights, double page, double points, double padding,
                        double longest);

// A value as a printed cell shows it: dates as yyyy-MM-dd, numbers without a float's noise.
QString cellText(const QVariant& value);
// The same for a value of `column` of a table: a yes/no column reads 是/否, as lists show it.
QString cellText(const QVariant& value, const ColumnDef* column);

} // namespace hrm::print
