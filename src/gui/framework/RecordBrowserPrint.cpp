/*
 * Turns the browser's current list into a printable document and shows it in a preview. printList
 * asks printDocument for the document. printDocument reopens the list's statement through
 * ListPages and keeps the grid's visible columns in their shown order, with their widths. It heads
 * the page with the organisation line and filterInWords. A failure to open the rows comes back as
 * a null document with the error, which printList shows in place of a preview.
 */
#include "gui/framework/RecordBrowser.h"

#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/PrintPreview.h"
#include "print/ListDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTreeWidget>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

QString RecordBrowser::filterInWords() const
{
    QStringList words;
    // A find takes the place of the filter-box and department words; the left box's text is added
    // in either case.
    if (m_statement.isFind()) {
        words << u"查找：%1 “%2”"_s.arg(m_findField->currentText(), m_findText->text());
    } else {
        if (m_filterBox && !m_statement.equalsValue().isEmpty())
            words << m_config.filterBox.label + m_statement.equalsValue();
        const QTreeWidgetItem* node = m_tree ? m_tree->currentItem() : nullptr;
        // A filter of "All" names no department, so no department words are printed for it.
        if (node && !m_statement.filter().isEmpty() &&
            m_statement.filter() != QStringLiteral("All"))
            words << u"部门：%1"_s.arg(node->text(0));
    }
    if (m_leftBox && m_leftBox->isChecked())
        words << m_leftBox->text();
    return words.join(u"    "_s);
}

std::unique_ptr<print::ListDocument> RecordBrowser::printDocument(QString* error) const
{
    // The list as it stands (its filter, find and sort), read again a page at a time.
    const TableDef* def = schema::findTable(m_config.table);
    QSqlRecord record;
    std::optional<ListPages> pages =
        ListPages::open(dmHRM().conn, m_statement, def ? def->key : QString(), &record, error);
    if (!pages)
        return nullptr;
    print::ListPrint spec;
    spec.title = m_config.gridCaption.isEmpty() ? m_config.caption : m_config.gridCaption;
    QList<int> ordinals;
    for (int c : m_gridView->visibleColumnsInOrder()) {
        // Grid columns beyond the fields the statement returns are skipped, so every ordinal names
        // a field the page rows hold.
        if (c >= record.count())
            continue;
        // The width is at least 20, so a column shrunk in the grid still prints: a grid width of 5
        // prints as 20.
        spec.columns << print::PrintColumn{m_model->headerData(c, Qt::Horizontal).toString(),
                                           double(std::max(m_grid->columnWidth(c), 20))};
        // ordinals keeps the grid column of each printed column in the same order, which is how
        // ListRows picks each printed field.
        ordinals << c;
    }
    QStringList header;
    const QString organisation = print::organisationLine(dmHRM().conn);
    if (!organisation.isEmpty())
        header << organisation;
    const QString words = filterInWords();
    if (!words.isEmpty())
        header << words;
    spec.headerLine = header.join(u"    "_s);
    return std::make_unique<print::ListDocument>(
        spec, std::make_unique<print::ListRows>(std::move(*pages), ordinals));
}

void RecordBrowser::printList()
{
    QString error;
    std::unique_ptr<print::ListDocument> document = printDocument(&error);
    if (!document) {
        MessageBox::error(this, error);
        return;
    }
    PrintPreview::run(std::move(document), this);
}

} // namespace hrm
