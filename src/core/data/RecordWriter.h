#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

namespace hrm {

class Database;
struct TableDef;

// Writes and reads single rows of a schema table by their row key. Every column name is
// checked against the table's declaration before anything runs, and every value is bound:
// an unknown column or a value the column cannot hold is an error and nothing is written.
//
// Values follow the columns' types: for a date column an empty text (the date edit's empty
// value) or a null value is stored as no date, a QDate or a "yyyy-mm-dd" text as that day;
// an empty text in a number column is stored as no value.
class RecordWriter
{
public:
    // Appends a row; `newKey` receives its row key.
    static bool insert(Database& db, const QString& table, const QVariantMap& values,
                       QVariant* newKey = nullptr, QString* error = nullptr);
    // Changes the row with the given key. Fails when no row has the key.
    static bool update(Database& db, const QString& table, const QVariant& key,
                       const QVariantMap& values, QString* error = nullptr);
    // Deletes the row with the given key, and only that row.
    static bool remove(Database& db, const QString& table, const QVariant& key,
                       QString* error = nullptr);
    // Reads the row with the given key: every column by the name the schema spells, the key
    // included. False when no row has the key.
    static bool read(Database& db, const QString& table, const QVariant& key, QVariantMap* row,
                     QString* error = nullptr);

    // The first row whose `column` equals `value` (text compares without regard to case), every
    // column as read() gives it. False with an empty error when there is none.
    static bool lookup(Database& db, const QString& table, const QString& column,
                       const QVariant& value, QVariantMap* row, QString* error = nullptr);

    // The value as the column receives it; false with a message when it cannot hold it.
    static bool columnValue(const TableDef& table, const QString& column, const QVariant& value,
                            QVariant* out, QString* error = nullptr);
};

// The texts of one column of a table in the order the database returns its rows: the items of
// a combo box filled from a dictionary ("select * from " + table). Table and column must be
// in the schema. An empty table gives an empty list.
bool loadDictionary(Database& db, const QString& table, const QString& column, QStringList* out,
                    QString* error = nullptr);

} // namespace hrm
