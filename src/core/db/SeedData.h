#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The rows a new database comes with: rows the program reads but never creates (grid columns,
// import mapping, number rule, tips) and the first entries of the dictionaries. Each kind is
// declared once, as a plain table.
namespace hrm::seed {

// One column of a grid as first configured.
struct GridColumn
{
    QString field;   // column of the list's rows
    QString caption; // title shown in the grid
    int width = 80;
    bool visible = true;
    bool sortable = true; // a click on the title sorts
};

// The columns of one grid key; `table` is the table whose rows the grid lists.
struct Grid
{
    QString key;
    QString table;
    QList<GridColumn> columns;
};

const QList<Grid>& grids();

// The columns an employee import may fill, in the order of the mapping grid.
struct ImportField
{
    QString field;
    QString caption;
};
QString importTable(); // "rs_ygxx", as the archive window passes it
const QList<ImportField>& importFields();

const QStringList& tips();

// Initial entries of every simple dictionary, in the order they are listed.
struct Dictionary
{
    QString table;
    QStringList entries;
};
const QList<Dictionary>& dictionaries();

// Rows of one table in insert form.
struct Rows
{
    QString table;
    QStringList columns;
    QList<QVariantList> values;
};

// The xt_Bgsz rows of the given grids.
Rows gridRows(const QList<Grid>& grids);

// Every initial row of a new database except the super user's, table by table.
QList<Rows> initialRows();

// The super user's row of the operators.
Rows superUser(const QString& storedPassword);
QString allRights(); // "N01,N02,...,N42,"

} // namespace hrm::seed
