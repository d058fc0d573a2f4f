#pragma once

#include "core/admin/Operators.h"
#include "core/shell/Rights.h"

#include <QDialog>
#include <QVariant>

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QToolButton;

namespace hrm {

class Database;

// The operator window: an operator holding the right to manage operators adds, renames and
// deletes the other operators and ticks their rights. The super user is never listed.
class TfrmCzry : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { None, Add, Modify };

    explicit TfrmCzry(Database& db, QWidget* parent = nullptr);

    // Runs the window modally on the data module's connection. The caller has tested the
    // right first.
    static void run(QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }

    static QString emptyNameText() { return QStringLiteral("“用户名”不能为空！"); }
    static QString nameTakenText(const QString& name)
    {
        return QStringLiteral("用户名【%1】已经存在，请使用其他用户名！").arg(name);
    }
    static QString superUserText() { return QStringLiteral("【超级用户】不能被删除！"); }
    static QString loggedInText() { return QStringLiteral("不能删除当前正在登录中的操作员信息！"); }
    static QString deleteQuestion(const QString& name)
    {
        return QStringLiteral("您确定要删除当前选中的【%1】信息吗？").arg(name);
    }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillList(const QVariant& selectKey = {});
    QListWidgetItem* selectedEntry() const;
    bool loadEntry(QListWidgetItem* item);
    void setEditState(bool editing);
    void clearEntry();
    RightFlags tickedRights() const;
    void tickRights(const RightFlags& rights);

    void addClicked();
    void modClicked();
    void delClicked();
    void saveClicked();
    void cancelClicked();

    Database& m_db;
    Mode m_mode = Mode::None;
    QVariant m_editKey;   // the row being modified
    OperatorRow m_loaded; // that row as read, to refuse a save over another administrator's

    QLabel* imgBanner;
    QToolButton* btnAdd;
    QToolButton* btnMod;
    QToolButton* btnDel;
    QToolButton* btnSave;
    QToolButton* btnCancel;
    QToolButton* btnExit;
    QListWidget* lvUser;
    QLineEdit* edtLoginID;
    QLineEdit* edtLoginPwd;
    std::array<QCheckBox*, RightCount> m_chk{}; // chk1 .. chk42
};

} // namespace hrm
