/*
 * Builds the browser's tool bar. buildToolBar creates the standard buttons through addTool, which
 * only collects them in m_tools, and adds the module's own tools at their BeforeNew and BeforeExit
 * places. A picker browser gets a shorter set, with a choose button in place of new, modify,
 * delete, export and print. placeTools then inserts the tools anchored before a named button and
 * applies the configured order. Only after that does it put m_tools on the bar and hide the
 * configured buttons, so all reordering happens on the list before any widget is placed.
 */
#include "gui/framework/RecordBrowser.h"

#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

// The standard buttons and the module's, in their places; gives "查找", which the find panel
// follows.
QToolButton* RecordBrowser::buildToolBar(QVBoxLayout* outer)
{
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("tlbMain"));
    outer->addWidget(m_toolBar);
    // Adds the module tools of one place, in the order they are configured.
    const auto addModuleTools = [this](BrowserTool::Place place) {
        for (const BrowserTool& t : std::as_const(m_config.tools)) {
            if (t.place == place)
                addModuleTool(t);
        }
    };

    connect(addTool(QStringLiteral("btnHelp"), QStringLiteral("帮助")), &QToolButton::clicked, this,
            [] {});
    // Both branches assign find, so the setCheckable call below always has a button; it is
    // returned so the find panel can follow it.
    QToolButton* find = nullptr;
    if (m_config.picker) {
        connect(addTool(QStringLiteral("btnSet"), QStringLiteral("表格设置")),
                &QToolButton::clicked, this, &RecordBrowser::gridSettings);
        find = addTool(QStringLiteral("btnFind"), QStringLiteral("查找"));
        connect(addTool(QStringLiteral("btnAllRecord"), QStringLiteral("全部")),
                &QToolButton::clicked, this, &RecordBrowser::showAll);
        addModuleTools(BrowserTool::Place::BeforeNew);
        connect(addTool(m_config.chooseButton, QStringLiteral("选中跳转")), &QToolButton::clicked,
                this, &RecordBrowser::choose);
    } else {
        addModuleTools(BrowserTool::Place::BeforeNew);
        connect(addTool(QStringLiteral("btnNew"), QStringLiteral("新增")), &QToolButton::clicked,
                this, &RecordBrowser::addRecord);
        connect(addTool(QStringLiteral("btnModif"), QStringLiteral("修改")), &QToolButton::clicked,
                this, &RecordBrowser::modifyRecord);
        connect(addTool(QStringLiteral("btnDel"), QStringLiteral("删除")), &QToolButton::clicked,
                this, &RecordBrowser::deleteRecord);
        find = addTool(QStringLiteral("btnFind"), QStringLiteral("查找"));
        connect(addTool(QStringLiteral("btnAllRecord"), QStringLiteral("全部")),
                &QToolButton::clicked, this, &RecordBrowser::showAll);
        connect(addTool(QStringLiteral("btnExport"), QStringLiteral("导出")), &QToolButton::clicked,
                this, &RecordBrowser::exportList);
        connect(addTool(QStringLiteral("btnPrint"), QStringLiteral("打印")), &QToolButton::clicked,
                this, &RecordBrowser::printList);
        connect(addTool(QStringLiteral("btnSet"), QStringLiteral("表格设置")),
                &QToolButton::clicked, this, &RecordBrowser::gridSettings);
    }
    addModuleTools(BrowserTool::Place::BeforeExit);
    connect(addTool(QStringLiteral("btnExit"), QStringLiteral("退出")), &QToolButton::clicked, this,
            &QDialog::reject);
    find->setCheckable(true);
    // Runs last, because Before tools are placed by the name of another button, and every standard
    // button must exist by then.
    placeTools();
    return find;
}

QToolButton* RecordBrowser::addTool(const QString& objectName, const QString& text)
{
    // The button is parented to the browser but only collected in m_tools; it reaches the tool bar
    // in placeTools.
    auto* b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_tools << b;
    return b;
}

