/*
 * Creates, checks and upgrades the program's tables in an open database. createDatabaseSchema
 * wraps createEmptySchema (preamble, every table with its indexes, the version row), the seed rows
 * and the superuser in one transaction. upgradeSchema first has checkSchema reject foreign or
 * newer databases, then makePlan compares the stored tables, columns, indexes and grid settings
 * rows with schema::tables() and seed::grids(). Only when something is missing or the version is
 * older does it open a transaction, apply the plan and the version-specific steps, seed newly
 * created tables and write the current version. wrapLegacyDigests then rewrites old password
 * digests in a transaction of its own.
 */
#include "core/db/SchemaSetup.h"
#include "core/db/EngineError.h"

#include "core/db/Database.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"
#include "core/db/SeedData.h"
#include "core/platform/Passwords.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// A null error is allowed; the text is then dropped.
void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// Schema statements are already in the engine's dialect: they go to the engine untranslated.
bool run(Database& db, const QString& sql, QString* error)
{
    QSqlQuery q(db.connection());
    if (!q.exec(sql)) {
        setError(error, engineErrorText(q.lastError()));
        return false;
    }
    return true;
}

bool insertRows(Database& db, const seed::Rows& rows, QString* error)
{
    // A table with no seed rows prepares nothing and succeeds.
    if (rows.values.isEmpty())
        return true;
    QStringList marks;
    // One placeholder per column: three columns give "?, ?, ?".
    for (qsizetype i = 0; i < rows.columns.size(); ++i)
        marks << u"?"_s;
    QSqlQuery q(db.connection());
    if (!q.prepare(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(rows.table, rows.columns.join(u", "_s),
                                                            marks.join(u", "_s)))) {
        setError(error, engineErrorText(q.lastError()));
        return false;
    }
    for (const QVariantList& row : rows.values) {
        for (qsizetype i = 0; i < row.size(); ++i)
            q.bindValue(int(i), toEngineValue(row.at(i)));
        if (!q.exec()) {
            // The table name is prefixed so a seed failure shows which table refused the row.
            setError(error, u"%1: %2"_s.arg(rows.table, engineErrorText(q.lastError())));
            return false;
        }
    }
    return true;
}

QStringList preamble(Dialect dialect)
{
    return Engine::of(dialect).schemaPreamble();
}

bool writeVersion(Database& db, bool create, QString* error)
{
    const QString table = schemaVersionTable();
    // create is true only for a new database; an upgrade reaches here only after checkSchema found
    // a version above 0, so the table already exists.
    if (create && !run(db, u"CREATE TABLE %1 (Version INTEGER NOT NULL)"_s.arg(table), error))
        return false;
    // Deleting first leaves exactly one row; databaseSchemaVersion reads MAX, so it would also
    // cope with several.
    if (!run(db, u"DELETE FROM %1"_s.arg(table), error))
        return false;
    return run(db,
               u"INSERT INTO %1 (Version) VALUES (%2)"_s.arg(table).arg(schema::currentVersion()),
               error);
}

// Tables without which a file is not a database of this program, whatever its version.
const QStringList& coreTables()
{
    // A database missing any of these five tables is rejected by checkSchema even when its version
    // row is valid.
    static const QStringList names = {u"rs_Ygxx"_s, u"rs_Lzyg"_s, u"xt_Czry"_s, u"xt_Bgsz"_s,
                                      u"dm_bmxx"_s};
    return names;
}

QString newerMessage(int version)
{
    return u"数据库的版本（%1）比本程序支持的版本（%2）新，请使用新版本的程序打开。"_s.arg(version)
        .arg(schema::currentVersion());
}

QString notOursMessage()
{
    return u"所选文件不是本系统的数据库。"_s;
}

// What an existing database lacks of the current schema.
struct Plan
{
    QList<const TableDef*> newTables;
    QStringList statements; // added columns and indexes of existing tables
    QList<seed::Grid> newGrids;
};

