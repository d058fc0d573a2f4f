#pragma once

#include "core/data/GridColumns.h"
#include "core/data/ListPages.h"
#include "print/PageDocument.h"

#include <QImage>
#include <QList>
#include <QSqlRecord>
#include <QStringList>

#include <memory>
#include <optional>

class QAbstractItemModel;

namespace hrm::print {

// A printed column: its title and its width on screen, which sets its share of the page width.
struct PrintColumn
{
    QString title;
    double width = 80;
};

// The rows a printed list reads, a page at a time.
class RowSource
{
public:
    virtual ~RowSource();
    virtual std::optional<qint64> count(QString* error) = 0;
    // The printed texts of rows [first, first + count).
    virtual bool read(qint64 first, int count, QList<QStringList>* rows, QString* error) = 0;
};

// Rows of an item model (a short list, a window's table), its display texts of `columns`.
class ModelRows : public RowSource
{
public:
    ModelRows(const QAbstractItemModel* model, QList<int> columns);
    std::optional<qint64> count(QString* error) override;
    bool read(qint64 first, int count, QList<QStringList>* rows, QString* error) override;

private:
    const QAbstractItemModel* m_model;
    QList<int> m_columns;
};

// Rows of a list's statement, read by its pages; `ordinals` are the printed columns' places
// among the statement's columns.
class ListRows : public RowSource
{
public:
    ListRows(ListPages pages, QList<int> ordinals);
    std::optional<qint64> count(QString* error) override;
    bool read(qint64 first, int count, QList<QStringList>* rows, QString* error) override;

private:
    ListPages m_pages;
    QList<int> m_ordinals;
    qint64 m_heldFrom = 0;
    QList<QStringList> m_held; // the block of rows read last
};

// The printed columns of a grid's settings that `record` holds (its visible columns, in their
// order), with their places in the record.
void gridColumns(const QList<GridColumnSetting>& settings, const QSqlRecord& record,
                 QList<PrintColumn>* columns, QList<int>* ordinals);

// What a printed list shows besides its rows.
struct ListPrint
{
    QString title;      // centred over every page: the list's caption
    QString headerLine; // under the title: the organisation and the filter in words
    QString footer;     // centred in the footer, beside the page number and print date
    QList<PrintColumn> columns;
    QImage picture; // placed above the table on the first page (a chart), when not null
    // Across the page when the columns are wide, unless set.
    std::optional<QPageLayout::Orientation> orientation;
};

// A list printed as a table: the columns fitted to the page width (by what their titles and
// the first page's texts need, the rest shared as on screen), titles repeated on every page,
// one line per row (a text wider than its cell is set smaller and, beyond that, shortened). Every
// row is as tall as every other, so page N is rows [a, b) found by arithmetic: a page is read when
// it is painted, and the whole list is never held.
class ListDocument : public PageDocument
{
public:
    ListDocument(ListPrint print, std::unique_ptr<RowSource> rows);

    QString title() const override { return m_print.title; }
    QPageLayout::Orientation orientation() const override { return m_orientation; }
    std::optional<int> pageCount(QString* error) override;
    bool paintPage(PageCanvas& canvas, int page, QString* error) override;

    // Rows on a page, the first page's and the others'.
    int firstPageRows() const { return m_firstRows; }
    int pageRows() const { return m_pageRows; }

private:
    void layout();
    bool fitColumns(QString* error);

    ListPrint m_print;
    std::unique_ptr<RowSource> m_rows;
    QPageLayout::Orientation m_orientation;
    std::optional<qint64> m_count;
    QList<double> m_left, m_width;
    double m_pictureHeight = 0;
    int m_firstRows = 1;
    int m_pageRows = 1;
};

// The table entry point for windows that print a table of their own (a statistics window with
// a chart): title, header line, the model's columns (all, or those given) and an optional
// picture above the table.
std::unique_ptr<ListDocument> tableDocument(const QString& title, const QString& headerLine,
                                            const QAbstractItemModel* model,
                                            const QImage& picture = {}, QList<int> columns = {});
// The same over rows already in hand.
std::unique_ptr<ListDocument> tableDocument(const QString& title, const QString& headerLine,
                                            const QStringList& titles,
                                            const QList<QStringList>& rows,
                                            const QImage& picture = {});

// The organisation's name as the header line starts with it ("单位：..."), empty when unset.
QString organisationLine(Database& db);

} // namespace hrm::print
