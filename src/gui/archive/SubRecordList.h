#pragma once

#include "gui/framework/RecordEditor.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QTableView;

namespace hrm {

class ShortList;

// One kind of archive sub-record an employee has: family, work history, study history,
// rewards and punishments, certificates.
struct SubRecordKind
{
    QString tab;     // "社会关系"
    QString table;   // "rs_Shgx"
    QString suffix;  // "Shgx": names the grid (grdShgx) and the buttons (RzbtnAddShgx)
    QString gridKey; // "frmYgxx_grdShgx"
    std::function<RecordEditor*(QWidget* parent)> editor;
};

// The five kinds, in the order of their tabs.
const QList<SubRecordKind>& employeeSubRecordKinds();

// The sub-records of one kind of one employee ("select * from <table> where Yggh=:Yggh"),
// whatever their has-left flag. Switched off, it shows nothing. With buttons it offers
// "增加", "修改" and "删除" and leaves what they do to its owner.
class SubRecordList : public QWidget
{
    Q_OBJECT
public:
    SubRecordList(const SubRecordKind& kind, bool withButtons, QWidget* parent = nullptr);

    const SubRecordKind& kind() const { return m_kind; }

    // Reads the grid's column settings.
    bool loadColumns(QString* error = nullptr);
    // Follows an employee number, switched on (read once) or off (showing nothing).
    void show(const QString& yggh, bool active = true);
    void switchOff() { show(m_yggh, false); }
    const QString& employee() const { return m_yggh; }
    bool isActive() const { return m_active; }
    // Runs the statement again; the row with `currentKey` becomes current when given.
    bool reload(const QVariant& currentKey = {});

    ShortList* rows() const { return m_rows; }
    QTableView* grid() const;
    int rowCount() const;

signals:
    void addClicked();
    void modifyClicked(); // also a double-click on the grid
    void deleteClicked();

private:
    SubRecordKind m_kind;
    QString m_yggh;
    bool m_active = false;
    ShortList* m_rows = nullptr;
};

} // namespace hrm