// Index names as stored, folded to lower case.
bool existingIndexes(Database& db, QSet<QString>* names, QString* error)
{
    // Names are folded so they can be compared with indexName() output regardless of how the
    // engine stores them.
    QSqlQuery q(db.connection());
    if (!q.exec(db.engine().indexNamesQuery())) {
        setError(error, engineErrorText(q.lastError()));
        return false;
    }
    while (q.next())
        names->insert(q.value(0).toString().toLower());
    return true;
}

bool makePlan(Database& db, Plan* plan, QString* error)
{
    const Dialect dialect = db.dialect();
    QSet<QString> indexes;
    if (!existingIndexes(db, &indexes, error))
        return false;
    // Set only if xt_Bgsz already exists; a missing one is created and filled from the seed rows,
    // so its grid rows need no check.
    bool hadGridSettings = false;
    for (const TableDef& t : schema::tables()) {
        if (!db.tableExists(t.name)) {
            // A missing table is created whole, so its columns and indexes are not checked one by
            // one.
            plan->newTables << &t;
            continue;
        }
        if (t.name.compare(u"xt_Bgsz"_s, Qt::CaseInsensitive) == 0)
            hadGridSettings = true;
        QSet<QString> present;
        for (const QString& c : db.columnsOf(t.name))
            present.insert(c.toLower());
        for (const ColumnDef& c : t.columns) {
            // Column names are compared folded; each missing column becomes one ALTER TABLE ADD
            // COLUMN.
            if (!present.contains(c.name.toLower()))
                plan->statements << u"ALTER TABLE %1 ADD COLUMN %2"_s.arg(
                    t.name, schema::columnDefinition(c, dialect));
        }
        for (const QString& c : t.indexes) {
            if (!indexes.contains(schema::indexName(t, c).toLower()))
                plan->statements << schema::createIndexStatement(t, c, dialect, true);
        }
    }
    if (!hadGridSettings)
        return true; // created with all its rows
    QSqlQuery q(db.connection());
    // One prepared COUNT is reused for every grid; a grid whose bgID has no row is queued for
    // insertion.
    if (!q.prepare(u"SELECT COUNT(*) FROM xt_Bgsz WHERE bgID = ?"_s)) {
        setError(error, engineErrorText(q.lastError()));
        return false;
    }
    for (const seed::Grid& g : seed::grids()) {
        q.bindValue(0, g.key);
        // A failed next() also reports lastError, which may then be empty.
        if (!q.exec() || !q.next()) {
            setError(error, engineErrorText(q.lastError()));
            return false;
        }
        if (q.value(0).toInt() == 0)
            plan->newGrids << g;
    }
    return true;
}

// Version 1 stored long text with a case-sensitive comparison.
bool collateLongText(Database& db, const TableDef& t, QString* error)
{
    for (const ColumnDef& c : t.columns) {
        // The engine is called once per table, at its first LongText column; its method handles
        // all of the table's long text columns itself.
        if (c.type == ColumnType::LongText)
            return db.engine().makeLongTextCaseInsensitive(db, t, error);
    }
    return true;
}

} // namespace

QString schemaVersionTable()
{
    return u"xt_Version"_s;
}

QString occupiedDatabaseText(const QString& database, const QStringList& tables)
{
    // Any table list containing the version table is treated as this program's data and is
    // refused; otherwise at most the first three table names are shown.
    if (tables.contains(schemaVersionTable(), Qt::CaseInsensitive))
        return u"数据库 %1 中已有本系统的数据（也许是之前的复制或转换已经完成），不会被覆盖。"
               u"请先用本程序打开它查看；要重新开始，请让数据库的所有者删除并重建这个数据库"
               u"（dropdb、createdb），或换一个空数据库"_s.arg(database);
    return u"数据库 %1 中已有其他数据表（%2），不能在其中新建本系统的数据库，请换一个空数据库"_s
        .arg(database, tables.mid(0, 3).join(u"、"_s));
}

bool createDatabaseSchema(Database& db, const QString& saStoredPassword, QString* error)
{
    if (!db.isOpen()) {
        setError(error, u"数据库未连接"_s);
        return false;
    }
    // Checked before a transaction starts, so an empty password writes nothing.
    if (saStoredPassword.isEmpty()) {
        setError(error, u"没有设置超级用户 sa 的密码。"_s);
        return false;
    }
    Transaction transaction(db);
    if (!transaction.started()) {
        setError(error, transaction.error());
        return false;
    }
    if (!createEmptySchema(db, error))
        return false;
    QList<seed::Rows> rows = seed::initialRows();
    // The superuser's rows are inserted after all other seed rows.
    rows << seed::superUser(saStoredPassword);
    for (const seed::Rows& r : rows) {
        if (!insertRows(db, r, error))
            return false;
    }
    return transaction.commit(error);
}

