#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace hrm {

// The about box: the product, its version and how to reach the vendor.
class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget* parent = nullptr);

    // Shows the box modally.
    static void run(QWidget* parent);

private:
    QLabel* lblProduct;
    QLabel* lblVersion;
    QLabel* lblVendor;
    QLabel* lblSite;
    QLabel* lblMail;
    QPushButton* btnOK;
};

} // namespace hrm
