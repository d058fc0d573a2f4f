#include "gui/shell/TfrmMain.h"

#include "core/calendar/LunarCalendar.h"
#include "core/db/Database.h"
#include "core/platform/Clock.h"
#include "gui/admin/ScreenLock.h"
#include "gui/reminders/ReminderWindow.h"
#include "gui/shell/KeyboardState.h"
#include "gui/shell/MainMenus.h"
#include "gui/shell/Startup.h"
#include "gui/shell/Vendor.h"

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenuBar>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QToolBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace hrm {

namespace {

// A simple drawn icon: a rounded square in the group's colour with one character on it.
QIcon glyphIcon(const QString& glyph, const QColor& color, int size = 40)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 5.0, size / 5.0);
    QLinearGradient fill(0, 0, 0, size);
    fill.setColorAt(0, color.lighter(130));
    fill.setColorAt(1, color);
    p.fillPath(path, fill);
    p.setPen(color.darker(130));
    p.drawPath(path);
    QFont font = QApplication::font();
    font.setPixelSize(size * 11 / 20);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, glyph);
    return QIcon(pixmap);
}

// The logo in the title line: a ring round the letters "HR".
QPixmap logoPixmap()
{
    const int h = 40;
    QPixmap pixmap(h, h);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x1F, 0x5F, 0xA8), 3));
    p.drawEllipse(QRectF(4, 4, h - 8, h - 8));
    QFont font = QApplication::font();
    font.setPixelSize(16);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x1F, 0x5F, 0xA8));
    p.drawText(QRect(4, 4, h - 8, h - 8), Qt::AlignCenter, QStringLiteral("HR"));
    return pixmap;
}

QColor groupColor(int group)
{
    static const QColor colors[] = {
        QColor(0x2E, 0x7D, 0xD1), QColor(0x3A, 0x9A, 0x5B), QColor(0xD0, 0x7A, 0x1E),
        QColor(0x8E, 0x44, 0xAD), QColor(0x16, 0xA0, 0x98), QColor(0xC0, 0x39, 0x2B),
        QColor(0x7F, 0x8C, 0x8D), QColor(0x5D, 0x6D, 0x7E), QColor(0x34, 0x49, 0x5E)};
    return colors[group % int(std::size(colors))];
}

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QLabel* pane(QStatusBar* bar, const char* name, Qt::Alignment alignment = Qt::AlignCenter)
{
    auto* label = new QLabel(bar);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(alignment);
    label->setContentsMargins(6, 0, 6, 0);
    // The operator's name and the database's path as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), m_openReminders(&openReminderWindow)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(Startup::applicationTitle());
    setMinimumSize(800, 600);
    resize(1024, 720);
    setWindowState(windowState() | Qt::WindowMaximized);

    m_lock = new ScreenLock(this);
    buildMenus();
    buildToolBar();

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("splMain"));
    splitter->addWidget(buildSideBar());
    splitter->addWidget(buildContent());
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(1, false);
    splitter->setSizes({170, 850});
    setCentralWidget(splitter);
    buildStatusBar();

    // The lock leaves the tools and help menus, the tips and the reminders usable.
    m_lock->setLeaveButton(btnLeave);
    for (int i = 0; i < m_menus.size(); ++i) {
        if (mainMenus().at(i).lockable)
            m_lock->guard(m_menus.at(i)->menuAction());
    }
    m_lock->guard(grpbrLeft);
    m_lock->guard(btnChgPwd);
    m_lock->guard(btnBackUp);
    m_lock->guard(btnRenew);

    // When the window is created.
    lblVer->setText(QStringLiteral("Version ") + Startup::versionText());
    const QDate today = Clock::today();
    lblToday->setText(todayText(today));
    lblTodayCN->setText(LunarCalendar::chineseLine(today));
    loadOrganisation();

    auto* keys = new KeyWatcher(this);
    qApp->installEventFilter(keys);
    connect(keys, &KeyWatcher::keyPressed, this, &TfrmMain::lockKeyPressed);
    m_clockTimer = new QTimer(this);
    connect(m_clockTimer, &QTimer::timeout, this, &TfrmMain::updateStatusPanes);
    m_clockTimer->start(1000);
    updateStatusPanes();
}

