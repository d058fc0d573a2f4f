/*
 * Manages operator accounts. The constructor draws the banner and list icon, lays out the tool
 * buttons, an icon list of login names, the name and password fields and one check box per right,
 * then fills the list and starts browsing. Choosing an entry reads its row into m_loaded and the
 * fields. Add and Modify set m_mode, and for Modify m_editKey, and setEditState locks the list;
 * Save sends the fields to addOperator or modifyOperator and turns each status into a message or,
 * on success, a refilled list with the saved row selected. Delete checks the super user and the
 * logged-in name before asking. A QSignalBlocker guards the refill and the removal so the list's
 * own signals load no entry then.
 */
#include "gui/admin/TfrmCzry.h"

#include "core/admin/Operators.h"
#include "core/db/TdmHRM.h"
#include "core/shell/LoginInfo.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/ScreenPlacement.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

namespace {

// Each list item keeps its row key under this role; the banner is drawn this wide.
constexpr int KeyRole = Qt::UserRole;
constexpr int WindowWidth = 640;

// The picture across the top, drawn rather than shipped as a file.
QPixmap banner()
{
    // A left-to-right gradient from dark to light blue, 56 pixels high, with the title in white,
    // bold 16 point, 20 pixels from the left and vertically centred.
    QPixmap pixmap(WindowWidth, 56);
    QPainter p(&pixmap);
    QLinearGradient fill(0, 0, WindowWidth, 0);
    fill.setColorAt(0, QColor(0x1f, 0x4e, 0x8c));
    fill.setColorAt(1, QColor(0x8f, 0xb8, 0xe8));
    p.fillRect(pixmap.rect(), fill);
    QFont font = p.font();
    font.setPointSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(pixmap.rect().adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("操作员管理"));
    return pixmap;
}

// A person's outline for the entries of the list.
QIcon operatorIcon()
{
    // 32 by 32 to match the list's icon size; the transparent fill leaves only the head circle and
    // the body curve visible.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2f, 0x6f, 0xb8));
    p.drawEllipse(QRectF(10, 3, 12, 12));
    QPainterPath body;
    body.moveTo(4, 30);
    body.cubicTo(4, 19, 28, 19, 28, 30);
    body.closeSubpath();
    p.drawPath(body);
    return QIcon(pixmap);
}

// Text under a 24-pixel icon; auto-raise keeps the button flat until hovered, and the minimum
// width of 56 keeps short captions from narrowing it.
QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption,
                        QStyle::StandardPixmap icon)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setMinimumWidth(56);
    return button;
}

} // namespace

