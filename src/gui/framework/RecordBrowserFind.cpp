/*
 * Builds the find panel, which appears while the tool bar's find button is down, and runs its
 * searches. Each edit of the find text restarts a single-shot timer whose timeout runs a contains
 * search, and the find button runs an exact search. Both stop the timer and go through runFind.
 * runFind empties the filter box, passes the field, text and mode to the statement and reloads.
 */
#include "gui/framework/RecordBrowser.h"

#include "gui/framework/MessageBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

namespace {

// The find text is searched a moment after the last keystroke, so typing stays fluent on a
// large table.
constexpr int FindPauseMs = 150;

} // namespace

void RecordBrowser::buildFindPanel(QWidget* right, QVBoxLayout* rightLayout, QToolButton* find)
{
    // The find panel: hidden until "查找" is down.
    QWidget* findPanel;
    // A picker gets a captioned group box, other browsers a plain widget.
    if (m_config.picker)
        findPanel = new QGroupBox(QStringLiteral("快速查找栏"), right);
    else
        findPanel = new QWidget(right);
    m_findPanel = findPanel;
    m_findPanel->setObjectName(QStringLiteral("pnlFind"));
    auto* findLayout = new QHBoxLayout(m_findPanel);
    findLayout->setContentsMargins(2, 2, 2, 2);
    findLayout->addWidget(new QLabel(QStringLiteral("查找项目"), m_findPanel));
    m_findField = new QComboBox(m_findPanel);
    m_findField->setObjectName(QStringLiteral("cbbField"));
    m_findField->setEditable(false);
    for (const FindField& f : std::as_const(m_config.findFields))
        m_findField->addItem(f.caption);
    // -1 leaves nothing selected when there are no fields; firstFindField is taken as it stands.
    m_findField->setCurrentIndex(m_config.findFields.isEmpty() ? -1 : m_config.firstFindField);
    findLayout->addWidget(m_findField);
    findLayout->addWidget(new QLabel(QStringLiteral("查找数据"), m_findPanel));
    m_findText = new QLineEdit(m_findPanel);
    m_findText->setObjectName(QStringLiteral("edtFindData"));
    findLayout->addWidget(m_findText, 1);
    auto* findButton = new QPushButton(QStringLiteral("查找"), m_findPanel);
    findButton->setObjectName(QStringLiteral("RzbtnFind"));
    findButton->setAutoDefault(false);
    findLayout->addWidget(findButton);
    auto* exFind = new QPushButton(QStringLiteral("高级查询..."), m_findPanel);
    exFind->setObjectName(QStringLiteral("RzbtnExFind"));
    exFind->setVisible(false); // never shown
    findLayout->addWidget(exFind);
    m_findPanel->setVisible(false);
    rightLayout->addWidget(m_findPanel);
    connect(find, &QToolButton::toggled, m_findPanel, &QWidget::setVisible);

    m_findTimer = new QTimer(this);
    // Restarted on every keystroke: typing "abc" quickly searches once, 150 ms after the "c".
    m_findTimer->setSingleShot(true);
    m_findTimer->setInterval(FindPauseMs);
    connect(m_findTimer, &QTimer::timeout, this, &RecordBrowser::findContains);
    connect(m_findText, &QLineEdit::textChanged, this, &RecordBrowser::findTextEdited);
    connect(findButton, &QPushButton::clicked, this, &RecordBrowser::findExact);
    // With exactFind false only the typing search remains.
    findButton->setVisible(m_config.exactFind);
}

void RecordBrowser::findTextEdited()
{
    // With finding disabled, typing starts nothing.
    if (m_config.findEnabled)
        m_findTimer->start();
}

void RecordBrowser::findContains()
{
    // Stopping the timer keeps a search still pending from running again after this one.
    m_findTimer->stop();
    runFind(BrowserStatement::FindMode::Contains);
}

void RecordBrowser::findExact()
{
    m_findTimer->stop();
    runFind(BrowserStatement::FindMode::Exact);
}

void RecordBrowser::runFind(BrowserStatement::FindMode mode)
{
    if (!m_config.findEnabled || m_config.findFields.isEmpty())
        return;
    // A find searches the whole table, whatever the filter box held: the box is emptied.
    if (m_filterBox) {
        // The condition is dropped before the box is cleared, so the statement stops filtering on
        // the column.
        m_statement.setEquals(m_config.filterBox.column, {});
        clearFilterBox();
    }
    QString error;
    // On failure the list stays as it was, unless the filter box was emptied, in which case it
    // reloads to match.
    if (!m_statement.setFind(m_config.findTable, m_config.findFields, m_findField->currentIndex(),
                             m_findText->text(), mode, &error)) {
        MessageBox::error(this, error);
        if (m_filterBox)
            reload(); // the list follows the emptied box
        return;
    }
    reload();
}

} // namespace hrm