TfrmMain::~TfrmMain() = default;

QString TfrmMain::todayText(const QDate& day)
{
    static const char16_t* const weekdays[] = {u"星期日", u"星期一", u"星期二", u"星期三",
                                               u"星期四", u"星期五", u"星期六"};
    return day.toString(QStringLiteral("yyyy年MM月dd日 ")) +
           QString::fromUtf16(weekdays[day.dayOfWeek() % 7]);
}

void TfrmMain::buildMenus()
{
    for (const MainMenu& menu : mainMenus()) {
        QMenu* m = menuBar()->addMenu(menu.title);
        m->setObjectName(menu.objectName);
        m->menuAction()->setObjectName(menu.objectName + QStringLiteral("Action"));
        if (menu.hidden)
            m->menuAction()->setVisible(false);
        for (const MainEntry& entry : menu.entries) {
            if (entry.flags & EntrySeparatorBefore)
                m->addSeparator();
            QAction* action = m->addAction(entry.text);
            action->setObjectName(entry.objectName);
            if (!entry.shortcut.isEmpty())
                action->setShortcut(entry.shortcut);
            if (entry.flags & EntryHidden)
                action->setVisible(false);
            const MainEntry* e = &entry; // the table lives for the whole run
            connect(action, &QAction::triggered, this, [this, e] { runEntry(*e); });
            m_entryActions.insert(entry.objectName, action);
        }
        m_menus.append(m);
    }
}

void TfrmMain::buildToolBar()
{
    auto* bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("tlbMain"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->toggleViewAction()->setEnabled(false);
    bar->setIconSize(QSize(24, 24));

    auto button = [&](const char* name, const QString& text, const QIcon& icon) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setIcon(icon);
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setMinimumWidth(56);
        bar->addWidget(b);
        return b;
    };
    QStyle* s = style();
    btnHelp =
        button("btnHelp", QStringLiteral("帮助"), s->standardIcon(QStyle::SP_MessageBoxQuestion));
    bar->addSeparator();
    btnLeave = button("btnLeave", QStringLiteral("锁定"),
                      glyphIcon(QStringLiteral("锁"), QColor(0x7F, 0x8C, 0x8D), 24));
    btnChgPwd = button("btnChgPwd", QStringLiteral("修改密码"),
                       glyphIcon(QStringLiteral("密"), QColor(0xD0, 0x7A, 0x1E), 24));
    bar->addSeparator();
    btnBackUp =
        button("btnBackUp", QStringLiteral("备份"), s->standardIcon(QStyle::SP_DialogSaveButton));
    btnRenew =
        button("btnRenew", QStringLiteral("恢复"), s->standardIcon(QStyle::SP_BrowserReload));
    bar->addSeparator();
    btnAbout = button("btnAbout", QStringLiteral("关于"),
                      s->standardIcon(QStyle::SP_MessageBoxInformation));
    bar->addSeparator();
    btnExit =
        button("btnExit", QStringLiteral("退出"), s->standardIcon(QStyle::SP_DialogCloseButton));

    auto runs = [this](QToolButton* b, const char* entry) {
        const MainEntry* e = findMainEntry(QString::fromLatin1(entry));
        connect(b, &QToolButton::clicked, this, [this, e] { runEntry(*e); });
    };
    runs(btnHelp, "mniHelp");
    runs(btnLeave, "mniLock");
    runs(btnChgPwd, "mniChgPwd");
    runs(btnBackUp, "mniDBBackUp");
    runs(btnRenew, "mniDBRenew");
    runs(btnAbout, "mniAbout");
    runs(btnExit, "mniExit");
}

