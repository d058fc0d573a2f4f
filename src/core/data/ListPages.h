#pragma once

#include "core/data/BrowserStatement.h"

#include <QList>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace hrm {

class Database;

// A list's rows read a page at a time, in the list's order, with the key after that order so
// that rows with equal sort values keep one order from page to page.
//
// With a key column a page's statement reads the page's keys first, sorted by the engine with
// the sort columns only, then the rows with those keys. Sorting whole rows of a wide table
// made a page far down a sorted list of 100,000 employees cost seconds.
class ListPages
{
public:
    // `keyColumn`: the key's name, `keyOrdinal` its position (from 1) among the list's
    // columns; 0 when the list does not show it (pages then come in one step and have no
    // tie-breaker).
    ListPages(Database& db, BrowserStatement statement, QString keyColumn, int keyOrdinal);

    // The pages of `statement` as a list opens them: its columns first (into `columns`),
    // which tell where `keyColumn` stands among them. None, with the engine's message, when
    // the statement fails.
    static std::optional<ListPages> open(Database& db, const BrowserStatement& statement,
                                         const QString& keyColumn, QSqlRecord* columns,
                                         QString* error);

    // Rows [offset, offset + count), each with the list's columns in order. False with the
    // engine's message.
    bool read(qint64 offset, int count, QList<QVariantList>* rows, QString* error) const;
    // Where the row with key `key` stands in the list; none when the list does not hold it or
    // has no key column.
    std::optional<qint64> position(const QVariant& key) const;
    // How many rows the list holds; none on an engine error.
    std::optional<qint64> count() const;

private:
    Database* m_db;
    BrowserStatement m_statement;
    QString m_keyColumn;
    int m_keyOrdinal;
};

} // namespace hrm