bool createEmptySchema(Database& db, QString* error)
{
    const Dialect dialect = db.dialect();
    // The preamble comes first because the table definitions can depend on what it creates, such
    // as the citext type on PostgreSQL.
    for (const QString& sql : preamble(dialect)) {
        if (!run(db, sql, error))
            return false;
    }
    for (const TableDef& t : schema::tables()) {
        for (const QString& sql : schema::createStatements(t, dialect)) {
            if (!run(db, sql, error))
                return false;
        }
    }
    return writeVersion(db, true, error);
}

// Drops by the names indexName gives, without IF EXISTS, so a missing index fails the call.
bool dropIndexes(Database& db, const TableDef& table, QString* error)
{
    for (const QString& column : table.indexes) {
        if (!run(db, u"DROP INDEX "_s + schema::indexName(table, column), error))
            return false;
    }
    return true;
}

bool createIndexes(Database& db, const TableDef& table, QString* error)
{
    for (const QString& column : table.indexes) {
        // Created without IF NOT EXISTS, so an index that is already present fails the call.
        if (!run(db, schema::createIndexStatement(table, column, db.dialect()), error))
            return false;
    }
    return true;
}

int databaseSchemaVersion(Database& db, QString* error)
{
    // -1 always means an error whose text has been set; 0 means no version information at all.
    if (!db.isOpen()) {
        setError(error, u"数据库未连接"_s);
        return -1;
    }
    if (!db.tableExists(schemaVersionTable()))
        return 0;
    QSqlQuery q(db.connection());
    if (!q.exec(u"SELECT MAX(Version) FROM %1"_s.arg(schemaVersionTable()))) {
        setError(error, engineErrorText(q.lastError()));
        return -1;
    }
    // An empty version table, or a NULL maximum, counts as version 0, which checkSchema treats as
    // a foreign database.
    if (!q.next() || q.value(0).isNull())
        return 0;
    return q.value(0).toInt();
}

bool checkSchema(Database& db, QString* error)
{
    const int version = databaseSchemaVersion(db, error);
    // The error text was already set by databaseSchemaVersion.
    if (version < 0)
        return false;
    if (version == 0) {
        setError(error, notOursMessage());
        return false;
    }
    if (version > schema::currentVersion()) {
        setError(error, newerMessage(version));
        return false;
    }
    for (const QString& t : coreTables()) {
        // A valid version with a missing core table is still reported as a foreign database,
        // naming the missing table.
        if (!db.tableExists(t)) {
            setError(error, notOursMessage() + u"（缺少数据表 %1）"_s.arg(t));
            return false;
        }
    }
    return true;
}

namespace {

// Unsalted digests an older version left in the operator table are stored wrapped in the strong
// form, so that none stays on disk; the operator's next login replaces the wrapped one.
bool wrapLegacyDigests(Database& db, QString* error)
{
    const TableDef* operators = schema::findTable(u"xt_Czry");
    // Without a definition of the operator table there is nothing to rewrite.
    if (!operators)
        return true;
    QSqlQuery q(db.connection());
    if (!q.exec(u"SELECT %1, LoginPwd FROM xt_Czry"_s.arg(operators->key))) {
        setError(error, engineErrorText(q.lastError()));
        return false;
    }
    QList<std::pair<QVariant, QString>> legacy;
    while (q.next()) {
        if (isLegacyDigest(q.value(1).toString()))
            legacy.append({q.value(0), q.value(1).toString()});
    }
    // The read must be finished before the same query object is prepared for the updates.
    q.finish();
    if (legacy.isEmpty())
        return true;
    // A transaction is taken only when there is something to rewrite.
    Transaction transaction(db);
    if (!transaction.started()) {
        setError(error, transaction.error());
        return false;
    }
    // Matching the old digest too means a row changed since it was read is left alone: the update
    // affects no row and is not an error.
    if (!q.prepare(u"UPDATE xt_Czry SET LoginPwd = ? WHERE %1 = ? AND LoginPwd = ?"_s.arg(
            operators->key))) {
        setError(error, engineErrorText(q.lastError()));
        return false;
    }
    for (const auto& [key, digest] : std::as_const(legacy)) {
        const QString wrapped = wrapLegacyDigest(digest);
        // An empty result aborts before commit, so no digest is half rewritten.
        if (wrapped.isEmpty()) {
            setError(error, u"无法加密保存旧的密码摘要"_s);
            return false;
        }
        q.bindValue(0, wrapped);
        q.bindValue(1, key);
        q.bindValue(2, digest);
        if (!q.exec()) {
            setError(error, engineErrorText(q.lastError()));
            return false;
        }
    }
    return transaction.commit(error);
}

} // namespace

