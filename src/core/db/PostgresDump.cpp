/*
 * Backs up, checks and restores a PostgreSQL database by running the client tools pg_dump,
 * pg_restore and psql as child processes. The connection settings reach the tools through libpq
 * environment variables. writeDump counts the user tables first, so that pg_dump's verbose log can
 * drive a progress callback. checkDump reads a file's header and its pg_restore table of contents
 * to confirm that it is this program's dump, at a version no newer than the schema's. restoreDump
 * filters that table of contents, renders the backup to an SQL script, and has psql drop the
 * current tables and run the script in one transaction.
 */
#include "core/db/PostgresDump.h"

#include "core/db/Database.h"
#include "core/db/DatabaseLocation.h"
#include "core/db/Engine.h"
#include "core/db/Schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>

namespace hrm::postgres {

using namespace Qt::Literals::StringLiterals;

namespace {

// Stores the message only when the caller asked for one and returns false, so each caller can fail
// in a single return statement.
bool fail(QString* error, const QString& why)
{
    if (error)
        *error = why;
    return false;
}

// pg_dump, pg_restore or psql: from PATH, else from the newest server installation.
QString tool(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    // Directory names are sorted by numeric value, so "16" comes after "9", and then walked from
    // the newest; a name that is not a number reads as 0 and is tried last.
    QStringList versions =
        QDir(u"/usr/lib/postgresql"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(versions.begin(), versions.end(),
              [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); });
    for (auto it = versions.crbegin(); it != versions.crend(); ++it) {
        const QString path = u"/usr/lib/postgresql/%1/bin/%2"_s.arg(*it, name);
        if (QFileInfo(path).isExecutable())
            return path;
    }
    return {};
}

// The tools reach the database through libpq's environment: nothing of it, the password least
// of all, shows on a command line.
QProcessEnvironment environmentFor(const DatabaseLocation& where)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Host, user and password are set only when given, so values already in the system environment
    // or libpq's defaults apply otherwise; port and database name are always set.
    if (!where.host().isEmpty())
        env.insert(u"PGHOST"_s, where.host());
    env.insert(u"PGPORT"_s, QString::number(where.port()));
    env.insert(u"PGDATABASE"_s, where.databaseName());
    if (!where.user().isEmpty())
        env.insert(u"PGUSER"_s, where.user());
    if (!where.password().isEmpty())
        env.insert(u"PGPASSWORD"_s, where.password());
    static const QList<std::pair<QString, QString>> options = {
        {u"sslmode"_s, u"PGSSLMODE"_s},
        {u"sslrootcert"_s, u"PGSSLROOTCERT"_s},
        {u"sslcert"_s, u"PGSSLCERT"_s},
        {u"sslkey"_s, u"PGSSLKEY"_s},
        {u"service"_s, u"PGSERVICE"_s},
        {u"passfile"_s, u"PGPASSFILE"_s},
        {u"connect_timeout"_s, u"PGCONNECT_TIMEOUT"_s}};
    // An options string such as "sslmode=require;connect_timeout=5" sets PGSSLMODE=require and
    // PGCONNECT_TIMEOUT=5; keys missing from the table above are skipped.
    for (const QString& option : where.options().split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = option.indexOf(u'=');
        for (const auto& [key, variable] : options) {
            if (option.left(eq) == key)
                env.insert(variable, option.mid(eq + 1));
        }
    }
    env.insert(u"PGAPPNAME"_s, u"hrm"_s);
    env.insert(u"PGCLIENTENCODING"_s, u"UTF8"_s);
    return env;
}

bool startTool(QProcess& p, const QString& name, const QStringList& args, QString* error)
{
    const QString path = tool(name);
    if (path.isEmpty())
        return fail(error,
                    u"找不到 PostgreSQL 的工具程序 %1，请安装 PostgreSQL 客户端"_s.arg(name));
    p.start(path, args);
    if (!p.waitForStarted())
        return fail(error, u"%1 无法启动：%2"_s.arg(name, p.errorString()));
    return true;
}

bool finished(QProcess& p, const QString& name, QString* error)
{
    // Waits with no time limit; a crash or a nonzero exit code turns the tool's trimmed standard
    // error into the message, or a generic one when it wrote nothing there.
    p.waitForFinished(-1);
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString text = QString::fromUtf8(p.readAllStandardError()).trimmed();
        return fail(error, text.isEmpty() ? u"%1 失败"_s.arg(name) : text);
    }
    return true;
}

// Runs a tool without a database to the end and gives what it wrote.
bool runTool(const QString& name, const QStringList& args, QByteArray* out, QString* error)
{
    // No database environment is set, so this suits only runs that read a dump file.
    QProcess p;
    if (!startTool(p, name, args, error) || !finished(p, name, error))
        return false;
    *out = p.readAllStandardOutput();
    return true;
}

