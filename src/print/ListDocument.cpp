/*
 * Prints a list as a table of equal-height rows, read a page at a time through a RowSource. The
 * constructor chooses the orientation and computes rows per page from the page area. The first
 * pageCount call counts the rows and keeps the count. The first paint fits the column widths to
 * the titles and the first page's rows. After that, each paintPage reads only the rows of the page
 * it draws. ModelRows reads an item model, ListRows reads a list's pages in blocks it keeps, and
 * HeldRows serves rows already in memory. gridColumns and the two tableDocument functions build
 * the columns a ListDocument prints.
 */
#include "print/ListDocument.h"

#include "core/db/Database.h"
#include "core/platform/Clock.h"
#include "core/shell/CompanyInfo.h"

#include <QAbstractItemModel>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace hrm::print {

using namespace Qt::Literals::StringLiterals;

namespace {

// Heights of the bands of a page, in layout units.
constexpr double TitleBand = mm(10);
constexpr double HeaderBand = mm(6);
constexpr double HeadRow = mm(7);
constexpr double BodyRow = mm(6);
constexpr double Gap = mm(2);
constexpr double CellPad = mm(1);
constexpr double BodyPoints = 9;
// Grids wider than this on screen print across the page.
constexpr double LandscapeFrom = 760;

// Serves rows already in memory. QList::mid clamps at the end, so reading past the last row gives
// fewer rows or none.
class HeldRows : public RowSource
{
public:
    explicit HeldRows(QList<QStringList> rows) : m_rows(std::move(rows)) {}
    std::optional<qint64> count(QString*) override { return m_rows.size(); }
    bool read(qint64 first, int count, QList<QStringList>* rows, QString*) override
    {
        *rows = m_rows.mid(first, count);
        return true;
    }

private:
    QList<QStringList> m_rows;
};

} // namespace

RowSource::~RowSource() = default;

ModelRows::ModelRows(const QAbstractItemModel* model, QList<int> columns)
    : m_model(model), m_columns(std::move(columns))
{}

std::optional<qint64> ModelRows::count(QString*)
{
    // A model that fetches as it is scrolled is printed whole.
    while (m_model->canFetchMore({}))
        const_cast<QAbstractItemModel*>(m_model)->fetchMore({});
    return m_model->rowCount();
}

bool ModelRows::read(qint64 first, int count, QList<QStringList>* rows, QString*)
{
    rows->clear();
    // The end is clamped to the model's row count, so a read that runs past the last row returns
    // only the rows that exist.
    const int end = int(std::min<qint64>(first + count, m_model->rowCount()));
    for (int r = int(first); r < end; ++r) {
        QStringList texts;
        for (int c : std::as_const(m_columns))
            texts << cellText(m_model->index(r, c).data(Qt::DisplayRole));
        rows->append(texts);
    }
    return true;
}

ListRows::ListRows(ListPages pages, QList<int> ordinals)
    : m_pages(std::move(pages)), m_ordinals(std::move(ordinals))
{}

std::optional<qint64> ListRows::count(QString* error)
{
    // The count comes from the list's pages; when it fails, the error says the row count could not
    // be read.
    const std::optional<qint64> n = m_pages.count();
    if (!n)
        *error = u"无法读取列表的行数"_s;
    return n;
}

bool ListRows::read(qint64 first, int count, QList<QStringList>* rows, QString* error)
{
    // Pages are read in blocks of several pages: a page far down a list costs the engine a
    // walk to it, which a block pays once for many pages.
    constexpr int Block = 512;
    // The held block is reused only when the whole requested range lies inside it. Otherwise at
    // least Block rows are read from `first`. For example, with rows 0–511 held, a read of 40 from
    // row 1000 reads 512 rows and holds rows 1000–1511.
    if (first < m_heldFrom || first + count > m_heldFrom + m_held.size()) {
        QList<QVariantList> values;
        if (!m_pages.read(first, std::max(count, Block), &values, error))
            return false;
        m_held.clear();
        m_heldFrom = first;
        for (const QVariantList& row : std::as_const(values)) {
            QStringList texts;
            // The ordinals pick and order the printed columns out of each statement row.
            for (int i : std::as_const(m_ordinals))
                texts << cellText(row.value(i));
            m_held.append(texts);
        }
    }
    *rows = m_held.mid(first - m_heldFrom, count);
    return true;
}

void gridColumns(const QList<GridColumnSetting>& settings, const QSqlRecord& record,
                 QList<PrintColumn>* columns, QList<int>* ordinals)
{
    for (const GridColumnSetting& s : settings) {
        const int at = record.indexOf(s.field);
        // Settings keep their order; a column that is hidden, or whose field the record lacks, is
        // left out.
        if (!s.visible || at < 0)
            continue;
        // A column's screen width is taken as at least 20, so a tiny or zero width still gets a
        // share.
        columns->append({s.caption, double(std::max(s.width, 20))});
        ordinals->append(at);
    }
    if (!columns->isEmpty())
        return;
    // A grid without settings shows every column under its own name.
    for (int i = 0; i < record.count(); ++i) {
        columns->append({record.fieldName(i), 80});
        ordinals->append(i);
    }
}