// Adds what the database lacks of the current schema (see upgradeSchema()).
static bool upgradeTables(Database& db, QString* error)
{
    if (!checkSchema(db, error))
        return false;
    // checkSchema has already confirmed this lies between 1 and currentVersion().
    const int version = databaseSchemaVersion(db, error);
    Plan plan;
    if (!makePlan(db, &plan, error))
        return false;
    // Opening a current database must not take the write lock for nothing.
    if (version == schema::currentVersion() && plan.newTables.isEmpty() &&
        plan.statements.isEmpty() && plan.newGrids.isEmpty())
        return true;

    // Reached only when something is missing or the version is older.
    Transaction transaction(db);
    if (!transaction.started()) {
        setError(error, transaction.error());
        return false;
    }
    const Dialect dialect = db.dialect();
    // The preamble is run again so new tables and columns find what they rely on; on PostgreSQL it
    // uses IF NOT EXISTS and OR REPLACE, so repeating it is harmless.
    for (const QString& sql : preamble(dialect)) {
        if (!run(db, sql, error))
            return false;
    }
    QSet<QString> created;
    for (const TableDef* t : plan.newTables) {
        for (const QString& sql : schema::createStatements(*t, dialect)) {
            if (!run(db, sql, error))
                return false;
        }
        // Folded names of tables created now: these already have the current long text type and
        // are the only ones that get seed rows.
        created.insert(t->name.toLower());
    }
    for (const QString& sql : plan.statements) {
        if (!run(db, sql, error))
            return false;
    }
    // Version 3 finds a month's records and summary rows by month and employee; the indexes
    // these replace would only slow down writing.
    if (version < 3) {
        for (const QString& index :
             {u"ix_kq_Kqjl_Ssyf"_s, u"ix_kq_Kqjl_Ssyf_Kqxm_Yggh"_s, u"ix_kq_Kqhz_Ssyf"_s}) {
            // IF EXISTS, because a database that never had one of these indexes must still
            // upgrade.
            if (!run(db, u"DROP INDEX IF EXISTS "_s + index, error))
                return false;
        }
    }
    if (version < 2) {
        for (const TableDef& t : schema::tables()) {
            // Only tables that existed before are converted; tables created now already use the
            // version 2 column types.
            if (!created.contains(t.name.toLower()) && !collateLongText(db, t, error))
                return false;
        }
    }
    // A table that did not exist gets the rows a new database would have had.
    for (const seed::Rows& r : seed::initialRows()) {
        // For example, a dictionary table created now gets its seed rows, while an existing one is
        // left as it is.
        if (created.contains(r.table.toLower()) && !insertRows(db, r, error))
            return false;
    }
    // Adds only the grid settings missing from an existing xt_Bgsz, as makePlan found them.
    if (!insertRows(db, seed::gridRows(plan.newGrids), error))
        return false;
    if (!writeVersion(db, false, error))
        return false;
    return transaction.commit(error);
}

bool upgradeSchema(Database& db, QString* error)
{
    // Digests are wrapped only after the tables upgrade succeeds; a failure there skips the
    // rewrite.
    return upgradeTables(db, error) && wrapLegacyDigests(db, error);
}

} // namespace hrm
