#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace hrm {

// A statement in the Jet dialect with the values of its parameters.
struct SqlStatement
{
    QString sql;
    QVariantMap params; // names without the colon
};

class Dataset;
// Opens `st` on `ds` with its values bound; the database's text in `error` when it fails.
bool openStatement(Dataset& ds, const SqlStatement& st, QString* error);

// One entry of a browser's find list: the caption the user picks and the column it searches.
struct FindField
{
    QString caption;
    QString column;
};

// The statement a record browser lists its rows with.
//
// The base statement is three pieces: the select part, the where part and the order part.
// The where part carries the has-left condition "LzFlag=:_LzFlag" when the browser has the
// has-left box, and the department filter of the tree when one is chosen. A find replaces the
// whole statement by one over the find table that ignores both; the next filter or reset goes
// back to the base statement. A title click re-runs the current statement sorted by one of the
// list's columns; any other change drops that sort again.
//
// User text never becomes statement text: the find text is bound as a parameter and the
// columns come from fixed lists checked here.
class BrowserStatement
{
public:
    enum class FindMode {
        Contains, // the column contains the text; '%' and '_' in it match themselves
        Exact     // the column equals the text (without regard to case)
    };

    // `hasLeft`: the list has the has-left box; `leftInverted`: the box lists the rows with
    // LzFlag false when ticked (the resignation records).
    BrowserStatement(const QString& selectPart = {}, const QString& orderPart = {},
                     bool hasLeft = false, bool leftInverted = false);

    // Back to the base statement without department filter ("全部", the has-left box).
    void resetFilter();
    // The department filter of a tree node ("BmID=3 or BmID=7"); "All" or an empty text is no
    // filter. Anything but "Column=integer" terms joined by "or" is refused (false, nothing
    // changes), since the text goes into the statement.
    bool setFilter(const QString& filter);
    const QString& filter() const { return m_filter; }

    // A condition of the window's own filter box: `column` (a plain name from code) equals the
    // bound `value`; an empty value is no condition. False when the column is not plain.
    bool setEquals(const QString& column, const QString& value);
    const QString& equalsValue() const { return m_equalsValue; }
    // A condition from code that every statement keeps, finds included ("xygh=true and
    // xghsl>0" of a picker that lists only some rows); empty: none.
    // `params` are the values of the condition's own parameters (a drill-down from the
    // statistics binds its dates and categories).
    void setCondition(const QString& condition, const QVariantMap& params = {})
    {
        m_condition = condition;
        m_conditionParams = params;
    }
    const QString& condition() const { return m_condition; }

    void setLeftTicked(bool ticked) { m_leftTicked = ticked; }
    bool leftTicked() const { return m_leftTicked; }
    bool hasLeft() const { return m_hasLeft; }
    // The value _LzFlag takes from the box.
    bool leftFlag() const { return m_leftInverted ? !m_leftTicked : m_leftTicked; }

    // Replaces the statement by a find on `table` (a schema table) in `column`, which must be
    // one of `fields`. False with a message when table or column is not allowed.
    bool setFind(const QString& table, const QList<FindField>& fields, int fieldIndex,
                 const QString& text, FindMode mode, QString* error = nullptr);
    bool isFind() const { return m_find; }

    // Sorts the current statement by `column`, which must be one of `listColumns` (the
    // columns of the rows the list shows). False when it is not; the sort is then unchanged.
    bool setSort(const QString& column, bool descending, const QStringList& listColumns);
    void clearSort() { m_sortColumn.clear(); }
    const QString& sortColumn() const { return m_sortColumn; }
    bool sortDescending() const { return m_sortDescending; }

    QString selectPart() const { return m_select; }
    QString wherePart() const;
    QString orderPart() const; // the sort when there is one, otherwise the base's order part

    SqlStatement statement() const;

    // The statements a list reads its rows with a page at a time. `keyOrdinal` is the
    // position (from 1) of the key among the list's columns: ordering by it after the list's
    // own order gives rows with equal sort values one order across pages (0: no key column).
    // `keyColumn` is the key's name (a plain name from code).
    //
    // The list's columns, without rows.
    SqlStatement columnsStatement() const;
    // How many rows the list holds.
    SqlStatement countStatement() const;
    // `count` rows from `offset` (from 0), every column.
    SqlStatement pageStatement(int keyOrdinal, qint64 offset, int count) const;
    // The same rows in one statement that reads the page's keys first: the engine sorts the
    // keys and the sort columns rather than whole rows, which a long sorted list needs.
    SqlStatement pageRowsStatement(const QString& keyColumn, int keyOrdinal, qint64 offset,
                                   int count) const;
    // The position (from 0) of the row whose key is `key` in the pages' order: one row, or
    // none when the list does not hold it. Lets a list return to a saved row without reading
    // the rows before it.
    SqlStatement positionStatement(const QString& keyColumn, int keyOrdinal,
                                   const QVariant& key) const;

    // The find text as a like pattern that matches it literally somewhere in the column.
    static QString containsPattern(const QString& text);
    static QChar likeEscape() { return u'!'; }

private:
    SqlStatement unorderedStatement() const;
    SqlStatement orderedStatement(int keyOrdinal) const;

    QString m_select;
    QString m_order;
    bool m_hasLeft;
    bool m_leftInverted;
    bool m_leftTicked = false;
    QString m_filter;
    QString m_equalsColumn;
    QString m_equalsValue;
    QString m_condition;
    QVariantMap m_conditionParams;

    bool m_find = false;
    QString m_findSql;
    QVariantMap m_findParams;
    QString m_findOrder;     // the find's own order, when it has one
    QString m_findQualifier; // what a sort column of the find's rows is qualified with

    QString m_sortColumn;
    bool m_sortDescending = true;
};

// Whether `name` is a plain column or table name (letters, digits, '_'), as it may be put
// into a statement.
bool isPlainIdentifier(const QString& name);

} // namespace hrm