QWidget* TfrmMain::buildSideBar()
{
    grpbrLeft = new QToolBox;
    grpbrLeft->setObjectName(QStringLiteral("grpbrLeft"));
    grpbrLeft->setMinimumWidth(130);

    int groupIndex = 0;
    for (const SideGroup& group : sideGroups()) {
        auto* page = new QWidget;
        page->setObjectName(group.objectName);
        auto* layout = new QVBoxLayout(page);
        layout->setContentsMargins(4, 6, 4, 6);
        layout->setSpacing(2);
        const QColor color = groupColor(groupIndex++);
        for (const SideEntry& item : group.entries) {
            auto* b = new QToolButton(page);
            b->setObjectName(item.objectName);
            b->setText(item.text);
            b->setIcon(glyphIcon(item.text.left(1), color, 36));
            b->setIconSize(QSize(36, 36));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            b->setAutoRaise(true);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            b->setVisible(!item.hidden);
            const MainEntry* e = findMainEntry(item.entry);
            Q_ASSERT(e);
            connect(b, &QToolButton::clicked, this, [this, e] { runEntry(*e); });
            layout->addWidget(b, 0, Qt::AlignHCenter);
            m_sideButtons.insert(item.objectName, b);
        }
        layout->addStretch();

        if (group.hidden) {
            // Present but never shown: not an item of the bar.
            page->setParent(grpbrLeft);
            page->hide();
            continue;
        }
        auto* scroll = new QScrollArea;
        scroll->setObjectName(group.objectName + QStringLiteral("Scroll"));
        scroll->setWidget(page);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        grpbrLeft->addItem(scroll, group.title);
    }
    grpbrLeft->setCurrentIndex(0); // "档案信息"
    return grpbrLeft;
}

