#include "gui/reminders/TfrmRstx.h"

#include "core/db/Database.h"
#include "core/db/Dataset.h"
#include "core/platform/AppSettings.h"
#include "core/platform/Clock.h"
#include "core/reminders/Reminders.h"
#include "core/shell/CompanyInfo.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/GridView.h"
#include "gui/framework/MessageBox.h"
#include "gui/framework/PrintPreview.h"
#include "gui/framework/ScreenPlacement.h"
#include "gui/framework/TfrmExport.h"
#include "print/ListDocument.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

#include <memory>

namespace hrm {

TfrmRstx::TfrmRstx(Database& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("TfrmRstx"));
    setWindowTitle(QStringLiteral("人事工作提醒"));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowMinimizeButtonHint);
    setSizeGripEnabled(true);

    auto* lblDate = new QLabel(QStringLiteral("自定义提醒日期:"), this);
    dtpTxrq = new QDateEdit(this);
    dtpTxrq->setObjectName(QStringLiteral("dtpTxrq"));
    dtpTxrq->setCalendarPopup(true);
    dtpTxrq->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpTxrq->setDate(Clock::today());
    lblDate->setBuddy(dtpTxrq);

    RzbtnRefresh = plainButton(this, QStringLiteral("RzbtnRefresh"), QStringLiteral("刷新"));
    RzbtnPrint = plainButton(this, QStringLiteral("RzbtnPrint"), QStringLiteral("打印"));
    RzbtnExport = plainButton(this, QStringLiteral("RzbtnExport"), QStringLiteral("导出"));
    RzbtnClose = plainButton(this, QStringLiteral("RzbtnClose"), QStringLiteral("退出"));

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 6, 8, 6);
    bar->addWidget(lblDate);
    bar->addWidget(dtpTxrq);
    bar->addSpacing(8);
    bar->addWidget(RzbtnRefresh);
    bar->addWidget(RzbtnPrint);
    bar->addWidget(RzbtnExport);
    bar->addWidget(RzbtnClose);
    bar->addStretch();

    lstRstx = new QListWidget(this);
    lstRstx->setObjectName(QStringLiteral("lstRstx"));
    QPalette pale = lstRstx->palette();
    pale.setColor(QPalette::Base, QColor(0xff, 0xff, 0xe1));
    lstRstx->setPalette(pale);
    lstRstx->setMinimumWidth(120);

    EhGrdAwoke = new QTableView(this);
    EhGrdAwoke->setObjectName(QStringLiteral("EhGrdAwoke"));
    EhGrdAwoke->setEditTriggers(QAbstractItemView::NoEditTriggers);
    EhGrdAwoke->setSelectionBehavior(QAbstractItemView::SelectRows);
    EhGrdAwoke->setSelectionMode(QAbstractItemView::SingleSelection);
    EhGrdAwoke->setAlternatingRowColors(true);
    EhGrdAwoke->verticalHeader()->setDefaultSectionSize(22);
    m_rows = new QStandardItemModel(this);
    EhGrdAwoke->setModel(m_rows);
    m_gridView = new GridView(EhGrdAwoke);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(lstRstx);
    splitter->addWidget(EhGrdAwoke);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({210, 634});

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    chkFlag = new QCheckBox(QStringLiteral("登录时自动打开"), status);
    chkFlag->setObjectName(QStringLiteral("chkFlag"));
    auto* hint = new QLabel(
        QStringLiteral("选择“自定义提醒日期”，点击【刷新】按钮，可查看指定日期的提醒信息。"),
        status);
    hint->setObjectName(QStringLiteral("lblHint"));
    QPalette blue = hint->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    hint->setPalette(blue);
    status->addWidget(chkFlag);
    status->addWidget(hint, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(bar);
    layout->addWidget(splitter, 1);
    layout->addWidget(status);

    connect(RzbtnRefresh, &QPushButton::clicked, this, &TfrmRstx::refresh);
    connect(RzbtnPrint, &QPushButton::clicked, this, &TfrmRstx::print);
    connect(RzbtnExport, &QPushButton::clicked, this, &TfrmRstx::exportRows);
    connect(RzbtnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstRstx, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { showCategory(lstRstx->row(item)); });
    connect(m_gridView, &GridView::sortRequested, this, &TfrmRstx::sortRows);

    resize(844, 572);
    centreOnScreen(this);
}

