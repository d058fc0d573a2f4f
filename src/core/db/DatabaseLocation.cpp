#include "core/db/DatabaseLocation.h"

#include <QFileInfo>
#include <QUrl>
#include <QUrlQuery>

namespace hrm {

namespace {

// Rejects empty values and anything outside letters, digits and _ - . / : (for example "a b" or
// "x;y"). Because neither ';' nor '=' can pass, the options stay splittable in text().
bool plainOptionValue(const QString& value)
{
    if (value.isEmpty())
        return false;
    for (QChar c : value) {
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.' || c == u'/' ||
              c == u':'))
            return false;
    }
    return true;
}

} // namespace

DatabaseLocation::DatabaseLocation(const QString& text)
{
    QString why;
    // Any failure resets every field, so no partly parsed URL survives; only the reason is kept.
    if (!parse(text, this, &why)) {
        *this = DatabaseLocation();
        m_parseError = why;
    }
}

DatabaseLocation DatabaseLocation::file(const QString& path)
{
    DatabaseLocation l;
    l.m_kind = Kind::File;
    // A blank path is invalid; a relative one becomes absolute against the current directory.
    l.m_valid = !path.trimmed().isEmpty();
    l.m_file = l.m_valid ? QFileInfo(path).absoluteFilePath() : QString();
    if (!l.m_valid)
        l.m_parseError = QStringLiteral("没有指定数据库");
    return l;
}

const QStringList& DatabaseLocation::serverOptionNames()
{
    static const QStringList names = {
        QStringLiteral("sslmode"),         QStringLiteral("sslrootcert"),
        QStringLiteral("sslcert"),         QStringLiteral("sslkey"),
        QStringLiteral("service"),         QStringLiteral("passfile"),
        QStringLiteral("connect_timeout"), QStringLiteral("application_name")};
    return names;
}

bool DatabaseLocation::looksLikeUrl(const QString& text)
{
    const QString t = text.trimmed();
    // This checks the prefix only, case-insensitively, so any other scheme is taken as a file
    // path.
    return t.startsWith(QStringLiteral("postgresql://"), Qt::CaseInsensitive) ||
           t.startsWith(QStringLiteral("postgres://"), Qt::CaseInsensitive);
}

bool DatabaseLocation::parse(const QString& text, DatabaseLocation* out, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QString t = text.trimmed();
    if (t.isEmpty())
        return fail(QStringLiteral("没有指定数据库"));
    if (!looksLikeUrl(t)) {
        if (out)
            *out = file(t);
        return true;
    }
    const QUrl url(t, QUrl::StrictMode);
    if (!url.isValid())
        return fail(QStringLiteral("数据库地址无效：%1").arg(url.errorString()));
    DatabaseLocation l;
    l.m_kind = Kind::Server;
    l.m_host = url.host(QUrl::FullyDecoded);
    l.m_port = url.port(5432);
    l.m_user = url.userName(QUrl::FullyDecoded);
    l.m_password = url.password(QUrl::FullyDecoded);
    l.m_database = url.path(QUrl::FullyDecoded);
    // "/hr" becomes "hr"; "/" (which leaves nothing) and "/a/b" (which leaves a '/') are both
    // rejected below.
    if (l.m_database.startsWith(u'/'))
        l.m_database.remove(0, 1);
    if (l.m_database.isEmpty() || l.m_database.contains(u'/'))
        return fail(QStringLiteral("数据库地址中缺少数据库名：%1").arg(t));
    if (l.m_port <= 0 || l.m_port > 65535)
        return fail(QStringLiteral("数据库地址中的端口无效：%1").arg(t));
    QStringList options;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto& [key, value] : items) {
        if (!serverOptionNames().contains(key))
            return fail(QStringLiteral("不支持的连接选项：%1").arg(key));
        if (!plainOptionValue(value))
            return fail(QStringLiteral("连接选项 %1 的值无效").arg(key));
        // The options are stored as key=value pairs joined by ';', for example
        // "sslmode=require;connect_timeout=5".
        options << key + u'=' + value;
    }
    l.m_options = options.join(u';');
    l.m_valid = true;
    if (out)
        *out = l;
    return true;
}

QString DatabaseLocation::text() const
{
    if (!m_valid)
        return {};
    if (m_kind == Kind::File)
        return m_file;
    // The password is never set here, so it never appears in the text; the port is written even
    // when it is 5432.
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(m_user);
    url.setHost(m_host);
    url.setPort(m_port);
    url.setPath(u'/' + m_database);
    if (!m_options.isEmpty()) {
        QUrlQuery query;
        for (const QString& option : m_options.split(u';')) {
            const qsizetype eq = option.indexOf(u'=');
            // Each option splits at its first '='; this works because values cannot contain '=' or
            // ';'.
            query.addQueryItem(option.left(eq), option.mid(eq + 1));
        }
        url.setQuery(query);
    }
    return url.toString(QUrl::FullyEncoded);
}

bool DatabaseLocation::sameAs(const DatabaseLocation& other) const
{
    if (m_valid != other.m_valid || m_kind != other.m_kind)
        return false;
    // Canonical paths are empty for a missing file, so an existing file matches through links and
    // other spellings, while a missing one matches only by identical absolute path.
    if (m_kind == Kind::File)
        return QFileInfo(m_file).canonicalFilePath().isEmpty()
                   ? m_file == other.m_file
                   : QFileInfo(m_file).canonicalFilePath() ==
                         QFileInfo(other.m_file).canonicalFilePath();
    // Host names compare without regard to case; the password and the options play no part.
    return m_host.compare(other.m_host, Qt::CaseInsensitive) == 0 && m_port == other.m_port &&
           m_database == other.m_database && m_user == other.m_user;
}

} // namespace hrm