ListDocument::ListDocument(ListPrint print, std::unique_ptr<RowSource> rows)
    : m_print(std::move(print)), m_rows(std::move(rows))
{
    double total = 0;
    for (const PrintColumn& c : std::as_const(m_print.columns))
        total += c.width;
    // An explicit orientation wins. Otherwise screen widths over 760 turn the page. For example,
    // ten columns of 80 total 800 and print landscape.
    m_orientation = m_print.orientation.value_or(total > LandscapeFrom ? QPageLayout::Landscape
                                                                       : QPageLayout::Portrait);
    layout();
}

void ListDocument::layout()
{
    const QSizeF size = area();
    // The body is what remains for data rows once the title band, header band, gap, column-title
    // row and footer band are taken from the area's height.
    const double body = size.height() - TitleBand - HeaderBand - Gap - HeadRow - FooterBand;
    if (!m_print.picture.isNull()) {
        // As wide as it is drawn on screen at 96 dpi, at most the page's width and half its
        // height.
        const QSizeF natural(mm(m_print.picture.width() * 25.4 / 96),
                             mm(m_print.picture.height() * 25.4 / 96));
        const QSizeF fitted = natural.scaled(QSizeF(std::min(natural.width(), size.width()),
                                                    std::min(natural.height(), size.height() / 2)),
                                             Qt::KeepAspectRatio);
        // The gap under the picture counts against the first page's rows.
        m_pictureHeight = fitted.height() + Gap;
    }
    // Rows per page are floored and at least 1. For example, a 240 mm body holds 40 rows of 6 mm.
    m_pageRows = std::max(1, int(std::floor(body / BodyRow)));
    m_firstRows = std::max(1, int(std::floor((body - m_pictureHeight) / BodyRow)));
}

bool ListDocument::fitColumns(QString* error)
{
    // Runs once: filled lefts mean the widths are already fitted, and no columns means nothing to
    // fit.
    if (!m_left.isEmpty() || m_print.columns.isEmpty())
        return true;
    // Each column gets what its title (on two lines) and the first page's texts need; the
    // room left over, or missing, is shared in the proportion of the widths on screen. Every
    // page has the same columns, so the first page's rows stand for the list.
    QList<QStringList> sample;
    const std::optional<int> pages = pageCount(error);
    // pageCount fills m_count. The sample read is skipped for an empty list, so the titles alone
    // set the widths.
    if (!pages || (*m_count > 0 && !m_rows->read(0, m_firstRows, &sample, error)))
        return false;
    QStringList titles;
    QList<double> weights;
    for (const PrintColumn& c : std::as_const(m_print.columns)) {
        titles << c.title;
        weights << c.width;
    }
    double x = 0;
    // Screen widths act as weights. The page width is shared, and one long text counts at most a
    // third of the page.
    for (double w : fitWidths(titles, sample, weights, area().width(), BodyPoints, 2 * CellPad,
                              area().width() / 3)) {
        m_left << x;
        m_width << w;
        x += w;
    }
    return true;
}

std::optional<int> ListDocument::pageCount(QString* error)
{
    if (!m_count) {
        m_count = m_rows->count(error);
        if (!m_count)
            return std::nullopt;
    }
    const qint64 n = *m_count;
    // Later pages hold pageRows each, rounded up. For example, 100 rows with 40 on the first page
    // and 45 on the others give 1 + (60 + 44) / 45 = 3 pages.
    if (n <= m_firstRows)
        return 1;
    return int(1 + (n - m_firstRows + m_pageRows - 1) / m_pageRows);
}

