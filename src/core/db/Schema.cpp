/*
 * Looks up table and column definitions and turns them into SQL for a given dialect. The TableDef
 * helpers search or list a table's own columns, and findTable maps a folded name to a position in
 * schema::tables() through a hash built on first use. literal, columnDefinition, indexName and
 * createIndexStatement are the pieces that createStatements puts together: one CREATE TABLE
 * followed by one CREATE INDEX per entry of indexes. Type names, boolean literals and the key
 * column all come from Engine::of(dialect).
 */
#include "core/db/Schema.h"

#include "core/db/Engine.h"

#include <QHash>

namespace hrm {

const ColumnDef* TableDef::column(QStringView columnName) const
{
    for (const ColumnDef& c : columns) {
        // A linear scan, so the first column whose name matches without regard to case wins; the
        // key is not among the columns and is never found here.
        if (columnName.compare(c.name, Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

QStringList TableDef::columnNames() const
{
    QStringList names;
    names.reserve(columns.size());
    for (const ColumnDef& c : columns)
        names << c.name;
    return names;
}

QString TableDef::listSelect() const
{
    QStringList shown{key};
    for (const ColumnDef& c : columns) {
        if (c.type != ColumnType::Binary)
            shown << c.name;
    }
    // shown holds the key plus every non-binary column, so the sizes match only when no column is
    // Binary: with 4 columns and no picture, 5 == 4 + 1 gives "select * from <table>".
    if (shown.size() == columns.size() + 1)
        return QStringLiteral("select * from ") + name;
    return QStringLiteral("select ") + shown.join(u',') + QStringLiteral(" from ") + name;
}

namespace schema {

int currentVersion()
{
    // 2: long text compares without regard to case, as the rest of the text does.
    // 3: the attendance summary is indexed by month and employee (added by the upgrade).
    return 3;
}

const TableDef* findTable(QStringView name)
{
    // Statements spell one table several ways; look names up folded.
    static const QHash<QString, qsizetype> byName = [] {
        // The hash stores positions in tables(), not pointers, and is built once; should two names
        // fold alike, insert keeps the later table.
        QHash<QString, qsizetype> h;
        const QList<TableDef>& all = tables();
        for (qsizetype i = 0; i < all.size(); ++i)
            h.insert(all.at(i).name.toLower(), i);
        return h;
    }();
    const auto it = byName.constFind(name.toString().toLower());
    return it == byName.cend() ? nullptr : &tables().at(*it);
}

namespace {

QString literal(const QVariant& value, ColumnType type, Dialect dialect)
{
    // A boolean with no value is written as the engine's false literal.
    if (type == ColumnType::Boolean)
        return Engine::of(dialect).booleanLiteral(value.isValid() && value.toBool());
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    // Numbers go in unquoted, as QVariant renders them.
    case QMetaType::Double:
        return value.toString();
    default: {
        // Everything else, dates included, becomes a quoted string with each quote doubled:
        // O'Brien becomes 'O''Brien'.
        QString text = value.toString();
        text.replace(u'\'', QStringLiteral("''"));
        return u'\'' + text + u'\'';
    }
    }
}

} // namespace

QString columnDefinition(const ColumnDef& column, Dialect dialect)
{
    const Engine& engine = Engine::of(dialect);
    QString sql = column.name + u' ';
    if (column.type == ColumnType::Boolean) {
        // Booleans are always NOT NULL with a default, so an invalid defaultValue still yields
        // DEFAULT false.
        sql += engine.booleanType() + QStringLiteral(" NOT NULL DEFAULT ") +
               literal(column.defaultValue, column.type, dialect);
        return sql;
    }
    sql += engine.columnType(column.type);
    if (column.defaultValue.isValid())
        sql += QStringLiteral(" DEFAULT ") + literal(column.defaultValue, column.type, dialect);
    return sql;
}

QString indexName(const TableDef& table, const QString& column)
{
    // An index over several columns ("Ssyf, Kqxm") is named after all of them.
    QString name = column;
    // "Ssyf, Kqxm" on table kq_Kqhz gives ix_kq_Kqhz_Ssyf_Kqxm; the same function names the
    // indexes that are dropped and looked up later, so names stay consistent.
    name.replace(QStringLiteral(", "), QStringLiteral("_"));
    return QStringLiteral("ix_%1_%2").arg(table.name, name);
}

QString createIndexStatement(const TableDef& table, const QString& column, Dialect,
                             bool ifNotExists)
{
    return QStringLiteral("CREATE INDEX %1%2 ON %3 (%4)")
        .arg(ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), indexName(table, column),
             table.name, column);
}

QStringList createStatements(const TableDef& table, Dialect dialect)
{
    QStringList parts;
    // The key column always comes first, in whatever form the engine gives it.
    parts << Engine::of(dialect).keyColumn(table.key);
    for (const ColumnDef& c : table.columns)
        parts << columnDefinition(c, dialect);

    QStringList statements;
    statements
        << QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, parts.join(QStringLiteral(", ")));
    for (const QString& column : table.indexes)
        statements << createIndexStatement(table, column, dialect);
    return statements;
}

} // namespace schema
} // namespace hrm