QWidget* TfrmMain::buildContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("pnlContent"));
    QPalette white = content->palette();
    white.setColor(QPalette::Window, Qt::white);
    content->setPalette(white);
    content->setAutoFillBackground(true);

    // Title line with the logo at its right.
    auto* title = new QLabel(QStringLiteral("人力资源管理系统"), content);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 2);
    titleFont.setBold(true);
    title->setFont(titleFont);
    setTextColor(title, QColor(0x1F, 0x5F, 0xA8));
    imgLogo = new QLabel(content);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setPixmap(logoPixmap());
    imgLogo->setToolTip(QStringLiteral("访问%1网站").arg(Vendor::name()));
    imgLogo->setCursor(Qt::PointingHandCursor);
    imgLogo->installEventFilter(this);
    auto* titleLine = new QHBoxLayout;
    titleLine->addWidget(title);
    titleLine->addStretch();
    titleLine->addWidget(imgLogo);

    // Version and slogan.
    lblVer = new QLabel(content);
    lblVer->setObjectName(QStringLiteral("lblVer"));
    auto* slogan =
        new QLabel(QStringLiteral("不断简化用户工作，为客户提供最可靠的软件产品。"), content);
    slogan->setObjectName(QStringLiteral("lblSlogan"));
    setTextColor(slogan, Qt::red);
    auto* versionLine = new QHBoxLayout;
    versionLine->addWidget(lblVer);
    versionLine->addSpacing(24);
    versionLine->addWidget(slogan);
    versionLine->addStretch();

    // Dark bar with "窍门▼" at its right while the tips are hidden.
    auto* bar = new QFrame(content);
    bar->setObjectName(QStringLiteral("pnlBar"));
    QPalette dark = bar->palette();
    dark.setColor(QPalette::Window, QColor(0x3C, 0x3C, 0x46));
    bar->setPalette(dark);
    bar->setAutoFillBackground(true);
    bar->setFixedHeight(22);
    lblTipsShow = new QLabel(QStringLiteral("窍门▼"), bar);
    lblTipsShow->setObjectName(QStringLiteral("lblTipsShow"));
    lblTipsShow->setToolTip(QStringLiteral("打开每日一诀"));
    lblTipsShow->setCursor(Qt::PointingHandCursor);
    setTextColor(lblTipsShow, tipsLabelColor());
    lblTipsShow->installEventFilter(this);
    lblTipsShow->hide();
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(8, 0, 8, 0);
    barLayout->addStretch();
    barLayout->addWidget(lblTipsShow);

    // Reminders and today's date.
    auto* reminders = boldLabel(QStringLiteral("    人事提醒"), content);
    reminders->setObjectName(QStringLiteral("lblRstx"));
    reminders->setToolTip(QStringLiteral("点击打开人事提醒窗口"));
    btnRefresh = new QPushButton(QStringLiteral("刷新"), content);
    btnRefresh->setObjectName(QStringLiteral("btnRefresh"));
    btnDetail = new QPushButton(QStringLiteral("详细"), content);
    btnDetail->setObjectName(QStringLiteral("btnDetail"));
    for (QPushButton* b : {btnRefresh, btnDetail}) {
        b->setToolTip(QStringLiteral("点击刷新提醒信息"));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 16);
        QPalette link = b->palette();
        link.setColor(QPalette::ButtonText, QColor(0x1F, 0x5F, 0xA8));
        b->setPalette(link);
    }
    connect(btnRefresh, &QPushButton::clicked, this, &TfrmMain::refreshReminders);
    connect(btnDetail, &QPushButton::clicked, this, &TfrmMain::showReminderDetail);
    auto* reminderLine = new QHBoxLayout;
    reminderLine->addWidget(reminders);
    reminderLine->addSpacing(12);
    reminderLine->addWidget(btnRefresh);
    reminderLine->addWidget(btnDetail);
    reminderLine->addStretch();

    lstRstx = new QListWidget(content);
    lstRstx->setObjectName(QStringLiteral("lstRstx"));
    lstRstx->setFrameShape(QFrame::NoFrame);
    lstRstx->setFocusPolicy(Qt::NoFocus);
    lstRstx->setMaximumWidth(420);
    lstRstx->setMinimumHeight(10 * (fontMetrics().height() + 4));

    auto* calendarHeading = boldLabel(QStringLiteral("    今日节气"), content);
    calendarHeading->setObjectName(QStringLiteral("lblJrjq"));
    lblToday = new QLabel(content);
    lblToday->setObjectName(QStringLiteral("lblToday"));
    lblTodayCN = new QLabel(content);
    lblTodayCN->setObjectName(QStringLiteral("lblTodayCN"));
    auto* dates = new QGridLayout;
    dates->setContentsMargins(24, 0, 0, 0);
    dates->addWidget(boldLabel(QStringLiteral("今天是："), content), 0, 0);
    dates->addWidget(lblToday, 0, 1);
    dates->addWidget(boldLabel(QStringLiteral("农历是："), content), 1, 0);
    dates->addWidget(lblTodayCN, 1, 1);
    dates->setColumnStretch(2, 1);

    auto* left = new QVBoxLayout;
    left->addLayout(reminderLine);
    left->addWidget(lstRstx);
    left->addSpacing(12);
    left->addWidget(calendarHeading);
    left->addLayout(dates);
    left->addStretch();

    auto* body = new QHBoxLayout;
    body->setContentsMargins(12, 12, 12, 12);
    body->addLayout(left, 1);
    body->addWidget(buildTipsPanel(), 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);
    auto* head = new QVBoxLayout;
    head->setContentsMargins(16, 0, 16, 0);
    head->addLayout(titleLine);
    head->addLayout(versionLine);
    layout->addLayout(head);
    layout->addWidget(bar);
    layout->addLayout(body, 1);
    return content;
}