QString currentSchema(Database& db)
{
    QSqlQuery q(db.connection());
    // Falls back to "public" when the query fails or returns no row.
    return q.exec(u"SELECT current_schema()"_s) && q.next() ? q.value(0).toString() : u"public"_s;
}

struct TocEntry
{
    QString line; // as pg_restore --list prints it
    QString kind; // "TABLE", "TABLE DATA", "EXTENSION", ...
    QString name; // the object's name, lower case
};

// pg_restore --list: "215; 1259 16390 TABLE public rs_ygxx postgres".
QList<TocEntry> readToc(const QByteArray& list)
{
    // Multi-word kinds come before their prefixes, so "TABLE DATA" is not read as "TABLE"; the
    // last alternative takes any other upper-case kind. Group 2 is the schema and group 3 the
    // name, so "215; 1259 16390 TABLE public rs_ygxx postgres" yields TABLE and rs_ygxx. Lines
    // that don't match, such as the listing's header comments, are dropped.
    static const QRegularExpression entry(
        uR"(^\d+;\s+\d+\s+\d+\s+(TABLE DATA|TABLE|SEQUENCE SET|SEQUENCE OWNED BY|SEQUENCE|INDEX|FUNCTION|EXTENSION|COMMENT|SCHEMA|DEFAULT|CONSTRAINT|[A-Z ]+?)\s+(\S+)\s+(\S+))"_s);
    QList<TocEntry> out;
    for (const QString& line : QString::fromUtf8(list).split(u'\n')) {
        const QRegularExpressionMatch m = entry.match(line);
        if (m.hasMatch())
            out << TocEntry{line, m.captured(1), m.captured(3).toLower()};
    }
    return out;
}

// The tables without which a dump is none of this program's.
const QStringList& coreTables()
{
    static const QStringList names = {u"rs_ygxx"_s, u"rs_lzyg"_s, u"xt_czry"_s,
                                      u"xt_bgsz"_s, u"dm_bmxx"_s, u"xt_version"_s};
    return names;
}

} // namespace

bool writeDump(Database& db, const QString& file, const Progress& progress, QString* error)
{
    // The total is counted with the program's own query before pg_dump starts, and progress clamps
    // with std::min in case pg_dump reports more tables.
    int tables = 0;
    {
        QSqlQuery q(db.connection());
        if (!q.exec(db.engine().userTablesQuery()))
            return fail(error, q.lastError().text());
        while (q.next())
            ++tables;
    }
    // One snapshot for the whole dump: a consistent copy while others go on working.
    QProcess p;
    p.setProcessEnvironment(environmentFor(db.location()));
    // pg_dump --verbose writes its progress to standard error, so that is the channel read line by
    // line.
    p.setReadChannel(QProcess::StandardError);
    if (!startTool(p, u"pg_dump"_s,
                   {u"--format=custom"_s, u"--no-owner"_s, u"--no-privileges"_s, u"--verbose"_s,
                    u"--schema="_s + currentSchema(db), u"--file="_s + file},
                   error))
        return false;
    QByteArray log;
    int done = 0;
    // Polls every 200 ms; each "dumping contents of table" line advances progress, and every other
    // line is kept for the error message.
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(200);
        while (p.canReadLine()) {
            const QByteArray line = p.readLine();
            if (line.contains("dumping contents of table")) {
                ++done;
                if (progress)
                    progress(std::min(done, tables), tables);
            } else {
                log += line;
            }
        }
    }
    // Picks up what remained after the process ended, including a last line without a newline.
    log += p.readAll();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QStringList problems;
        for (const QString& line : QString::fromUtf8(log).split(u'\n')) {
            // Only lines naming an error, in English or Chinese, or FATAL are kept, joined by
            // spaces.
            if (line.contains(u"error"_s, Qt::CaseInsensitive) || line.contains(u"FATAL"_s) ||
                line.contains(u"错误"_s))
                problems << line.trimmed();
        }
        return fail(error, problems.isEmpty() ? u"pg_dump 失败"_s : problems.join(u' '));
    }
    // The final call reports the full total even when fewer table lines were seen.
    if (progress)
        progress(tables, tables);
    return true;
}

