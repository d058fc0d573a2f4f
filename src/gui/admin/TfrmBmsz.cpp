/*
 * A modal dialog for editing the department tree in dm_bmxx: a toolbar above a tree view that
 * TTreeUtils fills and changes on the data module's connection. Add and rename ask TfrmBmszInfo
 * for a name through m_name, then pass the name and the selected node to TTreeUtils; a false
 * result shows TTreeUtils' last result text. Delete asks for confirmation first. No handler is
 * connected to the help button.
 */
#include "gui/admin/TfrmBmsz.h"

#include "core/db/TdmHRM.h"
#include "gui/admin/TfrmBmszInfo.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TTreeUtils.h"

#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hrm {

TfrmBmsz::TfrmBmsz(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowMaximizeButtonHint)
{
    setObjectName(QStringLiteral("frmBmsz"));
    setWindowTitle(QStringLiteral("部门组织机构管理"));

    auto* toolBar = new QToolBar(this);
    toolBar->setObjectName(QStringLiteral("tlb1"));
    btnHelp = makeButton("btnHelp", QStringLiteral("帮助"), QStyle::SP_DialogHelpButton);
    btnNew = makeButton("btnNew", QStringLiteral("新类型"), QStyle::SP_FileIcon);
    btnNewSub = makeButton("btnNewSub", QStringLiteral("新子类"), QStyle::SP_FileDialogNewFolder);
    btnModif = makeButton("btnModif", QStringLiteral("修改"), QStyle::SP_FileDialogDetailedView);
    btnDel = makeButton("btnDel", QStringLiteral("删除"), QStyle::SP_TrashIcon);
    btnExit = makeButton("btnExit", QStringLiteral("退出"), QStyle::SP_DialogCloseButton);
    for (QToolButton* b : {btnHelp, btnNew, btnNewSub, btnModif, btnDel, btnExit})
        toolBar->addWidget(b);

    tv1 = new QTreeWidget(this);
    tv1->setObjectName(QStringLiteral("tv1"));
    // Names change only through the name dialog, never by editing in the tree.
    tv1->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(tv1);
    resize(420, 520);

    connect(btnNew, &QToolButton::clicked, this, [this] { addDepartment(false); });
    connect(btnNewSub, &QToolButton::clicked, this, [this] { addDepartment(true); });
    connect(btnModif, &QToolButton::clicked, this, &TfrmBmsz::renameDepartment);
    connect(btnDel, &QToolButton::clicked, this, &TfrmBmsz::deleteDepartment);
    connect(btnExit, &QToolButton::clicked, this, &QDialog::close);

    m_tree = std::make_unique<TTreeUtils>(tv1, QStringLiteral("所有部门"), QStringLiteral("bmmc"),
                                          QStringLiteral("PID"), QStringLiteral("ID"),
                                          QStringLiteral("dm_bmxx"), dmHRM().conn);
    // The tree is filled as soon as the view and the utility exist, before the window is shown.
    m_tree->fill();
}

// The tree utility goes first, so a fill still running is stopped before the view goes.
TfrmBmsz::~TfrmBmsz() = default;

void TfrmBmsz::run(QWidget* parent)
{
    // Kept on the stack: exec() blocks until the window closes, and the destructor then releases
    // the tree utility.
    TfrmBmsz window(parent);
    window.exec();
}

QToolButton* TfrmBmsz::makeButton(const char* objectName, const QString& text, int icon)
{
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setText(text);
    // The int is cast back to a QStyle standard pixmap, so callers pass QStyle::SP_ values.
    b->setIcon(style()->standardIcon(QStyle::StandardPixmap(icon)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    return b;
}

void TfrmBmsz::showFailure()
{
    MessageBox::error(this, m_tree->lastResultText());
}

void TfrmBmsz::addDepartment(bool sub)
{
    // m_name is cleared before asking, so the dialog opens blank for a new department, and again
    // afterwards, so no name lingers.
    m_name.clear();
    m_name = TfrmBmszInfo::ask(this, m_name);
    // An empty result means the dialog was cancelled or the name was only blanks; nothing is added
    // then.
    if (!m_name.isEmpty()) {
        QTreeWidgetItem* node = m_tree->selectedNode();
        // With no selection, the new department is placed relative to the root node.
        if (!node)
            node = m_tree->rootNode();
        const bool ok =
            sub ? m_tree->addSubDepartment(m_name, node) : m_tree->addDepartment(m_name, node);
        if (!ok)
            showFailure();
    }
    m_name.clear();
}

void TfrmBmsz::renameDepartment()
{
    QTreeWidgetItem* node = m_tree->selectedNode();
    if (!node) {
        MessageBox::error(this, noSelectionEditText());
        return;
    }
    // The root stands for all departments and can't be renamed.
    if (m_tree->isRoot(node)) {
        MessageBox::error(this, rootEditText());
        return;
    }
    const QString old = node->text(0);
    m_name = TfrmBmszInfo::ask(this, old);
    // An unchanged name never reaches the database. A cancelled dialog hands back the starting
    // name, which equals old, so it is skipped here too.
    if (!m_name.isEmpty() && m_name != old && !m_tree->rename(m_name, node))
        showFailure();
}

void TfrmBmsz::deleteDepartment()
{
    QTreeWidgetItem* node = m_tree->selectedNode();
    if (!node) {
        MessageBox::error(this, noSelectionDeleteText());
        return;
    }
    // The delete runs only after Yes, and a failure message appears only when the delete returns
    // false.
    if (MessageBox::question(this, deleteQuestion(node->text(0))) == QMessageBox::Yes &&
        !m_tree->deleteNode(node))
        showFailure();
    // Focus returns to the tree whether or not anything was deleted.
    tv1->setFocus();
}

} // namespace hrm
