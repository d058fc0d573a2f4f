#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>

class QCheckBox;
class QDateEdit;
class QListWidget;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace hrm {

class Database;
class GridView;
class PrintPreview;

// "人事工作提醒": the ten reminder counts for a picked day, and the rows behind any one of them
// in a grid that sorts on a title click, prints and exports. Its statements run on datasets
// of its own, so it never disturbs a dataset the main window holds open.
class TfrmRstx : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRstx(Database& db, QWidget* parent = nullptr);
    ~TfrmRstx() override;

    QDate reminderDay() const;
    void setReminderDay(const QDate& day);

    // "刷新": the counts for the picked day into the list (no line selected) and the day's
    // birthdays into the grid.
    void refresh();
    // The rows of one category (0..9) for the picked day; the sort of the grid is dropped.
    void showCategory(int category);
    int shownCategory() const { return m_category; }

    // The page title and footer of a print of the grid as it is now.
    QString printTitle() const;
    QString printFooter() const;
    // The print preview of the grid, not yet shown; nullptr when the grid is empty.
    std::unique_ptr<PrintPreview> createPrintPreview();
    // "打印": the preview of the grid, when it has rows.
    void print();
    // "导出": the export dialog for the grid, when it has rows.
    void exportRows();

    // The reminder-at-login setting as the window would write it now.
    bool openAtLogin() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void countInto();
    void sortRows(const QString& field, Qt::SortOrder order);
    void saveOpenAtLogin(bool report);

    Database& m_db;
    int m_category = 0;
    bool m_fresh = true; // the next show is an opening, not a return to modal use

    QDateEdit* dtpTxrq;
    QPushButton* RzbtnRefresh;
    QPushButton* RzbtnPrint;
    QPushButton* RzbtnExport;
    QPushButton* RzbtnClose;
    QListWidget* lstRstx;
    QTableView* EhGrdAwoke;
    QCheckBox* chkFlag;
    QStandardItemModel* m_rows;
    GridView* m_gridView;
};

} // namespace hrm