TfrmRstx::~TfrmRstx()
{
    // The program may end with the window still open; the setting is kept all the same.
    if (isVisible())
        saveOpenAtLogin(false);
}

QDate TfrmRstx::reminderDay() const
{
    return dtpTxrq->date();
}

void TfrmRstx::setReminderDay(const QDate& day)
{
    dtpTxrq->setDate(day);
}

bool TfrmRstx::openAtLogin() const
{
    return chkFlag->isChecked();
}

void TfrmRstx::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Shown again for modal use ("详细" while the window is open), it keeps what it shows.
    if (!m_fresh)
        return;
    m_fresh = false;
    chkFlag->setChecked(AppSettings::isDisp());
    refresh();
}

void TfrmRstx::done(int result)
{
    saveOpenAtLogin(true);
    m_fresh = true;
    QDialog::done(result);
}

void TfrmRstx::saveOpenAtLogin(bool report)
{
    QString error;
    if (!AppSettings::setIsDisp(chkFlag->isChecked(), &error) && report)
        MessageBox::error(this, error);
}

void TfrmRstx::refresh()
{
    countInto();
    showCategory(0);
}

void TfrmRstx::countInto()
{
    QString error;
    const QStringList lines = reminderListLines(m_db, reminderDay(), &error);
    lstRstx->clear();
    if (!error.isEmpty()) {
        MessageBox::error(this, error);
        return;
    }
    lstRstx->addItems(lines);
    lstRstx->setCurrentRow(-1);
    lstRstx->clearSelection();
}

void TfrmRstx::showCategory(int category)
{
    const QList<ReminderColumn> columns = reminderColumns(category);
    if (columns.isEmpty())
        return;
    m_category = category;
    m_gridView->clearSortArrow(); // a new fill drops the sort

    m_rows->clear();
    m_rows->setColumnCount(int(columns.size()));
    QList<GridColumnSetting> settings;
    for (int i = 0; i < columns.size(); ++i) {
        const ReminderColumn& c = columns.at(i);
        m_rows->setHeaderData(i, Qt::Horizontal, c.title);
        m_rows->setHeaderData(i, Qt::Horizontal, c.field, Qt::UserRole);
        GridColumnSetting s;
        s.order = i;
        s.field = c.field;
        s.caption = c.title;
        s.width = c.width;
        s.titleButton = c.sortable;
        settings << s;
    }

    Dataset ds(m_db, QStringLiteral("qryRstxRows"));
    if (!openReminderRows(ds, category, reminderDay())) {
        MessageBox::error(this, ds.lastError());
    } else {
        while (ds.next()) {
            QList<QStandardItem*> row;
            for (const ReminderColumn& c : columns) {
                const QVariant value = ds.value(c.field);
                auto* item = new QStandardItem;
                // An empty column sorts first and shows nothing.
                item->setData(value.isNull() ? QVariant() : value, Qt::DisplayRole);
                item->setEditable(false);
                row << item;
            }
            m_rows->appendRow(row);
        }
    }
    ds.close();
    m_gridView->setColumns(settings);
}

void TfrmRstx::sortRows(const QString& field, Qt::SortOrder order)
{
    const int column = m_gridView->modelColumn(field);
    if (column >= 0)
        m_rows->sort(column, order);
}

QString TfrmRstx::printTitle() const
{
    const QList<QListWidgetItem*> selected = lstRstx->selectedItems();
    const int index = selected.isEmpty() ? -1 : lstRstx->row(selected.first());
    return reminderPrintTitle(index, reminderDay());
}

QString TfrmRstx::printFooter() const
{
    // The organisation's name as it stands in its details now.
    const std::optional<TCompanyInfo> info = readCompanyInfo(m_db);
    return info ? info->Gsmc : QString();
}

std::unique_ptr<PrintPreview> TfrmRstx::createPrintPreview()
{
    if (m_rows->rowCount() == 0)
        return nullptr;
    return PrintPreview::create(
        PrintPreview::gridDocument(EhGrdAwoke, printTitle(), QString(), printFooter()), this);
}

void TfrmRstx::print()
{
    if (std::unique_ptr<PrintPreview> preview = createPrintPreview())
        preview->exec();
}

void TfrmRstx::exportRows()
{
    if (m_rows->rowCount() == 0)
        return;
    TfrmExport::run(this, EhGrdAwoke, printTitle());
}

} // namespace hrm
