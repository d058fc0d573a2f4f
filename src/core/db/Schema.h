#pragma once

#include "core/db/Dialect.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>

namespace hrm {

class Database;

enum class ColumnType {
    Text,     // short text, compared without regard to case
    LongText, // free text of any length
    Integer,
    Float,    // amounts and rates
    Date,     // a calendar day stored as 'yyyy-mm-dd', or NULL when empty
    DateTime, // a moment stored as 'yyyy-mm-dd hh:mm:ss'
    Boolean,  // NOT NULL, 1/0, default 0
    Binary    // image bytes
};

struct ColumnDef
{
    QString name;
    ColumnType type;
    // Value a row gets when an insert leaves the column out; invalid means none (NULL), except
    // for booleans, which default to false unless a value is given here.
    QVariant defaultValue = {};
};

struct TableDef
{
    QString name;             // as the documents spell it, e.g. "rs_Ygxx"
    QString key;              // row key assigned by the database, never reused
    QList<ColumnDef> columns; // every column but the key, in order
    QStringList indexes;      // columns that get an index of their own ("Yggh", "Ssyf, Kqxm")

    const ColumnDef* column(QStringView columnName) const; // without regard to case
    QStringList columnNames() const;                       // without the key
    // "select ... from <table>" for a list: every column but pictures, which no list shows and
    // which would fill memory as a long list is scrolled; "select *" when there are none.
    QString listSelect() const;
    bool hasColumn(QStringView columnName) const { return column(columnName) != nullptr; }
};

namespace schema {

// The version a database made by this program carries; older files are upgraded in place.
int currentVersion();

const QList<TableDef>& tables();
const TableDef* findTable(QStringView name); // without regard to case, nullptr when unknown
// The simple dictionaries (one text column ID), in the order of the data dictionary window.
const QStringList& dictionaryTables();

// CREATE TABLE / CREATE INDEX statements for one table in the engine's dialect.
QStringList createStatements(const TableDef& table, Dialect dialect);

// Pieces of the above, for adding what an older database lacks.
QString columnDefinition(const ColumnDef& column, Dialect dialect); // "Name TYPE ..."
QString indexName(const TableDef& table, const QString& column);
QString createIndexStatement(const TableDef& table, const QString& column, Dialect dialect,
                             bool ifNotExists = false);

} // namespace schema
} // namespace hrm
