#include "core/admin/BackupCheck.h"
#include "core/db/EngineError.h"

#include "core/db/Database.h"
#include "core/db/SchemaSetup.h"
#include "core/db/SqliteEngine.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <optional>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

struct TableShape
{
    QString name;                    // as stored
    QMap<QString, QString> columns;  // folded name -> definition as the engine reports it
    QMap<QString, QString> spelling; // folded name -> name as stored
    bool ownConstraints = false;     // CHECK or REFERENCES, which the program never writes
    bool virtualTable = false;
};

struct Shape
{
    QMap<QString, TableShape> tables; // by folded name
    QMap<QString, QString> indexes;   // folded name -> "table(columns) unique partial"
    QMap<QString, QString> indexNames;
};

bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// Whether the statement, outside quoted names and texts, holds one of the words.
bool hasConstraintWords(const QString& sql)
{
    static const QRegularExpression quoted(uR"('[^']*'|"[^"]*"|`[^`]*`|\[[^\]]*\])"_s);
    static const QRegularExpression words(u"\\b(CHECK|REFERENCES)\\b"_s,
                                          QRegularExpression::CaseInsensitiveOption);
    QString bare = sql;
    bare.replace(quoted, u" "_s);
    return bare.contains(words);
}

bool readShape(Database& db, Shape* shape, QString* error)
{
    sqlite3* handle = sqlite::handleOf(db.connection());
    if (!handle)
        return fail(error, u"只有数据库文件可以这样检查"_s);
    QSqlQuery master(db.connection());
    if (!master.exec(u"SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' "
                     "ESCAPE '\\'"_s))
        return fail(error, engineErrorText(master.lastError()));
    QStringList tables;
    while (master.next()) {
        const QString type = master.value(0).toString();
        const QString name = master.value(1).toString();
        if (type != u"table")
            continue;
        TableShape t;
        t.name = name;
        const QString sql = master.value(2).toString().trimmed();
        t.virtualTable = !sql.startsWith(u"CREATE TABLE"_s, Qt::CaseInsensitive);
        t.ownConstraints = hasConstraintWords(sql);
        shape->tables.insert(name.toLower(), t);
        tables << name;
    }
    master.finish();

    QSqlQuery columns(db.connection());
    QSqlQuery indexList(db.connection());
    QSqlQuery indexInfo(db.connection());
    if (!columns.prepare(u"SELECT name, type, \"notnull\", dflt_value, pk, hidden "
                         "FROM pragma_table_xinfo(?)"_s) ||
        !indexList.prepare(u"SELECT name, \"unique\", partial FROM pragma_index_list(?)"_s) ||
        !indexInfo.prepare(u"SELECT name FROM pragma_index_info(?) ORDER BY seqno"_s))
        return fail(error,
                    engineErrorText(columns.lastError()) + engineErrorText(indexList.lastError()));
    for (const QString& table : std::as_const(tables)) {
        TableShape& t = shape->tables[table.toLower()];
        if (t.virtualTable)
            continue; // its columns come from a module the program does not have
        columns.bindValue(0, table);
        if (!columns.exec())
            return fail(error, engineErrorText(columns.lastError()));
        while (columns.next()) {
            const QString name = columns.value(0).toString();
            const QByteArray tableUtf8 = table.toUtf8();
            const QByteArray nameUtf8 = name.toUtf8();
            const char* collation = nullptr;
            int autoIncrement = 0;
            sqlite3_table_column_metadata(handle, "main", tableUtf8.constData(),
                                          nameUtf8.constData(), nullptr, &collation, nullptr,
                                          nullptr, &autoIncrement);
            QString definition = columns.value(1).toString().toUpper();
            definition +=
                u" COLLATE "_s + QString::fromUtf8(collation ? collation : "BINARY").toUpper();
            if (columns.value(2).toInt())
                definition += u" NOT NULL"_s;
            if (!columns.value(3).isNull())
                definition += u" DEFAULT "_s + columns.value(3).toString();
            if (columns.value(4).toInt())
                definition += u" PRIMARY KEY"_s;
            if (autoIncrement)
                definition += u" AUTOINCREMENT"_s;
            if (columns.value(5).toInt())
                definition += u" HIDDEN"_s;
            t.columns.insert(name.toLower(), definition);
            t.spelling.insert(name.toLower(), name);
        }
        indexList.bindValue(0, table);
        if (!indexList.exec())
            return fail(error, engineErrorText(indexList.lastError()));
        QList<std::pair<QString, QString>> found;
        while (indexList.next()) {
            QString what = table.toLower();
            if (indexList.value(1).toInt())
                what += u" unique"_s;
            if (indexList.value(2).toInt())
                what += u" partial"_s;
            found.append({indexList.value(0).toString(), what});
        }
        for (auto& [name, what] : found) {
            indexInfo.bindValue(0, name);
            if (!indexInfo.exec())
                return fail(error, engineErrorText(indexInfo.lastError()));
            QStringList keyColumns;
            while (indexInfo.next()) // an expression has no name
                keyColumns << (indexInfo.value(0).isNull()
                                   ? u"<表达式>"_s
                                   : indexInfo.value(0).toString().toLower());
            shape->indexes.insert(name.toLower(), what + u'(' + keyColumns.join(u',') + u')');
            shape->indexNames.insert(name.toLower(), name);
        }
    }
    return true;
}

// The shape of a database as the program creates it, made once.
const Shape* programShape(QString* error)
{
    static QString failure;
    static const std::optional<Shape> shape = []() -> std::optional<Shape> {
        Shape made;
        Database reference(u"hrm-schema-reference"_s);
        if (!reference.createSqlite(u":memory:"_s, &failure) ||
            !createDatabaseSchema(reference, u"-"_s, &failure) ||
            !readShape(reference, &made, &failure))
            return std::nullopt;
        return made;
    }();
    if (!shape && error)
        *error = failure;
    return shape ? &*shape : nullptr;
}

} // namespace

QStringList foreignObjects(Database& db, QString* error)
{
    QSqlQuery q(db.connection());
    if (!q.exec(u"SELECT type, name FROM sqlite_master WHERE type NOT IN ('table', 'index')"_s)) {
        fail(error, engineErrorText(q.lastError()));
        return {u"?"_s};
    }
    QStringList found;
    while (q.next()) {
        const QString type = q.value(0).toString();
        const QString kind = type == u"trigger" ? u"触发器"_s : type == u"view" ? u"视图"_s : type;
        found << kind + u' ' + q.value(1).toString();
    }
    return found;
}

QStringList schemaDifferences(Database& db, QString* error)
{
    const Shape* expected = programShape(error);
    Shape actual;
    if (!expected || !readShape(db, &actual, error))
        return {u"?"_s};
    QStringList differences;
    for (const TableShape& want : expected->tables) {
        const auto it = actual.tables.constFind(want.name.toLower());
        if (it == actual.tables.cend()) {
            differences << u"缺少数据表 %1"_s.arg(want.name);
            continue;
        }
        const TableShape& have = *it;
        if (have.virtualTable || have.ownConstraints) {
            differences << u"数据表 %1 带有本系统不建立的定义"_s.arg(want.name);
            continue;
        }
        for (auto c = want.columns.cbegin(); c != want.columns.cend(); ++c) {
            const auto h = have.columns.constFind(c.key());
            if (h == have.columns.cend())
                differences << u"数据表 %1 缺少字段 %2"_s.arg(want.name,
                                                              want.spelling.value(c.key()));
            else if (*h != *c)
                differences << u"数据表 %1 的字段 %2 定义不同（%3，应为 %4）"_s.arg(
                    want.name, want.spelling.value(c.key()), *h, *c);
        }
        for (auto h = have.columns.cbegin(); h != have.columns.cend(); ++h) {
            if (!want.columns.contains(h.key()))
                differences << u"数据表 %1 多出字段 %2"_s.arg(want.name,
                                                              have.spelling.value(h.key()));
        }
    }
    for (const TableShape& have : std::as_const(actual.tables)) {
        if (!expected->tables.contains(have.name.toLower()))
            differences << u"多出数据表 %1"_s.arg(have.name);
    }
    for (auto i = expected->indexes.cbegin(); i != expected->indexes.cend(); ++i) {
        const auto h = actual.indexes.constFind(i.key());
        if (h == actual.indexes.cend())
            differences << u"缺少索引 %1"_s.arg(expected->indexNames.value(i.key()));
        else if (*h != *i)
            differences << u"索引 %1 不同"_s.arg(expected->indexNames.value(i.key()));
    }
    for (auto h = actual.indexes.cbegin(); h != actual.indexes.cend(); ++h) {
        if (!expected->indexes.contains(h.key()))
            differences << u"多出索引 %1"_s.arg(actual.indexNames.value(h.key()));
    }
    return differences;
}

bool prepareBackup(Database& db, QString* error)
{
    const auto listed = [](const QStringList& items) {
        constexpr int shown = 5;
        QString text = items.mid(0, shown).join(u"；"_s);
        if (items.size() > shown)
            text += u"……（共 %1 处）"_s.arg(items.size());
        return text;
    };
    QSqlQuery q(db.connection());
    if (!q.exec(u"PRAGMA integrity_check"_s))
        return fail(error, engineErrorText(q.lastError()));
    QStringList problems;
    while (q.next())
        problems << q.value(0).toString();
    q.finish();
    if (problems != QStringList{u"ok"_s})
        return fail(error, u"数据库文件已损坏："_s + listed(problems));

    // Before anything runs on the copy: an upgrade writes to it, and a trigger would fire.
    QString why;
    const QStringList foreign = foreignObjects(db, &why);
    if (!why.isEmpty())
        return fail(error, why);
    if (!foreign.isEmpty())
        return fail(error, u"备份文件中有本系统不会建立的对象：%1"_s.arg(listed(foreign)));
    if (!checkSchema(db, error) || !upgradeSchema(db, error))
        return false;
    const QStringList differences = schemaDifferences(db, &why);
    if (!why.isEmpty())
        return fail(error, why);
    if (!differences.isEmpty())
        return fail(error, u"备份文件的数据库结构与本系统的不同：%1"_s.arg(listed(differences)));

    if (!q.exec(u"SELECT COUNT(*) FROM xt_Czry WHERE LoginID = 'sa'"_s) || !q.next())
        return fail(error, engineErrorText(q.lastError()));
    if (q.value(0).toInt() == 0)
        return fail(error, u"备份文件中没有超级用户 sa，还原后将无人能够登录"_s);
    return true;
}

} // namespace hrm
