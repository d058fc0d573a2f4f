#include "gui/shell/TfrmAbout.h"

#include "gui/shell/DesktopTools.h"
#include "gui/shell/Startup.h"
#include "gui/shell/Vendor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace hrm {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

TfrmAbout::TfrmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("关于"));

    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    icon->setAlignment(Qt::AlignTop);

    lblProduct = label(this, "lblProduct", Startup::applicationTitle());
    QFont big = lblProduct->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    lblProduct->setFont(big);
    lblVersion = label(this, "lblVersion", QStringLiteral("Version ") + Startup::versionText());
    lblVendor = label(this, "lblVendor", Vendor::name());
    const QString site = DesktopTools::webSiteUrl().toString();
    lblSite = label(this, "lblSite",
                    QStringLiteral("网址：<a href=\"%1\">%2</a>").arg(site, Vendor::site()));
    lblMail = label(this, "lblMail",
                    QStringLiteral("客服邮箱：<a href=\"%1\">%2</a>")
                        .arg(DesktopTools::serviceMailUrl().toString(), Vendor::serviceMail()));
    for (QLabel* link : {lblSite, lblMail}) {
        link->setTextFormat(Qt::RichText);
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    }
    connect(lblSite, &QLabel::linkActivated, this, [this] { DesktopTools::openWebSite(this); });
    connect(lblMail, &QLabel::linkActivated, this, [this] { DesktopTools::openServiceMail(this); });

    btnOK = new QPushButton(QStringLiteral("确定"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->addWidget(lblProduct);
    text->addWidget(lblVersion);
    text->addSpacing(12);
    text->addWidget(lblVendor);
    text->addWidget(lblSite);
    text->addWidget(lblMail);

    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addSpacing(12);
    top->addLayout(text, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addLayout(top);
    layout->addSpacing(16);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmAbout::run(QWidget* parent)
{
    TfrmAbout about(parent);
    about.exec();
}

} // namespace hrm
