#pragma once

#include "core/archive/EmployeeImport.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace hrm {

class Database;
class ExcelFieldDelegate;

// "从Excel文件导入数据": appends the rows of a spreadsheet (.xls, .xlsx, .csv) to a table. The
// grid lists the columns that may be filled (xt_Sjdr); the user assigns a sheet column to each
// through the combo box over the third column. Opening a file assigns the columns whose header
// equals the caption. The import runs in one transaction: a bad value or a cancel keeps
// nothing and leaves the dialog open.
class TfrmExcelToDB : public QDialog
{
    Q_OBJECT
public:
    TfrmExcelToDB(Database& db, const QString& table, QWidget* parent = nullptr);

    // Opens the dialog modally; true when an import finished and the dialog closed with OK.
    // With `fixDepartments` the import sets the rows' departments in its own transaction.
    static bool run(QWidget* parent, Database& db, const QString& table,
                    bool fixDepartments = false);

    // False when the mapping could not be read (the message has been shown).
    bool mappingLoaded() const { return m_mappingLoaded; }
    int importedRows() const { return m_importedRows; }

    // "打开Excel文件": asks for the file and reads its first sheet; a file that cannot be read
    // is reported and changes nothing.
    bool openFile();
    // "开始导入". True when the import finished (the dialog is then closed).
    bool startImport();

    // The text of the third column for a mapping row: a sheet column or notSetText().
    QString assignedText(int row) const;
    static QString notSetText() { return QStringLiteral("<未设置>"); }

    // Test seam: how long an import runs before its progress window appears, in ms.
    static void setProgressDelay(int ms);

    void setFixDepartments(bool on) { m_import.setFixDepartments(on); }

private:
    void showAssignment();
    void commitEditor();
    void selectAssignment(int row);

    EmployeeImport m_import;
    QTableWidget* m_grid = nullptr;
    ExcelFieldDelegate* m_delegate = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_start = nullptr;
    QLabel* m_file = nullptr;
    bool m_mappingLoaded = false;
    int m_importedRows = 0;
};

} // namespace hrm
