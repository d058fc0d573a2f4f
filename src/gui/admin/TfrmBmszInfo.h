#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

namespace hrm {

// The name dialog of the department maintenance window, for a new department and for renaming.
// It starts with the window's name value; "确 定" stores the edit's text, trimmed, as the new
// value, "取 消" leaves the value as it was. A name of blanks passes the check and becomes empty.
class TfrmBmszInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBmszInfo(const QString& name, QWidget* parent = nullptr);

    // The name value after the dialog: the trimmed text after "确 定", the starting value else.
    QString name() const { return m_name; }

    // Shows the dialog modally and gives the name value afterwards.
    static QString ask(QWidget* parent, const QString& name);

    static QString emptyText() { return QStringLiteral("请输入部门名称！"); }

private:
    void confirm();

    QString m_name;
    QLineEdit* edtDeptName;
    QPushButton* btnOK;
    QPushButton* btnCancel;
};

} // namespace hrm
