/*
 * Drives the browser's two filters: the filter box, filled from a configured query, and the
 * department tree. Each change rewrites the shared m_statement, copies in the left box's tick and
 * reloads the list. A box value replaces the department filter, and a tree choice replaces the
 * filter. showAll clears both conditions and the box's text. TTreeUtils fills the tree, and
 * m_treeFilling stops the selections made during that fill from filtering the list.
 */
#include "gui/framework/RecordBrowser.h"

#include "core/db/Dataset.h"
#include "core/db/TdmHRM.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TTreeUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace hrm {

void RecordBrowser::fillFilterBox()
{
    // Without a box or a query there is nothing to fill, and the box keeps whatever it holds.
    if (!m_filterBox || m_config.filterBox.itemsSql.isEmpty())
        return;
    Dataset ds(dmHRM().conn);
    ds.setSql(m_config.filterBox.itemsSql);
    if (!ds.open()) {
        MessageBox::error(this, ds.lastError());
        return;
    }
    QStringList items;
    // Only the first column of each row becomes an item.
    while (ds.next())
        items << ds.value(0).toString();
    // With signals blocked, filling the box and setting the index to -1 do not count as a choice
    // and do not reload the list; the box starts with nothing chosen.
    const QSignalBlocker quiet(m_filterBox);
    m_filterBox->clear();
    m_filterBox->addItems(items);
    m_filterBox->setCurrentIndex(-1);
}

void RecordBrowser::filterBoxChanged(const QString& text)
{
    // The box's condition replaces the department chosen before.
    m_statement.resetFilter();
    m_statement.setEquals(m_config.filterBox.column, text.trimmed());
    if (m_leftBox)
        m_statement.setLeftTicked(m_leftBox->isChecked());
    reload();
}

void RecordBrowser::startTree()
{
    if (m_config.tree == BrowserTree::None)
        return;
    bool ok = false;
    if (m_config.tree == BrowserTree::Custom) {
        ok = createTree();
    } else {
        m_treeUtils = new TTreeUtils(m_tree, QStringLiteral("所有部门"), QStringLiteral("Bmmc"),
                                     QStringLiteral("PID"), QStringLiteral("ID"),
                                     QStringLiteral("dm_bmxx"), dmHRM().conn, this);
        // A selection made by the fill itself is not the user's choice.
        connect(m_treeUtils, &TTreeUtils::fillFinished, this, [this] { m_treeFilling = false; });
        m_treeFilling = true;
        ok = m_treeUtils->isValid() && m_treeUtils->fill();
        // A failed fill lowers the flag here, so later clicks in the tree still filter the list.
        if (!ok)
            m_treeFilling = false;
    }
    if (!ok)
        MessageBox::error(this, QStringLiteral("部门导航树创建失败！"));
}

QString RecordBrowser::treeFilter(QTreeWidgetItem* node, QString* error)
{
    // Without TTreeUtils, which a custom tree does not create, every node means the whole list.
    if (!m_treeUtils)
        return QStringLiteral("All");
    return m_treeUtils->departmentFilter(node, error);
}

void RecordBrowser::treeSelectionChanged()
{
    if (m_treeFilling || !m_tree)
        return;
    QTreeWidgetItem* node = m_tree->currentItem();
    if (!node)
        return;
    QString error;
    const QString filter = treeFilter(node, &error);
    // An empty filter signals failure; the list keeps its old filter.
    if (filter.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    setDepartmentFilter(filter);
}

bool RecordBrowser::setDepartmentFilter(const QString& filter)
{
    // A filter the statement refuses changes nothing and reloads nothing.
    if (!m_statement.setFilter(filter))
        return false;
    if (m_leftBox)
        m_statement.setLeftTicked(m_leftBox->isChecked());
    reload();
    return true;
}

void RecordBrowser::clearFilterBox()
{
    // The list's condition follows the box: a list of every month shows an empty box.
    if (!m_filterBox)
        return;
    const QSignalBlocker quiet(m_filterBox);
    m_filterBox->setCurrentIndex(-1);
    m_filterBox->setEditText(QString());
}

void RecordBrowser::showAll()
{
    m_statement.resetFilter();
    // An empty value for the box's column drops its condition.
    m_statement.setEquals(m_config.filterBox.column, {});
    clearFilterBox();
    if (m_leftBox)
        m_statement.setLeftTicked(m_leftBox->isChecked());
    reload();
}

void RecordBrowser::leftBoxClicked()
{
    // Ticking or unticking the left box starts again from the whole list, with the new tick
    // applied.
    showAll();
}

} // namespace hrm
