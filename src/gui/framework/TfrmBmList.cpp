/*
 * Builds the department picker dialog: a tree view that TTreeUtils fills from the dm_bmxx table
 * under a root captioned 所有部门, plus buttons to choose and close. Choosing a node, by button or
 * double-click, stores its id and name and accepts the dialog. choose() runs the dialog modally
 * and hands those values back.
 */
#include "gui/framework/TfrmBmList.h"

#include "core/db/TdmHRM.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/TTreeUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace hrm {

TfrmBmList::TfrmBmList(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmBmList"));
    setWindowTitle(QStringLiteral("部门列表"));

    auto* heading = new QLabel(QStringLiteral("选择部门"), this);
    heading->setObjectName(QStringLiteral("lblTitle"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    tvBMList = new QTreeWidget(this);
    tvBMList->setObjectName(QStringLiteral("tvBMList"));
    // Names change only through TTreeUtils, never by editing items in the view.
    tvBMList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvBMList->setExpandsOnDoubleClick(false); // a double-click chooses

    btnSelect = new QPushButton(QStringLiteral("选中跳转"), this);
    btnSelect->setObjectName(QStringLiteral("btnSelect"));
    // Enter chooses; the other buttons turn autoDefault off so that focus on them does not take
    // Enter over.
    btnSelect->setDefault(true);
    btnClose = new QPushButton(QStringLiteral("退  出"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setAutoDefault(false);
    btnHelp = new QPushButton(QStringLiteral("帮  助"), this);
    btnHelp->setObjectName(QStringLiteral("btnHelp"));
    btnHelp->setAutoDefault(false);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("stbBmList"));
    status->setSizeGripEnabled(false);
    lblStatus = new QLabel(QStringLiteral(" 双击鼠标左键可快速实现选中跳转！"), status);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    status->addWidget(lblStatus, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 0);
    layout->addWidget(heading);
    layout->addWidget(tvBMList, 1);
    layout->addLayout(buttons);
    layout->addWidget(status);
    resize(340, 460);

    connect(btnSelect, &QPushButton::clicked, this, &TfrmBmList::select);
    // The signal's item and column arguments are dropped; select() reads the current selection
    // instead.
    connect(tvBMList, &QTreeWidget::itemDoubleClicked, this, &TfrmBmList::select);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);

    // The utility works on the connection from dmHRM(), which must stay open while the picker
    // lives. If the table and column names fail its check, isValid() turns false.
    m_tree = std::make_unique<TTreeUtils>(
        tvBMList, QStringLiteral("所有部门"), QStringLiteral("Bmmc"), QStringLiteral("PID"),
        QStringLiteral("ID"), QStringLiteral("dm_bmxx"), dmHRM().conn);
    // fill() returns at once; the departments appear when the worker's nodes are attached.
    m_tree->fill();
}

// The tree utility goes before the view, stopping a fill that is still running.
TfrmBmList::~TfrmBmList() = default;

bool TfrmBmList::choose(QWidget* parent, int* id, QString* name)
{
    TfrmBmList picker(parent);
    // m_id and m_name are set by select() before accept(), so the outputs are filled only for an
    // accepted dialog.
    if (picker.exec() != QDialog::Accepted)
        return false;
    if (id)
        *id = picker.selectedId();
    if (name)
        *name = picker.selectedName();
    return true;
}

void TfrmBmList::select()
{
    // The root is a valid choice and gives id 0 with the root caption.
    const QTreeWidgetItem* node = m_tree->selectedNode();
    if (!node) {
        MessageBox::error(this, noSelectionText());
        return;
    }
    const TNodeData chosen = TTreeUtils::nodeData(node);
    m_id = chosen.id;
    m_name = chosen.name;
    accept();
}

} // namespace hrm
