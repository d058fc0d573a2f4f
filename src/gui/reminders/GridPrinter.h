#pragma once

#include <QList>
#include <QString>

class QPainter;
class QPrinter;
class QTableView;

namespace hrm {

// Prints a grid as the user sees it: its visible columns in their shown order, widened or
// narrowed together to fill the page width, every row as tall as its wrapped text needs. Each
// page carries a centred title in large type over a rule, the grid's column titles, and a
// centred footer with the page number at its right.
class GridPrinter
{
public:
    explicit GridPrinter(const QTableView* grid);

    void setTitle(const QString& title) { m_title = title; }
    void setFooter(const QString& footer) { m_footer = footer; }

    // The grid's shown width in screen pixels; a wide grid reads better across the page.
    int gridWidth() const;

    // Paints every page onto the printer (a real one, a file or a print preview's pages).
    void print(QPrinter* printer);
    // Pages of the last print().
    int pageCount() const { return m_pageCount; }

private:
    struct Layout;
    void paintPage(QPainter& p, const Layout& layout, int page, int firstRow, int endRow) const;

    const QTableView* m_grid;
    QString m_title;
    QString m_footer;
    int m_pageCount = 0;
};

} // namespace hrm
