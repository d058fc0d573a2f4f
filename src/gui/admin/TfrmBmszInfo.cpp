/*
 * A small fixed-size modal dialog with one line edit that holds its name value in m_name. ask()
 * builds the dialog on the stack, runs it and returns m_name. Only confirm() changes m_name, so
 * cancelling or closing gives back the starting name.
 */
#include "gui/admin/TfrmBmszInfo.h"

#include "gui/framework/MessageBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace hrm {

TfrmBmszInfo::TfrmBmszInfo(const QString& name, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      m_name(name)
{
    setObjectName(QStringLiteral("frmBmszInfo"));
    setWindowTitle(QStringLiteral("添加部门"));

    auto* label = new QLabel(QStringLiteral("请输入要添加的部门名称"), this);
    label->setObjectName(QStringLiteral("lblDeptName"));
    edtDeptName = new QLineEdit(name, this);
    edtDeptName->setObjectName(QStringLiteral("edtDeptName"));
    edtDeptName->setMinimumWidth(260);

    btnOK = new QPushButton(QStringLiteral("确 定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取 消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Only OK is a default button, so Enter confirms and never cancels.
    btnCancel->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(edtDeptName);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnOK, &QPushButton::clicked, this, &TfrmBmszInfo::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TfrmBmszInfo::ask(QWidget* parent, const QString& name)
{
    TfrmBmszInfo dialog(name, parent);
    dialog.exec();
    return dialog.name();
}

void TfrmBmszInfo::confirm()
{
    // An empty edit keeps the dialog open with a message and puts focus back in the edit, leaving
    // m_name untouched.
    if (edtDeptName->text().isEmpty()) {
        MessageBox::information(this, emptyText());
        edtDeptName->setFocus();
        return;
    }
    // The text is trimmed before it is stored, so " A " becomes "A".
    m_name = edtDeptName->text().trimmed();
    accept();
}

} // namespace hrm
