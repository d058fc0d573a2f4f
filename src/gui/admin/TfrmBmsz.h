#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class QToolButton;
class QTreeWidget;

namespace hrm {

class TTreeUtils;

// Department maintenance ("部门组织机构管理"): adds departments beside or under the selected
// one, renames and deletes them. A failed database change is shown with the database's text;
// the tree changes only when the database did.
class TfrmBmsz : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBmsz(QWidget* parent = nullptr);
    ~TfrmBmsz() override;

    // Opens the window modally on the data module's connection and discards it afterwards.
    static void run(QWidget* parent = nullptr);

    TTreeUtils* treeUtils() const { return m_tree.get(); }

    static QString noSelectionEditText() { return QStringLiteral("请选择要编辑的部门！"); }
    static QString rootEditText() { return QStringLiteral("根目录不能进行此操作！"); }
    static QString noSelectionDeleteText() { return QStringLiteral("请选择要删除的部门！"); }
    static QString deleteQuestion(const QString& caption)
    {
        return QStringLiteral("你确认要删除\"%1\"吗?").arg(caption);
    }

private:
    void addDepartment(bool sub);
    void renameDepartment();
    void deleteDepartment();
    void showFailure();
    QToolButton* makeButton(const char* objectName, const QString& text, int icon);

    QString m_name; // the name value the name dialog starts with and leaves behind
    std::unique_ptr<TTreeUtils> m_tree;
    QTreeWidget* tv1;
    QToolButton* btnHelp;
    QToolButton* btnNew;
    QToolButton* btnNewSub;
    QToolButton* btnModif;
    QToolButton* btnDel;
    QToolButton* btnExit;
};

} // namespace hrm
