#include "archive/SubRecordList.h"

#include "archive/TfrmGzjl.h"
#include "archive/TfrmJlcf.h"
#include "archive/TfrmShgx.h"
#include "archive/TfrmXxjl.h"
#include "archive/TfrmZzxx.h"
#include "db/Dataset.h"
#include "db/Schema.h"
#include "db/TdmHRM.h"
#include "framework/GridView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

template <class Editor> RecordEditor* make(QWidget* parent)
{
    return new Editor(parent);
}

} // namespace

const QList<SubRecordKind>& employeeSubRecordKinds()
{
    static const QList<SubRecordKind> kinds = {
        {u"社会关系"_s, u"rs_Shgx"_s, u"Shgx"_s, u"frmYgxx_grdShgx"_s, make<TfrmShgxEdit>},
        {u"工作经历"_s, u"rs_Gzjl"_s, u"Gzjl"_s, u"frmYgxx_grdGzjl"_s, make<TfrmGzjlEdit>},
        {u"学习经历"_s, u"rs_Xxjl"_s, u"Xxjl"_s, u"frmYgxx_grdXxjl"_s, make<TfrmXxjlEdit>},
        {u"奖励处分"_s, u"rs_Jlcf"_s, u"Jlcf"_s, u"frmYgxx_grdJlcf"_s, make<TfrmJlcfEdit>},
        {u"证照信息"_s, u"rs_Zzxx"_s, u"Zzxx"_s, u"frmYgxx_grdZzxx"_s, make<TfrmZzxxEdit>},
    };
    return kinds;
}

SubRecordList::SubRecordList(const SubRecordKind& kind, bool withButtons, QWidget* parent)
    : QWidget(parent), m_kind(kind)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_grid = GridView::makeListView(this, u"grd"_s + kind.suffix);
    m_model = new QSqlQueryModel(this);
    m_grid->setModel(m_model);
    m_gridView = new GridView(m_grid);
    layout->addWidget(m_grid, 1);
    connect(m_grid, &QTableView::doubleClicked, this, &SubRecordList::modifyClicked);

    if (!withButtons)
        return;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const QString& action, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(u"Rzbtn"_s + action + kind.suffix);
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    connect(button(u"Add"_s, u"增加"_s), &QPushButton::clicked, this, &SubRecordList::addClicked);
    connect(button(u"Mod"_s, u"修改"_s), &QPushButton::clicked, this,
            &SubRecordList::modifyClicked);
    connect(button(u"Del"_s, u"删除"_s), &QPushButton::clicked, this,
            &SubRecordList::deleteClicked);
    layout->addLayout(buttons);
}

bool SubRecordList::loadColumns(QString* error)
{
    return m_gridView->load(dmHRM().conn, m_kind.gridKey, error);
}

void SubRecordList::setEmployee(const QString& yggh)
{
    m_yggh = yggh;
    if (m_active)
        reload();
}

void SubRecordList::setActive(bool active)
{
    m_active = active;
    if (active)
        reload();
    else
        clear();
}

void SubRecordList::clear()
{
    m_model->clear();
}

bool SubRecordList::reload(const QVariant& currentKey)
{
    if (!m_active)
        return true;
    Dataset ds(dmHRM().conn);
    ds.setSql(u"select * from %1 where Yggh=:Yggh"_s.arg(m_kind.table));
    ds.bind(u"Yggh"_s, m_yggh);
    if (!ds.open()) {
        m_model->clear();
        emit loadFailed(ds.lastError());
        return false;
    }
    m_model->setQuery(ds.takeQuery());
    while (m_model->canFetchMore())
        m_model->fetchMore(); // one employee's rows: a handful
    if (m_model->rowCount() == 0)
        return true;
    int row = 0;
    const TableDef* def = schema::findTable(m_kind.table);
    const int keyColumn = def ? m_model->record().indexOf(def->key) : -1;
    if (currentKey.isValid() && keyColumn >= 0) {
        for (int r = 0; r < m_model->rowCount(); ++r) {
            if (m_model->index(r, keyColumn).data() == currentKey)
                row = r;
        }
    }
    m_grid->setCurrentIndex(m_model->index(row, m_gridView->visibleColumnsInOrder().value(0)));
    return true;
}

int SubRecordList::rowCount() const
{
    return m_model->rowCount();
}

QVariant SubRecordList::currentKey() const
{
    if (m_model->rowCount() == 0)
        return {};
    const TableDef* def = schema::findTable(m_kind.table);
    const int keyColumn = def ? m_model->record().indexOf(def->key) : -1;
    const int row = qMax(m_grid->currentIndex().row(), 0);
    return keyColumn < 0 ? QVariant() : m_model->index(row, keyColumn).data();
}

} // namespace hrm