QFrame* TfrmMain::buildTipsPanel()
{
    pnlTips = new QFrame;
    pnlTips->setObjectName(QStringLiteral("pnlTips"));
    pnlTips->setFrameShape(QFrame::StyledPanel);
    QPalette yellow = pnlTips->palette();
    yellow.setColor(QPalette::Window, QColor(0xFF, 0xFB, 0xE6));
    pnlTips->setPalette(yellow);
    pnlTips->setAutoFillBackground(true);
    pnlTips->setFixedWidth(280);
    pnlTips->setMinimumHeight(240);

    auto* heading = boldLabel(QStringLiteral("每日一诀"), pnlTips);
    heading->setObjectName(QStringLiteral("lblTipsTitle"));
    btnTipsClose = new QToolButton(pnlTips);
    btnTipsClose->setObjectName(QStringLiteral("btnTipsClose"));
    btnTipsClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    btnTipsClose->setIconSize(QSize(10, 10));
    btnTipsClose->setAutoRaise(true);
    btnTipsClose->setToolTip(QStringLiteral("隐藏每日一诀"));
    connect(btnTipsClose, &QToolButton::clicked, this, &TfrmMain::toggleTips);

    lblTip = new QLabel(pnlTips);
    lblTip->setObjectName(QStringLiteral("lblTip"));
    lblTip->setWordWrap(true);
    lblTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblTip->setTextFormat(Qt::PlainText);
    lblTip->setMinimumHeight(160);

    btnPrior = new QPushButton(QStringLiteral("上一条"), pnlTips);
    btnPrior->setObjectName(QStringLiteral("btnPrior"));
    btnNext = new QPushButton(QStringLiteral("下一条"), pnlTips);
    btnNext->setObjectName(QStringLiteral("btnNext"));
    connect(btnPrior, &QPushButton::clicked, this, &TfrmMain::priorTip);
    connect(btnNext, &QPushButton::clicked, this, &TfrmMain::nextTip);

    auto* top = new QHBoxLayout;
    top->addWidget(heading);
    top->addStretch();
    top->addWidget(btnTipsClose);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    foot->addWidget(btnPrior);
    foot->addWidget(btnNext);
    auto* layout = new QVBoxLayout(pnlTips);
    layout->addLayout(top);
    layout->addWidget(lblTip, 1);
    layout->addLayout(foot);
    return pnlTips;
}

void TfrmMain::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("stsbrMain"));
    stspnInfo = pane(bar, "stspnInfo", Qt::AlignLeft | Qt::AlignVCenter);
    stspnFirm = pane(bar, "stspnFirm");
    stspnFirm->setText(Vendor::name());
    stspnFirm->setCursor(Qt::PointingHandCursor);
    stspnFirm->installEventFilter(this);
    stspnUser = pane(bar, "stspnUser");
    stspnUser->setMinimumWidth(80);
    stspnInsert = pane(bar, "stspnInsert");
    stspnCaps = pane(bar, "stspnCaps");
    stspnNum = pane(bar, "stspnNum");
    stspnClock = pane(bar, "stspnClock");
    bar->addWidget(stspnInfo, 1);
    for (QLabel* label : {stspnFirm, stspnUser, stspnInsert, stspnCaps, stspnNum, stspnClock})
        bar->addPermanentWidget(label);

    // A broken server connection is opened again while the clerk waits for the action: the
    // status bar says so at once (painted now, the event loop being busy), for half a minute.
    Database::setConnectionNotice([bar = QPointer<QStatusBar>(bar)](const QString& text) {
        if (!bar)
            return;
        if (QThread::currentThread() != bar->thread()) {
            QMetaObject::invokeMethod(bar, [bar, text] {
                if (bar)
                    bar->showMessage(text, 30000);
            });
            return;
        }
        bar->showMessage(text, 30000);
        bar->repaint();
    });
}

void TfrmMain::updateStatusPanes()
{
    const LockKeys keys = queryLockKeys();
    if (keys.known) {
        m_capsLock = keys.capsLock;
        m_numLock = keys.numLock;
    }
    stspnInsert->setText(m_insertMode ? QStringLiteral("插入") : QStringLiteral("改写"));
    stspnCaps->setText(QStringLiteral("大写"));
    stspnCaps->setEnabled(m_capsLock);
    stspnNum->setText(QStringLiteral("数字"));
    stspnNum->setEnabled(m_numLock);
    // "2026年12月13日 星期日" in the Chinese locale the program sets at start.
    stspnClock->setText(QLocale().toString(Clock::today(), QStringLiteral("yyyy年M月d日 dddd")));
}

QAction* TfrmMain::entryAction(const QString& objectName) const
{
    return m_entryActions.value(objectName);
}

QToolButton* TfrmMain::sideButton(const QString& objectName) const
{
    return m_sideButtons.value(objectName);
}

} // namespace hrm