// Title and close box only: no minimise or maximise buttons.
TfrmCzry::TfrmCzry(Database& db, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_db(db)
{
    setObjectName(QStringLiteral("frmCzry"));
    setWindowTitle(QStringLiteral("操作员管理"));

    imgBanner = new QLabel(this);
    imgBanner->setObjectName(QStringLiteral("imgBanner"));
    imgBanner->setPixmap(banner());

    btnAdd = toolButton(this, QStringLiteral("btnAdd"), QStringLiteral("添加"),
                        QStyle::SP_FileDialogNewFolder);
    btnMod = toolButton(this, QStringLiteral("btnMod"), QStringLiteral("修改"),
                        QStyle::SP_FileDialogDetailedView);
    btnDel =
        toolButton(this, QStringLiteral("btnDel"), QStringLiteral("删除"), QStyle::SP_TrashIcon);
    btnSave = toolButton(this, QStringLiteral("btnSave"), QStringLiteral("保存"),
                         QStyle::SP_DialogSaveButton);
    btnCancel = toolButton(this, QStringLiteral("btnCancel"), QStringLiteral("取消"),
                           QStyle::SP_DialogCancelButton);
    btnExit = toolButton(this, QStringLiteral("btnExit"), QStringLiteral("退出"),
                         QStyle::SP_DialogCloseButton);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(8, 2, 8, 2);
    for (QToolButton* b : {btnAdd, btnMod, btnDel, btnSave, btnCancel, btnExit})
        buttons->addWidget(b);
    buttons->addStretch();

    auto* userGroup = new QGroupBox(QStringLiteral("操作员列表"), this);
    userGroup->setObjectName(QStringLiteral("gbUser"));
    lvUser = new QListWidget(userGroup);
    lvUser->setObjectName(QStringLiteral("lvUser"));
    // Icons on a 76 by 60 grid that rewraps on resize; Static stops items being dragged, and
    // single selection means selectedEntry sees at most one item.
    lvUser->setViewMode(QListView::IconMode);
    lvUser->setIconSize(QSize(32, 32));
    lvUser->setGridSize(QSize(76, 60));
    lvUser->setResizeMode(QListView::Adjust);
    lvUser->setMovement(QListView::Static);
    lvUser->setWordWrap(true);
    lvUser->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* userLayout = new QVBoxLayout(userGroup);
    userLayout->addWidget(lvUser);
    userGroup->setFixedWidth(180);

    edtLoginID = new QLineEdit(this);
    edtLoginID->setObjectName(QStringLiteral("edtLoginID"));
    edtLoginPwd = new QLineEdit(this);
    edtLoginPwd->setObjectName(QStringLiteral("edtLoginPwd"));
    edtLoginPwd->setEchoMode(QLineEdit::Password);
    auto* lblLoginID = new QLabel(QStringLiteral("用户名:"), this);
    lblLoginID->setBuddy(edtLoginID);
    auto* lblLoginPwd = new QLabel(QStringLiteral("密码:"), this);
    lblLoginPwd->setBuddy(edtLoginPwd);
    auto* fields = new QGridLayout;
    fields->addWidget(lblLoginID, 0, 0);
    fields->addWidget(edtLoginID, 0, 1);
    fields->addWidget(lblLoginPwd, 1, 0);
    fields->addWidget(edtLoginPwd, 1, 1);

    auto* rightsGroup = new QGroupBox(QStringLiteral("操作权限"), this);
    rightsGroup->setObjectName(QStringLiteral("gbRights"));
    auto* rightsLayout = new QGridLayout(rightsGroup);
    rightsLayout->setVerticalSpacing(2);
    // Three boxes per row, box n at row (n-1)/3, column (n-1)%3: n=1 goes to (0,0), n=4 to (1,0),
    // n=5 to (1,1). m_chk[n-1] holds box n.
    for (int n = 1; n <= RightCount; ++n) {
        auto* chk = new QCheckBox(rightName(n), rightsGroup);
        chk->setObjectName(QStringLiteral("chk%1").arg(n));
        rightsLayout->addWidget(chk, (n - 1) / 3, (n - 1) % 3);
        m_chk[static_cast<size_t>(n - 1)] = chk;
    }

    auto* note = new QLabel(QStringLiteral("操作员信息修改时不能进行密码的修改！"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setStyleSheet(QStringLiteral("color: red;"));

    auto* right = new QVBoxLayout;
    right->addLayout(fields);
    right->addWidget(rightsGroup);
    right->addWidget(note);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(8, 4, 8, 8);
    body->addWidget(userGroup);
    body->addLayout(right, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(imgBanner);
    layout->addLayout(buttons);
    layout->addLayout(body);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnAdd, &QToolButton::clicked, this, &TfrmCzry::addClicked);
    connect(btnMod, &QToolButton::clicked, this, &TfrmCzry::modClicked);
    connect(btnDel, &QToolButton::clicked, this, &TfrmCzry::delClicked);
    connect(btnSave, &QToolButton::clicked, this, &TfrmCzry::saveClicked);
    connect(btnCancel, &QToolButton::clicked, this, &TfrmCzry::cancelClicked);
    connect(btnExit, &QToolButton::clicked, this, &QDialog::reject);
    // A click loads the entry, also the one already current; so does moving with the keys.
    connect(lvUser, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { loadEntry(item); });
    // The new current item can be null, as when the list is cleared; loadEntry ignores it and the
    // fields keep their text.
    connect(lvUser, &QListWidget::currentItemChanged, this,
            [this](QListWidgetItem* item) { loadEntry(item); });

    // No key is given, so no entry is current at first; Save and Cancel start disabled.
    fillList();
    setEditState(false);
}

void TfrmCzry::run(QWidget* parent)
{
    // Modal on the stack: the window is destroyed when exec returns.
    TfrmCzry window(dmHRM().conn, parent);
    window.exec();
}

void TfrmCzry::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Centred on the screen each time the window is shown.
    centreOnScreen(this);
}

void TfrmCzry::fillList(const QVariant& selectKey)
{
    // Refilling is no choice of the operator: nothing is loaded meanwhile.
    const QSignalBlocker blocker(lvUser);
    lvUser->clear();
    QString error;
    // On a read error the list stays empty and the message is shown.
    const QList<OperatorRow> rows = listOperators(m_db, &error);
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    const QIcon icon = operatorIcon();
    for (const OperatorRow& row : rows) {
        auto* item = new QListWidgetItem(icon, row.loginId, lvUser);
        item->setData(KeyRole, row.rowKey);
        // Row keys are compared as QVariants; the match becomes current and selected while signals
        // are blocked, so its row is not reread.
        if (selectKey.isValid() && row.rowKey == selectKey) {
            lvUser->setCurrentItem(item);
            item->setSelected(true);
        }
    }
    // Without a key nothing is current, so a later click on any entry loads it.
    if (!selectKey.isValid())
        lvUser->setCurrentRow(-1);
}

QListWidgetItem* TfrmCzry::selectedEntry() const
{
    // Goes by the selection, not the current item; after a delete the selection is cleared, so
    // Modify and Delete then do nothing.
    const QList<QListWidgetItem*> selected = lvUser->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

bool TfrmCzry::loadEntry(QListWidgetItem* item)
{
    if (!item)
        return false;
    OperatorRow row;
    QString error;
    // A failed read with no error text returns false silently, and the fields keep the previous
    // entry.
    if (!readOperator(m_db, item->data(KeyRole), &row, &error)) {
        if (!error.isEmpty())
            MessageBox::error(this, error);
        return false;
    }
    m_loaded = row;
    edtLoginID->setText(row.loginId);
    // A password typed for one operator must not stay for the next.
    edtLoginPwd->clear();
    // The stored rights string is turned into flags and ticked box by box.
    tickRights(rightsFromString(row.rights));
    return true;
}

void TfrmCzry::setEditState(bool editing)
{
    // The list is disabled while editing, so no other entry can be loaded over the one being
    // typed.
    btnAdd->setEnabled(!editing);
    btnMod->setEnabled(!editing);
    btnDel->setEnabled(!editing);
    lvUser->setEnabled(!editing);
    btnSave->setEnabled(editing);
    btnCancel->setEnabled(editing);
}

void TfrmCzry::clearEntry()
{
    edtLoginID->clear();
    edtLoginPwd->clear();
    tickRights(RightFlags());
}

// Box n sets right n; tickRights does the reverse, so the boxes and the flags stay in the same
// order.
RightFlags TfrmCzry::tickedRights() const
{
    RightFlags rights;
    for (int n = 1; n <= RightCount; ++n)
        setRight(rights, n, m_chk[static_cast<size_t>(n - 1)]->isChecked());
    return rights;
}

void TfrmCzry::tickRights(const RightFlags& rights)
{
    for (int n = 1; n <= RightCount; ++n)
        m_chk[static_cast<size_t>(n - 1)]->setChecked(holdsRight(rights, n));
}

void TfrmCzry::addClicked()
{
    m_mode = Mode::Add;
    // An added operator has no key yet; the save's result supplies it.
    m_editKey = QVariant();
    setEditState(true);
    clearEntry();
    edtLoginID->setFocus();
}

void TfrmCzry::modClicked()
{
    QListWidgetItem* item = selectedEntry();
    if (!item)
        return;
    // Reread first, so m_loaded is the row as it is now, the one modifyOperator compares against.
    loadEntry(item);
    m_mode = Mode::Modify;
    m_editKey = item->data(KeyRole);
    setEditState(true);
    edtLoginID->setFocus();
}

void TfrmCzry::saveClicked()
{
    // The trimmed name is checked here before any write, and the data layer checks it again
    // (EmptyName).
    const QString name = edtLoginID->text().trimmed();
    if (name.isEmpty()) {
        MessageBox::error(this, emptyNameText(), MessageBox::captionError());
        edtLoginID->setFocus();
        return;
    }
    OperatorResult result;
    // Only Add sends the password, untrimmed; Modify never changes it. With Mode::None nothing is
    // saved.
    if (m_mode == Mode::Add)
        result = addOperator(m_db, name, edtLoginPwd->text(), tickedRights());
    else if (m_mode == Mode::Modify)
        result = modifyOperator(m_db, m_editKey, name, tickedRights(), &m_loaded);
    else
        return;

    switch (result.status) {
    case OperatorStatus::Ok:
        break;
    case OperatorStatus::EmptyName:
        MessageBox::error(this, emptyNameText(), MessageBox::captionError());
        edtLoginID->setFocus();
        return;
    case OperatorStatus::NameTaken:
        MessageBox::error(this, nameTakenText(name), MessageBox::captionError());
        edtLoginID->setFocus();
        return;
    case OperatorStatus::Error:
        MessageBox::error(this, result.error, MessageBox::captionError());
        return;
    case OperatorStatus::Changed:
        // What was typed stays; cancelling and choosing the operator again shows theirs.
        MessageBox::error(this, operatorChangedText(m_loaded.loginId), MessageBox::captionError());
        return;
    case OperatorStatus::SuperUser:
    case OperatorStatus::LoggedIn:
    case OperatorStatus::NotFound:
        // The row is gone (or was never one to change): nothing is saved, the window stays.
        return;
    }

    // Success: the list is refilled with the saved row selected, the new or renamed operator, and
    // the window goes back to browsing.
    edtLoginPwd->clear();
    fillList(result.rowKey);
    m_mode = Mode::None;
    m_editKey = QVariant();
    setEditState(false);
}

void TfrmCzry::cancelClicked()
{
    // The name and rights shown stay until another entry is chosen; a typed password does not.
    edtLoginPwd->clear();
    // Refilled without a key, so nothing stays selected and the list shows any change another
    // administrator made.
    fillList();
    m_mode = Mode::None;
    m_editKey = QVariant();
    setEditState(false);
}

void TfrmCzry::delClicked()
{
    QListWidgetItem* item = selectedEntry();
    if (!item)
        return;
    const QString name = item->text();
    const QString caption = MessageBox::captionInformation();
    // Checked by name before the question, so the operator is not asked to confirm a delete that
    // would be refused; deleteOperator checks both again.
    if (isSuperUserName(name)) {
        MessageBox::warning(this, superUserText(), caption);
        return;
    }
    // The logged-in name is trimmed before comparing, so surrounding spaces do not hide the
    // current operator.
    if (sameLoginName(name, loginInfo().loginName.trimmed())) {
        MessageBox::warning(this, loggedInText(), caption);
        return;
    }
    if (MessageBox::question(this, deleteQuestion(name), caption,
                             QMessageBox::Ok | QMessageBox::Cancel,
                             QMessageBox::Cancel) != QMessageBox::Ok)
        return;

    // The current login name goes with the delete, so the data layer can refuse it too (LoggedIn).
    const OperatorResult result = deleteOperator(m_db, item->data(KeyRole), loginInfo().loginName);
    switch (result.status) {
    case OperatorStatus::Ok:
    case OperatorStatus::NotFound: // deleted meanwhile: the entry goes all the same
        break;
    case OperatorStatus::SuperUser:
        MessageBox::warning(this, superUserText(), caption);
        return;
    case OperatorStatus::LoggedIn:
        MessageBox::warning(this, loggedInText(), caption);
        return;
    case OperatorStatus::EmptyName:
    case OperatorStatus::NameTaken:
    case OperatorStatus::Changed:
    case OperatorStatus::Error:
        MessageBox::error(this, result.error, MessageBox::captionError());
        return;
    }

    {
        // Removing the entry moves the cursor, which must not load the next operator.
        const QSignalBlocker blocker(lvUser);
        delete item;
        lvUser->clearSelection();
        lvUser->setCurrentRow(-1);
    }
    // Emptied so the deleted operator's name and rights no longer show.
    clearEntry();
}

} // namespace hrm
