#pragma once

#include <QDialog>
#include <QString>

class QStandardItemModel;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;

namespace hrm {

class Database;

// The wage account sets and, beside them, the wage items of the set under the cursor. The
// window only shows them; its toolbar has no action yet.
class TfrmZtgl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmZtgl(Database& db, QWidget* parent = nullptr);

    // Runs the window modally on the data module's connection.
    static void run(QWidget* parent = nullptr);

    // The account set whose items the right grid shows.
    QString itemsZtID() const { return m_ztID; }

    static QString hintText()
    {
        return QStringLiteral("提示：企业可以根据不同的人员定义不同的工资帐套！");
    }

private:
    void openAccountSets();
    void openItems(const QString& ztID);

    Database& m_db;
    QString m_ztID;
    QStandardItemModel* m_sets;
    QStandardItemModel* m_items;

    QToolBar* tlbMain;
    QToolButton* btnZtwh;
    QToolButton* btnXmwh;
    QToolButton* btnGzbjk;
    QToolButton* btnExit;
    QTableView* grdGzzt;
    QTableView* grdGzxm;
    QStatusBar* stbHint;
};

} // namespace hrm
