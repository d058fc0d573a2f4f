#pragma once

#include "core/data/GridColumns.h"

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QTableWidget;

namespace hrm {

class Database;

// "表格项目设置": the column settings of one grid key, hidden columns included, with visibility,
// width and the sort flag editable. A row the user leaves is written at once; "保 存" writes the
// rest in one transaction and closes; "关 闭" drops the unwritten change of the current row.
// Settings rows are only ever updated, never added or removed.
class TfrmGridSet : public QDialog
{
    Q_OBJECT
public:
    TfrmGridSet(Database& db, const QString& gridKey, QWidget* parent = nullptr);

    // Shows the dialog modally on the program's connection; true when a setting was written.
    // The caller reloads its grid's columns afterwards in any case.
    static bool run(QWidget* parent, const QString& gridKey);
    static bool run(QWidget* parent, Database& db, const QString& gridKey);

    bool changed() const { return m_changed; }
    const QString& gridKey() const { return m_gridKey; }

    // Columns of the grid.
    enum Column { ColOrder, ColShowName, ColShowFlag, ColWidth, ColTitleButton };

    void done(int result) override;

private:
    void load();
    void fillRow(int row, const GridColumnSetting& setting);
    GridColumnSetting edited(int row) const;
    bool isDirty(int row) const;
    bool writeRow(int row);
    void save();

    Database& m_db;
    QString m_gridKey;
    QList<GridColumnSetting> m_stored; // as in the table, per grid row
    bool m_changed = false;
    bool m_loading = false;
    bool m_saving = false;
    bool m_closed = false;

    QTableWidget* m_grid = nullptr;
    QLabel* m_empty = nullptr;
};

} // namespace hrm
