#pragma once

#include "core/data/Exporters.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QButtonGroup;
class QLineEdit;
class QPushButton;
class QTableView;

namespace hrm {

// "导出数据": writes every row of a list, in the list's order, to a worksheet, a tab-separated
// text, a web page or a CSV file. The first row holds the column titles.
class TfrmExport : public QDialog
{
    Q_OBJECT
public:
    // How a cell reads in the list; the default shows the display value as a grid shows it
    // (dates as yyyy-MM-dd).
    using CellText = std::function<QString(const QModelIndex&)>;

    // `columns` are model columns in the order to write them; titles come from the model's
    // horizontal header.
    TfrmExport(QAbstractItemModel* model, const QList<int>& columns, const QString& title,
               QWidget* parent = nullptr);
    // A grid as the user sees it: its visible columns in their shown order and widths, each
    // cell as the grid's delegate shows it.
    TfrmExport(QTableView* grid, const QString& title, QWidget* parent = nullptr);

    void setCellText(CellText cellText) { m_cellText = std::move(cellText); }
    void setColumnWidths(const QList<int>& pixels) { m_widths = pixels; } // per entry of columns

    // Shows the dialog modally for the given rows and columns.
    static void run(QWidget* parent, QAbstractItemModel* model, const QList<int>& columns,
                    const QString& title);
    // Shows the dialog for a grid (see the constructor).
    static void run(QWidget* parent, QTableView* grid, const QString& title);
    // The model columns a grid shows, in the order shown.
    static QList<int> visibleColumns(const QTableView* grid);

    // The default cell text of a display value.
    static QString displayText(const QVariant& value);

    ExportFormat format() const;

private:
    void browse();
    void doExport();
    ExportResult write(ExportFormat format, const QString& fileName);

    QAbstractItemModel* m_model;
    QList<int> m_columns;
    QList<int> m_widths;
    QString m_title;
    CellText m_cellText;
    ExportFormat m_chosenFormat = ExportFormat::Xlsx; // the type the file name was chosen for

    QButtonGroup* m_types = nullptr;
    QLineEdit* m_savePlace = nullptr;
};

} // namespace hrm