QToolButton* RecordBrowser::addModuleTool(const BrowserTool& tool)
{
    QToolButton* b = addTool(tool.objectName, tool.text);
    if (!tool.menu.isEmpty()) {
        auto* menu = new QMenu(b);
        for (const BrowserMenuEntry& entry : tool.menu) {
            QAction* a = menu->addAction(entry.text);
            a->setObjectName(entry.objectName);
            // The callback is copied into the lambda so it outlives the loop entry; it is called
            // with the browser itself.
            const auto onClick = entry.onClick;
            // An entry without a callback stays in the menu but does nothing when triggered.
            if (onClick)
                connect(a, &QAction::triggered, this, [this, onClick] { onClick(*this); });
        }
        b->setMenu(menu);
        // A button with an action of its own shows its menu beside it.
        b->setPopupMode(tool.onClick ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    }
    const auto onClick = tool.onClick;
    if (onClick)
        connect(b, &QToolButton::clicked, this, [this, onClick] { onClick(*this); });
    return b;
}

void RecordBrowser::placeTools()
{
    // Module tools before a named button go in now that every standard button exists.
    for (const BrowserTool& t : std::as_const(m_config.tools)) {
        if (t.place != BrowserTool::Place::Before)
            continue;
        QToolButton* b = addModuleTool(t);
        // addModuleTool appended the button at the end; it is taken out so it can go back in at
        // its anchor.
        m_tools.removeOne(b);
        // Without a matching anchor the button goes back to the end. The loop keeps the last match
        // and compares names without case: with btnNew, btnDel and the anchor "btndel", at is 1
        // and the tool lands before btnDel.
        qsizetype at = m_tools.size();
        for (qsizetype i = 0; i < m_tools.size(); ++i) {
            if (m_tools.at(i)->objectName().compare(t.anchor, Qt::CaseInsensitive) == 0)
                at = i;
        }
        m_tools.insert(at, b);
    }
    if (!m_config.toolOrder.isEmpty()) {
        QList<QToolButton*> ordered;
        // Buttons named in toolOrder come first, in that order; a name listed twice adds nothing
        // the second time. Every button that is not named follows in its old order, so none is
        // lost.
        for (const QString& name : std::as_const(m_config.toolOrder)) {
            for (QToolButton* b : std::as_const(m_tools)) {
                if (b->objectName().compare(name, Qt::CaseInsensitive) == 0 && !ordered.contains(b))
                    ordered << b;
            }
        }
        for (QToolButton* b : std::as_const(m_tools)) {
            if (!ordered.contains(b))
                ordered << b;
        }
        m_tools = ordered;
        // An order written before lists printed leaves "打印" out: it follows "导出", or
        // comes before "退出".
        const auto named = [&](const QString& name) {
            return std::find_if(m_tools.begin(), m_tools.end(), [&](QToolButton* b) {
                return b->objectName().compare(name, Qt::CaseInsensitive) == 0;
            });
        };
        // Acts only when the order leaves out btnPrint and a print button exists; a picker browser
        // has none.
        if (!m_config.toolOrder.contains(u"btnPrint"_s, Qt::CaseInsensitive) &&
            named(u"btnPrint"_s) != m_tools.end()) {
            QToolButton* print = *named(u"btnPrint"_s);
            m_tools.removeOne(print);
            // Searched after print was removed, so the iterator is still valid for the insert.
            const auto exportButton = named(u"btnExport"_s);
            if (exportButton != m_tools.end())
                m_tools.insert(exportButton + 1, print);
            else
                m_tools.insert(named(u"btnExit"_s), print);
        }
    }
    for (QToolButton* b : std::as_const(m_tools)) {
        // Hiding the returned action is what hides a widget placed on a tool bar; the button stays
        // in m_tools with its connections.
        QAction* a = m_toolBar->addWidget(b);
        for (const QString& hidden : std::as_const(m_config.hiddenTools)) {
            if (b->objectName().compare(hidden, Qt::CaseInsensitive) == 0)
                a->setVisible(false);
        }
    }
}

QToolButton* RecordBrowser::toolButton(const QString& objectName) const
{
    // Searches every descendant of the browser by exact object name, and gives null when none
    // matches.
    return findChild<QToolButton*>(objectName);
}

BrowserMenuEntry BrowserMenuEntry::gridSettings(const QString& text)
{
    // A ready-made menu entry named actGridSettings that opens the grid settings of whichever
    // browser triggers it.
    return {text, [](RecordBrowser& b) { b.gridSettings(); }, QStringLiteral("actGridSettings")};
}

} // namespace hrm
