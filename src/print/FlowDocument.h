#pragma once

#include "print/PageDocument.h"

#include <QImage>
#include <QList>
#include <QStringList>

#include <variant>

namespace hrm::print {

// A document of blocks that flow down the pages: headings, lines of text, a picture at the
// right, tables of captions and values, and ruled tables whose cells wrap. A table that runs
// past a page continues on the next with its column titles repeated. It is laid out as it is
// built (its blocks are few: an employee's file, a statistics table), so its page count is
// known and each page is replayed when painted.
class FlowDocument : public PageDocument
{
public:
    explicit FlowDocument(QString title, QString footer = {});

    QString title() const override { return m_title; }
    std::optional<int> pageCount(QString*) override { return int(m_pages.size()); }
    bool paintPage(PageCanvas& canvas, int page, QString* error) override;

    // What follows starts on a new page (the next employee's file); the first call opens the
    // first page.
    void newPage();
    // Printed at the top of every page a table continues on ("员工档案（续） 张三 A001").
    void setRunningHeader(const QString& text) { m_runningHeader = text; }
    void heading(const QString& text, double points = 18);
    void textLine(const QString& text, Qt::Alignment align = Qt::AlignLeft);
    // A picture at the top right of what follows: the next field rows leave room for it.
    void pictureAtRight(const QImage& picture, double widthMm, double heightMm);
    // A ruled table of captions and values, two pairs a row; a long value takes a row of its
    // own.
    void fields(const QList<std::pair<QString, QString>>& pairs);
    // A section: its title, then a ruled table with the given column titles and relative
    // widths, or "（无）" when it has no rows.
    void section(const QString& title, const QStringList& titles, const QList<double>& widths,
                 const QList<QStringList>& rows);
    void space(double millimetres);

private:
    struct TextOp
    {
        QRectF rect;
        QString text;
        double points;
        bool bold;
        int flags;
    };
    struct LineOp
    {
        QLineF line;
        double widthMm;
    };
    struct FillOp
    {
        QRectF rect;
        QColor color;
    };
    struct ImageOp
    {
        QRectF rect;
        QImage image;
    };
    using Op = std::variant<TextOp, LineOp, FillOp, ImageOp>;

    double bottom() const;
    // Room for `height` more on this page, else a new page that continues the current block.
    bool fits(double height) const { return m_y + height <= bottom(); }
    void continuePage();
    double textHeight(const QString& text, double points, bool bold, double width) const;
    // A row of ruled cells at m_y; `lefts` and `widths` give the cells.
    double rowHeight(const QStringList& texts, const QList<double>& widths, bool bold) const;
    void drawRow(const QStringList& texts, const QList<double>& lefts, const QList<double>& widths,
                 double height, bool head, const QList<bool>& captions = {});
    void add(const Op& op) { m_pages.last().append(op); }

    QString m_title;
    QString m_footer;
    QString m_runningHeader;
    QList<QList<Op>> m_pages;
    double m_y = 0;
    double m_reserveRight = 0;  // width kept free at the right...
    double m_reserveBottom = 0; // ...down to here (a picture)
};

} // namespace hrm::print
