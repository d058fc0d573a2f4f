#pragma once

#include "print/PageDocument.h"

#include <QDialog>
#include <QImage>

#include <memory>

class QLabel;
class QScrollArea;
class QTableView;
class QTimer;

namespace hrm {

namespace print {
class ListDocument;
}

// The print preview of every window: one page at a time, drawn when it is shown, so a list of
// 100,000 rows shows its first page at once. From here the document goes to a printer or into
// a PDF file, a page at a time with progress.
class PrintPreview : public QDialog
{
    Q_OBJECT
public:
    // A document that cannot count its pages shows the reason and opens nothing.
    static std::unique_ptr<PrintPreview> create(std::unique_ptr<print::PageDocument> document,
                                                QWidget* parent);
    // Creates the preview and shows it modally; false when it could not open.
    static bool run(std::unique_ptr<print::PageDocument> document, QWidget* parent);

    // A grid's rows as the list piece prints them: its visible columns in their shown order and
    // widths, under `title`, with the header line and footer given.
    static std::unique_ptr<print::ListDocument> gridDocument(const QTableView* grid,
                                                             const QString& title,
                                                             const QString& headerLine,
                                                             const QString& footer = {});

    // The files of the employees with these row keys in `table` (rs_Ygxx, or rs_Lzyg for those
    // who have left), each from a new page, in the preview.
    static bool employeeFiles(QWidget* parent, const QString& table, const QVariantList& keys);

    print::PageDocument& document() const { return *m_document; }
    int pageCount() const { return m_pages; }
    int currentPage() const { return m_page; }
    // The picture of the page shown.
    const QImage& pageImage() const { return m_image; }
    QString pageText() const; // "第 1 页 共 12 页"

    void showPage(int page);
    // "保存为PDF": asks for the file (through the file dialog seam) and writes it.
    bool savePdf();
    // "打印": the printer dialog, then every page.
    void printDocument();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    PrintPreview(std::unique_ptr<print::PageDocument> document, int pages, QWidget* parent);
    void render();

    std::unique_ptr<print::PageDocument> m_document;
    int m_pages = 0;
    int m_page = 0;
    QImage m_image;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_view = nullptr;
    QLabel* m_pageLabel = nullptr;
    QTimer* m_resizeTimer = nullptr;
};

} // namespace hrm
