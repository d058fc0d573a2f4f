#include "core/db/EngineError.h"

#include <QSqlError>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

// SQLite's primary result codes, and the words its messages use for them.
struct Known
{
    int code;
    const char* words;
    const char16_t* message;
};

constexpr Known known[] = {
    {5, "database is locked", u"数据库正被其他程序使用，请稍后再试"},
    {6, "database table is locked", u"数据库正被其他程序使用，请稍后再试"},
    {26, "file is not a database", u"文件不是数据库，或数据库文件已损坏"},
    {11, "database disk image is malformed", u"数据库文件已损坏"},
    {13, "database or disk is full", u"磁盘空间已满，无法写入数据库"},
    {8, "attempt to write a readonly database",
     u"数据库文件是只读的，无法写入，请检查文件及其文件夹的写入权限"},
    {14, "unable to open database file", u"无法打开数据库文件，请检查文件是否存在及访问权限"},
    {10, "disk I/O error", u"读写数据库文件时出错"},
};

QString withDetail(const char16_t* message, const QString& engineText)
{
    const QString detail = engineText.simplified();
    QString text = QString::fromUtf16(message);
    if (!detail.isEmpty())
        text += u"（数据库引擎的信息：%1）"_s.arg(detail);
    return text;
}

} // namespace

QString engineErrorText(int sqliteCode, const QString& engineText)
{
    const int primary = sqliteCode & 0xFF;
    for (const Known& k : known) {
        if (primary == k.code ||
            (sqliteCode <= 0 && engineText.contains(QLatin1String(k.words), Qt::CaseInsensitive)))
            return withDetail(k.message, engineText);
    }
    return engineText.simplified();
}

QString engineErrorText(const QSqlError& error)
{
    // SQLite's codes have at most four digits; a server's five-character SQLSTATE is not one.
    const QString native = error.nativeErrorCode();
    bool ok = native.size() < 5;
    const int code = ok ? native.toInt(&ok) : 0;
    return engineErrorText(ok ? code : 0, error.text());
}

} // namespace hrm