bool ListDocument::paintPage(PageCanvas& canvas, int page, QString* error)
{
    const std::optional<int> pages = pageCount(error);
    if (!pages)
        return false;
    // Page 0 starts at row 0 and page k at firstRows + (k − 1) × pageRows. With 40 and 45 rows,
    // page 2 starts at row 85.
    const qint64 first = page == 0 ? 0 : m_firstRows + qint64(page - 1) * m_pageRows;
    const int count = page == 0 ? m_firstRows : m_pageRows;
    QList<QStringList> rows;
    // Columns are fitted before the first read. A page that starts at or past the row count reads
    // nothing and draws only its titles.
    if (!fitColumns(error) || (first < *m_count && !m_rows->read(first, count, &rows, error)))
        return false;

    QPainter& p = canvas.painter;
    const QSizeF size = area();
    const QPen rule(Qt::black, mm(0.3));
    const QPen cellRule(QColor(0x60, 0x60, 0x60), mm(0.15));

    p.setPen(Qt::black);
    // Every page repeats the title, the header line and a rule under them.
    p.setFont(canvas.font(16, true));
    p.drawText(QRectF(0, 0, size.width(), TitleBand), Qt::AlignCenter, m_print.title);
    p.setFont(canvas.font(9));
    p.drawText(QRectF(0, TitleBand, size.width(), HeaderBand), Qt::AlignLeft | Qt::AlignVCenter,
               m_print.headerLine);
    double y = TitleBand + HeaderBand;
    p.setPen(rule);
    p.drawLine(QPointF(0, y), QPointF(size.width(), y));
    y += Gap;

    // Only the first page draws the picture, centred and sized from its aspect ratio. max(1, …)
    // keeps a zero height from dividing by zero.
    if (page == 0 && !m_print.picture.isNull()) {
        const double h = m_pictureHeight - Gap;
        const double w = h * m_print.picture.width() / std::max(1, m_print.picture.height());
        p.drawImage(QRectF((size.width() - w) / 2, y, w, h), m_print.picture);
        y += m_pictureHeight;
    }

    // The table is as wide as the fitted columns, or 0 when there are none.
    const double tableWidth = m_left.isEmpty() ? 0 : m_left.last() + m_width.last();
    const QFont headFont = canvas.font(BodyPoints, true);
    // Smaller type comes in steps of a twentieth, so a page needs a few fonts, not one a cell.
    constexpr int Steps = 7; // 100, 95, ... 70 per cent
    QList<QFont> bodyFonts;
    QList<QFontMetricsF> bodyMetrics;
    // Seven sizes from 100 down to 70 per cent of 9 pt; the last is 6.3 pt.
    for (int step = 0; step < Steps; ++step) {
        bodyFonts << canvas.font(BodyPoints * (1 - 0.05 * step));
        bodyMetrics << QFontMetricsF(layoutFont(BodyPoints * (1 - 0.05 * step)), measuringDevice());
    }
    auto drawRow = [&](const QStringList& texts, double height, bool head) {
        if (head)
            p.fillRect(QRectF(0, y, tableWidth, height), QColor(0xe4, 0xe9, 0xf0));
        for (int i = 0; i < m_left.size(); ++i) {
            const QRectF cell(m_left.at(i), y, m_width.at(i), height);
            const QRectF inner = cell.adjusted(CellPad, 0, -CellPad, 0);
            const QString text = texts.value(i);
            p.setPen(Qt::black);
            if (head) {
                p.setFont(headFont);
                p.drawText(inner, Qt::AlignCenter | Qt::TextWordWrap, text);
            } else {
                // Set smaller, down to 70 per cent, before shortening; a hair under the width,
                // so that a text set to fit exactly is not shortened.
                const double room = inner.width() * 0.98;
                int step = 0;
                // The size drops one step at a time until the text fits 98 per cent of the cell or
                // the 70 per cent size is reached. Text still too wide is then cut with an
                // ellipsis at the cell's full inner width.
                while (step + 1 < Steps && bodyMetrics.at(step).horizontalAdvance(text) > room)
                    ++step;
                p.setFont(bodyFonts.at(step));
                p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter,
                           bodyMetrics.at(step).elidedText(text, Qt::ElideRight, inner.width()));
            }
            p.setPen(cellRule);
            // Each cell's border is drawn after its text.
            p.drawRect(cell);
        }
        y += height;
    };
    QStringList titles;
    for (const PrintColumn& c : std::as_const(m_print.columns))
        titles << c.title;
    // The column titles head every page's table.
    drawRow(titles, HeadRow, true);
    for (const QStringList& row : std::as_const(rows))
        drawRow(row, BodyRow, false);

    // The footer gets the page index and the total from pageCount.
    paintFooter(canvas, size, m_print.footer, page, *pages);
    return true;
}

std::unique_ptr<ListDocument> tableDocument(const QString& title, const QString& headerLine,
                                            const QAbstractItemModel* model, const QImage& picture,
                                            QList<int> columns)
{
    if (columns.isEmpty()) {
        // With no columns given, every model column prints, in model order.
        for (int c = 0; c < model->columnCount(); ++c)
            columns << c;
    }
    ListPrint print{title, headerLine, {}, {}, picture, {}};
    for (int c : std::as_const(columns)) {
        // A column's width comes from the header's size hint, or 80 when none is set.
        const QVariant width = model->headerData(c, Qt::Horizontal, Qt::SizeHintRole);
        print.columns << PrintColumn{model->headerData(c, Qt::Horizontal).toString(),
                                     width.isValid() ? double(width.toSize().width()) : 80.0};
    }
    return std::make_unique<ListDocument>(print, std::make_unique<ModelRows>(model, columns));
}

std::unique_ptr<ListDocument> tableDocument(const QString& title, const QString& headerLine,
                                            const QStringList& titles,
                                            const QList<QStringList>& rows, const QImage& picture)
{
    ListPrint print{title, headerLine, {}, {}, picture, {}};
    // Every column gets width 80, so widths are shared only by what the texts need.
    for (const QString& t : titles)
        print.columns << PrintColumn{t, 80};
    return std::make_unique<ListDocument>(print, std::make_unique<HeldRows>(rows));
}

QString organisationLine(Database& db)
{
    const std::optional<TCompanyInfo> info = readCompanyInfo(db);
    // The company name is trimmed. A blank name, or no company record, gives an empty line.
    return info && !info->Gsmc.trimmed().isEmpty() ? u"单位：%1"_s.arg(info->Gsmc.trimmed())
                                                   : QString();
}

} // namespace hrm::print
