#pragma once

#include <QList>
#include <QString>
#include <QVariant>

namespace hrm {

class Database;

// One column of a grid as kept in xt_Bgsz under the grid's key.
struct GridColumnSetting
{
    QVariant rowKey;          // the xt_Bgsz row, for writing a changed setting back
    int order = 0;            // ColOrder: columns show in ascending order
    QString field;            // ColField: the column of the list's rows that the grid column shows
    QString caption;          // ColShowName
    bool visible = true;      // ColShowFlag
    int width = 80;           // ColWidth, in pixels
    bool titleButton = false; // isTitleButton: a click on the title sorts the list
    bool isFooter = false;
    QString footerValue;     // text of a static footer cell
    QString footerValueType; // "fvtStaticText", "fvtCount", "fvtSum", "fvtAvg", "fvtNon", ...
};

// The column settings of the program's grids. A key without any visible column is not an
// error: the grid then shows every column of its rows under the column's own name.
class GridColumns
{
public:
    // The visible columns of a grid key in their order (what a grid shows). False with the
    // database's text on a failed read; an unknown key gives true and an empty list.
    static bool loadVisible(Database& db, const QString& gridKey, QList<GridColumnSetting>* out,
                            QString* error = nullptr);
    // Every column of a grid key, hidden ones included, in their order (the settings dialog).
    static bool loadAll(Database& db, const QString& gridKey, QList<GridColumnSetting>* out,
                        QString* error = nullptr);
    // Writes back what the user may change in the settings dialog (ColShowFlag, ColWidth,
    // isTitleButton) for the row `column.rowKey`.
    static bool saveEditable(Database& db, const GridColumnSetting& column,
                             QString* error = nullptr);

    // The setting for a field (without regard to case), nullptr when the list has none.
    static const GridColumnSetting* find(const QList<GridColumnSetting>& columns,
                                         const QString& field);
};

} // namespace hrm
