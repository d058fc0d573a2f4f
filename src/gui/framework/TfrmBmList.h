#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;

namespace hrm {

class TTreeUtils;

// The department picker ("部门列表"): editors use it to put an employee into a department. The
// root may be chosen; it stands for no department (identifier 0, "所有部门").
class TfrmBmList : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBmList(QWidget* parent = nullptr);
    ~TfrmBmList() override;

    // Shows the picker modally; true with the chosen department when it closed with OK.
    static bool choose(QWidget* parent, int* id, QString* name);

    int selectedId() const { return m_id; } // -1 until a department was chosen
    QString selectedName() const { return m_name; }
    TTreeUtils* treeUtils() const { return m_tree.get(); }

    static QString noSelectionText() { return QStringLiteral("请先选中需要的部门！"); }

private:
    void select();

    int m_id = -1;
    QString m_name;
    std::unique_ptr<TTreeUtils> m_tree;
    QTreeWidget* tvBMList;
    QPushButton* btnSelect;
    QPushButton* btnClose;
    QPushButton* btnHelp;
    QLabel* lblStatus;
};

} // namespace hrm
