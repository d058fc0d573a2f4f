#pragma once

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

class QSqlQueryModel;
class QTableView;
class QWidget;

namespace hrm {

class GridView;
class RecordEditor;

// A list short enough to be read whole (a dictionary, one employee's records): a read-only
// grid over one statement, run again by every reload, whose rows are found by their key. A
// failed reload shows the database's message and leaves the list empty.
class ShortList : public QObject
{
    Q_OBJECT
public:
    ShortList(QWidget* parent, const QString& objectName, const QString& keyColumn = {});

    QTableView* view() const { return m_view; }
    QSqlQueryModel* model() const { return m_model; }
    GridView* gridView() const { return m_gridView; }

    // The statement of the following reloads; the key column names the rows' keys in it.
    void setStatement(const QString& jetSql, const QVariantMap& params = {});
    void setKeyColumn(const QString& column) { m_keyColumn = column; }

    // Runs the statement; the row with `key` becomes current, else the row at `row` (or the
    // last one). -1: the row that was current. A reload forgets a title sort; the arrow stays.
    bool reload(const QVariant& key = {}, int row = -1);
    // Runs the statement sorted by `field`, one of the list's columns; the current row stays
    // current. What a title click asks for.
    bool sort(const QString& field, Qt::SortOrder order);
    void clear();

    int rowCount() const;
    int currentRow() const; // -1 while the list is empty
    QVariant currentKey() const;
    QVariant currentValue(int column) const;

    // Each save of the editor reloads the list with the saved row current.
    void follow(RecordEditor* editor);
    // Follows the editor, shows it modally and discards it.
    void edit(RecordEditor* editor);
    // Deletes the current row from `table` (the caller has asked) and reloads; a failure is
    // shown.
    bool removeCurrent(const QString& table);

private:
    QWidget* window() const;
    bool run(const QString& sql, const QVariant& key, int row);

    QString m_sql;
    QVariantMap m_params;
    QString m_keyColumn;
    QTableView* m_view = nullptr;
    QSqlQueryModel* m_model = nullptr;
    GridView* m_gridView = nullptr;
};

} // namespace hrm