bool checkDump(const QString& file, QString* error)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return fail(error, f.errorString());
    // Sixteen bytes are enough to tell an SQLite file, whose header begins "SQLite format 3", from
    // a custom-format archive beginning "PGDMP".
    const QByteArray head = f.read(16);
    f.close();
    if (head.startsWith("SQLite format 3"))
        return fail(error,
                    u"这是数据库文件的备份，不能还原到数据库服务器上（要把数据库文件搬到服务器上，"
                    "请用 hrmctl copy --to）"_s);
    if (!head.startsWith("PGDMP"))
        return fail(error, u"文件不是数据库服务器的备份"_s);
    QByteArray list;
    if (!runTool(u"pg_restore"_s, {u"--list"_s, file}, &list, error))
        return false;
    QStringList tables;
    // Only TABLE entries count, and each core table must be among them.
    for (const TocEntry& e : readToc(list)) {
        if (e.kind == u"TABLE"_s)
            tables << e.name;
    }
    for (const QString& t : coreTables()) {
        if (!tables.contains(t))
            return fail(error, u"所选备份不是本系统的数据库（缺少数据表 %1）"_s.arg(t));
    }
    QByteArray data;
    if (!runTool(u"pg_restore"_s, {u"--data-only"_s, u"--table=xt_version"_s, u"--file=-"_s, file},
                 &data, error))
        return false;
    // "COPY public.xt_version (version) FROM stdin;", the row, "\.".
    const QList<QByteArray> lines = data.split('\n');
    int version = 0;
    // Takes the line after the COPY line of xt_version as the version; a non-number reads as 0 and
    // is refused below, and if several match the last wins.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        if (lines.at(i).startsWith("COPY ") && lines.at(i).contains("xt_version"))
            version = lines.at(i + 1).trimmed().toInt();
    }
    if (version <= 0)
        return fail(error, u"所选备份中没有数据库版本"_s);
    // Equal or lower versions pass; only a backup newer than the schema is refused.
    if (version > schema::currentVersion())
        return fail(error, u"备份的数据库版本（%1）比本程序支持的版本（%2）新"_s.arg(version).arg(
                               schema::currentVersion()));
    return true;
}

bool restoreDump(Database& db, const QString& file, QString* error)
{
    QByteArray list;
    if (!runTool(u"pg_restore"_s, {u"--list"_s, file}, &list, error))
        return false;
    // The extension and the schema belong to the database, not to the backup: they stay.
    QTemporaryFile listFile(QDir::tempPath() + u"/hrm-restore-XXXXXX.list"_s);
    if (!listFile.open())
        return fail(error, listFile.errorString());
    // The kept entries are written verbatim, since pg_restore --use-list restores only the entries
    // its list names.
    for (const TocEntry& e : readToc(list)) {
        if (e.kind != u"EXTENSION"_s && e.kind != u"SCHEMA"_s &&
            !(e.kind == u"COMMENT"_s && e.line.contains(u" EXTENSION "_s)) &&
            !(e.kind == u"COMMENT"_s && e.line.contains(u" SCHEMA "_s)))
            listFile.write(e.line.toUtf8() + '\n');
    }
    // Flushed rather than closed so that pg_restore reads the whole list while the temporary file
    // still exists.
    listFile.flush();

    // Every table there is now goes, in the same transaction that brings the backup's: the
    // database is either as it was or as the backup has it.
    QStringList drops{u"SET client_min_messages = warning"_s,
                      u"CREATE EXTENSION IF NOT EXISTS citext"_s,
                      u"DROP FUNCTION IF EXISTS jet_now()"_s};
    {
        // CASCADE also removes objects that depend on each dropped table.
        QSqlQuery q(db.connection());
        if (!q.exec(db.engine().userTablesQuery()))
            return fail(error, q.lastError().text());
        while (q.next())
            drops << u"DROP TABLE IF EXISTS %1 CASCADE"_s.arg(q.value(0).toString());
    }
    // The backup's statements are written out whole first: a backup that cannot be read to
    // its end is refused before anything changes.
    QTemporaryFile script(QDir::tempPath() + u"/hrm-restore-XXXXXX.sql"_s);
    if (!script.open())
        return fail(error, script.errorString());
    // Closed so pg_restore can write to it by name; the file itself lasts until the object is
    // destroyed when the function returns.
    script.close();
    QByteArray ignored;
    // Renders the filtered backup as SQL into the script instead of a database; a failure here
    // stops the restore before the database is touched.
    if (!runTool(u"pg_restore"_s,
                 {u"--no-owner"_s, u"--no-privileges"_s, u"--use-list="_s + listFile.fileName(),
                  u"--file="_s + script.fileName(), file},
                 &ignored, error))
        return false;
    QProcess psql;
    psql.setProcessEnvironment(environmentFor(db.location()));
    // A null standard input keeps psql from ever waiting for input.
    psql.setStandardInputFile(QProcess::nullDevice());
    // With --single-transaction the drops and the script run as one transaction, and ON_ERROR_STOP
    // aborts at the first error, so the drops are rolled back with the rest.
    return startTool(psql, u"psql"_s,
                     {u"--no-psqlrc"_s, u"--quiet"_s, u"--single-transaction"_s,
                      u"--set=ON_ERROR_STOP=1"_s, u"--command="_s + drops.join(u"; "_s),
                      u"--file="_s + script.fileName()},
                     error) &&
           finished(psql, u"psql"_s, error);
}

} // namespace hrm::postgres
