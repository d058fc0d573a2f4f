#pragma once

#include <QString>
#include <QStringList>

namespace hrm {

// Where a database is: a database file, or a database on a server given as a connection URL
// "postgresql://user@host:port/dbname". The same text serves in sys.ini (DBset/DBServer) and
// after --database. A password may come with the URL or be asked for; it is kept in memory only
// and is never part of the text written to sys.ini or shown.
class DatabaseLocation
{
public:
    enum class Kind { File, Server };

    DatabaseLocation() = default;
    // A file path or a URL, as parse() reads it; an unreadable URL gives an invalid location.
    DatabaseLocation(const QString& text); // NOLINT: a path or URL reads as a location
    DatabaseLocation(const char* text) : DatabaseLocation(QString::fromUtf8(text)) {}

    static DatabaseLocation file(const QString& path);
    // Reads a URL (postgresql:// or postgres://) or a file path. A URL names the database; the
    // port defaults to 5432. Query options are limited to the connection options listed in
    // serverOptionNames(). Gives false with `error` set for a URL it cannot read.
    static bool parse(const QString& text, DatabaseLocation* out, QString* error);
    static bool looksLikeUrl(const QString& text);

    bool isValid() const { return m_valid; }
    QString error() const { return m_parseError; } // why an invalid location is invalid
    bool isServer() const { return m_kind == Kind::Server; }
    Kind kind() const { return m_kind; }

    QString filePath() const { return m_file; } // absolute, for a file
    QString host() const { return m_host; }
    int port() const { return m_port; }
    QString databaseName() const { return m_database; }
    QString user() const { return m_user; }
    QString options() const { return m_options; } // "key=value;key=value", checked
    QString password() const { return m_password; }
    void setPassword(const QString& password) { m_password = password; }

    // The file's path, or the URL without a password: what sys.ini holds and windows show.
    QString text() const;
    // Same database (the password aside).
    bool sameAs(const DatabaseLocation& other) const;

    static const QStringList& serverOptionNames();

private:
    Kind m_kind = Kind::File;
    bool m_valid = false;
    QString m_file;
    QString m_host;
    int m_port = 5432;
    QString m_database;
    QString m_user;
    QString m_options;
    QString m_password;
    QString m_parseError;
};

} // namespace hrm
