#include "gui/archive/SubRecordList.h"

#include "core/db/Schema.h"
#include "core/db/TdmHRM.h"
#include "gui/archive/TfrmGzjl.h"
#include "gui/archive/TfrmJlcf.h"
#include "gui/archive/TfrmShgx.h"
#include "gui/archive/TfrmXxjl.h"
#include "gui/archive/TfrmZzxx.h"
#include "gui/framework/Buttons.h"
#include "gui/framework/GridView.h"
#include "gui/framework/ShortList.h"

#include <QHBoxLayout>
#include <QPushButton>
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
    const TableDef* def = schema::findTable(kind.table);
    m_rows = new ShortList(this, u"grd"_s + kind.suffix, def ? def->key : QString());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(m_rows->view(), 1);
    connect(m_rows->view(), &QTableView::doubleClicked, this, &SubRecordList::modifyClicked);

    if (!withButtons)
        return;
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    const auto button = [&](const QString& action, const QString& text) {
        auto* b = plainButton(this, u"Rzbtn"_s + action + kind.suffix, text);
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
    return m_rows->gridView()->load(dmHRM().conn, m_kind.gridKey, error);
}

void SubRecordList::show(const QString& yggh, bool active)
{
    m_yggh = yggh;
    m_active = active;
    m_rows->setStatement(u"select * from %1 where Yggh=:Yggh"_s.arg(m_kind.table),
                         {{u"Yggh"_s, yggh}});
    if (active)
        reload();
    else
        m_rows->clear();
}

bool SubRecordList::reload(const QVariant& currentKey)
{
    return !m_active || m_rows->reload(currentKey, 0);
}

QTableView* SubRecordList::grid() const
{
    return m_rows->view();
}

int SubRecordList::rowCount() const
{
    return m_rows->rowCount();
}

} // namespace hrm
