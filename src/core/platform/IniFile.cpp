/*
 * Reads and writes single keys of an INI file by loading the whole file as lines that keep their
 * own endings, classifying each line, and finding the key case-insensitively. A write edits the
 * value on the key's line, or inserts the key (and its section when missing), then rewrites the
 * file through QSaveFile, and only when the bytes differ. Reads give nothing, so the caller's
 * default applies, when the file is missing or unreadable, the names are blank, or the key is
 * absent.
 */
#include "core/platform/IniFile.h"

#include "core/platform/PrivateFile.h"
#include "core/platform/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>
#include <QStringDecoder>

#include <optional>

namespace hrm {

namespace {

struct Line
{
    // Each line keeps its own ending, so a rewrite reproduces every untouched line byte for byte.
    QString text; // without its line ending
    QString eol;  // "\r\n", "\n", or empty for a last line without one
};

struct Document
{
    QList<Line> lines;
    // Becomes the ending of the first ended line; a file with no line break keeps "\n".
    QString eol = QStringLiteral("\n"); // used for lines a write adds
};

struct Parsed
{
    enum Kind { Blank, Comment, Section, Key, Other } kind = Other;
    QString name;
    // Indexes the untrimmed line, so writeString can cut the line there.
    qsizetype valuePos = 0; // Key: index just after the '='
};

// Classifies the trimmed line, but looks for '=' in the untrimmed text so valuePos matches the
// stored line. A section name runs to the first ']', or to the line's end without one: "[ DBset
// ]x" gives "DBset". A line with no '=', or with only blanks before it, is Other.
Parsed parse(const QString& text)
{
    Parsed p;
    const QStringView t = QStringView(text).trimmed();
    if (t.isEmpty()) {
        p.kind = Parsed::Blank;
        return p;
    }
    if (t.startsWith(u';') || t.startsWith(u'#')) {
        p.kind = Parsed::Comment;
        return p;
    }
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        p.kind = Parsed::Section;
        p.name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed().toString();
        return p;
    }
    const qsizetype eq = text.indexOf(u'=');
    if (eq < 0)
        return p;
    p.name = QStringView(text).left(eq).trimmed().toString();
    if (p.name.isEmpty())
        return p;
    p.kind = Parsed::Key;
    p.valuePos = eq + 1;
    return p;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The file as it is on disk, when only the case of its name differs from what the caller gave.
QString resolvePath(const QString& file)
{
    const QFileInfo fi(file);
    // An existing path, or one with no file name, is used as given; otherwise the folder is
    // searched ignoring case.
    if (fi.exists() || fi.fileName().isEmpty())
        return file;
    return findFileNoCase(fi.path(), fi.fileName());
}

QString decode(QByteArray bytes)
{
    // The BOM is dropped, so a file that had one is rewritten without it, since the bytes then
    // differ from `raw`.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // Older copies wrote the Chinese 8-bit code page; GB18030 reads all of GBK.
    QStringDecoder gbk("GB18030", QStringDecoder::Flag::Stateless);
    if (gbk.isValid())
        return gbk.decode(bytes);
    return QString::fromLatin1(bytes);
}

Document split(const QString& text)
{
    Document doc;
    bool eolChosen = false;
    qsizetype start = 0;
    // For "a\r\nb" this gives {"a", "\r\n"} and {"b", ""}. A text ending in '\n' adds no empty
    // last line, and a '\r' is removed only right before '\n'.
    while (start < text.size()) {
        qsizetype nl = text.indexOf(u'\n', start);
        Line line;
        if (nl < 0) {
            line.text = text.mid(start);
            start = text.size();
        } else {
            qsizetype end = nl;
            if (end > start && text.at(end - 1) == u'\r') {
                --end;
                line.eol = QStringLiteral("\r\n");
            } else {
                line.eol = QStringLiteral("\n");
            }
            line.text = text.mid(start, end - start);
            start = nl + 1;
            if (!eolChosen) {
                doc.eol = line.eol;
                eolChosen = true;
            }
        }
        doc.lines.append(line);
    }
    return doc;
}

enum class LoadResult { Missing, Loaded, Unreadable };

// Missing differs from Unreadable so that a write may create a missing file but refuses to replace
// one it could not read; `raw` keeps the bytes for the no-change test.
LoadResult load(const QString& path, Document* doc, QByteArray* raw, QString* error)
{
    QFile f(path);
    if (!f.exists())
        return LoadResult::Missing;
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("无法读取设置文件 %1：%2").arg(path, f.errorString());
        return LoadResult::Unreadable;
    }
    *raw = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = QStringLiteral("无法读取设置文件 %1：%2").arg(path, f.errorString());
        return LoadResult::Unreadable;
    }
    *doc = split(decode(*raw));
    return LoadResult::Loaded;
}

struct Location
{
    qsizetype keyLine = -1;     // first line holding the key in a matching section
    qsizetype sectionLine = -1; // header of the first matching section
    qsizetype lastContent = -1; // last line of that section that is neither blank nor comment
};

Location locate(const Document& doc, const QString& section, const QString& key)
{
    Location loc;
    // inMatch is true in every section with the name, so a key in a later duplicate section is
    // still found. Only the first section sets where a new key goes, and lastContent starts at its
    // header so that a new key in an empty section goes right after it.
    bool inMatch = false;
    bool inFirstMatch = false;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const Parsed p = parse(doc.lines.at(i).text);
        if (p.kind == Parsed::Section) {
            inMatch = sameName(p.name, section);
            inFirstMatch = inMatch && loc.sectionLine < 0;
            if (inFirstMatch) {
                loc.sectionLine = i;
                loc.lastContent = i;
            }
            continue;
        }
        if (!inMatch)
            continue;
        if (p.kind == Parsed::Key && sameName(p.name, key)) {
            loc.keyLine = i;
            return loc;
        }
        // A new key goes after the section's last value, before blank lines and comments
        // that rather belong to the next section.
        if (inFirstMatch && (p.kind == Parsed::Key || p.kind == Parsed::Other))
            loc.lastContent = i;
    }
    return loc;
}

std::optional<QString> readValue(const QString& file, const QString& section, const QString& key)
{
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return std::nullopt;
    Document doc;
    QByteArray raw;
    if (load(resolvePath(file), &doc, &raw, nullptr) != LoadResult::Loaded)
        return std::nullopt;
    const Location loc = locate(doc, section.trimmed(), key.trimmed());
    if (loc.keyLine < 0)
        return std::nullopt;
    const QString& text = doc.lines.at(loc.keyLine).text;
    // The value is whatever follows the first '=', trimmed: "BackPath = D:/b " reads "D:/b".
    return QStringView(text).mid(parse(text).valuePos).trimmed().toString();
}

bool fail(QString* error, const QString& message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

QString IniFile::readString(const QString& file, const QString& section, const QString& key,
                            const QString& defaultValue)
{
    return readValue(file, section, key).value_or(defaultValue);
}

bool IniFile::writeString(const QString& file, const QString& section, const QString& key,
                          const QString& value, QString* error)
{
    const QString sec = section.trimmed();
    const QString k = key.trimmed();
    // These names would read back differently: ']' ends a section header, '=' splits a key, and a
    // leading '[', ';' or '#' makes a header or a comment. A line break would split the line.
    if (sec.isEmpty() || sec.contains(u']') || k.isEmpty() || k.contains(u'=') ||
        k.startsWith(u'[') || k.startsWith(u';') || k.startsWith(u'#'))
        return fail(error, QStringLiteral("设置项名称无效：[%1] %2").arg(section, key));
    if (sec.contains(u'\n') || sec.contains(u'\r') || k.contains(u'\n') || k.contains(u'\r') ||
        value.contains(u'\n') || value.contains(u'\r'))
        return fail(error, QStringLiteral("设置值不能包含换行符：[%1] %2").arg(section, key));

    const QString path = resolvePath(file);
    Document doc;
    QByteArray raw;
    // A missing file goes on with an empty document, so the write creates the file.
    if (load(path, &doc, &raw, error) == LoadResult::Unreadable)
        return false; // writing now would lose the lines we could not read

    const Location loc = locate(doc, sec, k);
    if (loc.keyLine >= 0) {
        Line& line = doc.lines[loc.keyLine];
        const qsizetype pos = parse(line.text).valuePos;
        // Keep the key's spelling and any blanks around the '='.
        qsizetype valueStart = pos;
        while (valueStart < line.text.size() && line.text.at(valueStart).isSpace())
            ++valueStart;
        if (valueStart == line.text.size())
            valueStart = pos; // no old value: do not keep trailing blanks
        line.text = line.text.left(valueStart) + value;
    } else {
        // Without the section, a header and the key are appended at the end. A last line without
        // an ending gets the document's ending, so the new line does not join it.
        const qsizetype at = loc.sectionLine >= 0 ? loc.lastContent + 1 : doc.lines.size();
        if (at == doc.lines.size() && at > 0 && doc.lines.last().eol.isEmpty())
            doc.lines.last().eol = doc.eol;
        QList<Line> added;
        if (loc.sectionLine < 0)
            added.append(Line{u'[' + sec + u']', doc.eol});
        added.append(Line{k + u'=' + value, doc.eol});
        // Blank lines are inserted first and then filled, because QList::insert with a count
        // repeats a single value.
        doc.lines.insert(at, added.size(), Line{});
        for (qsizetype i = 0; i < added.size(); ++i)
            doc.lines[at + i] = added.at(i);
    }

    QString text;
    for (const Line& line : doc.lines)
        text += line.text + line.eol;
    const QByteArray bytes = text.toUtf8();
    // An unchanged existing file is left alone; a missing file always differs, since there is at
    // least one new line.
    if (bytes == raw && QFileInfo::exists(path))
        return true;

    const QString folder = QFileInfo(path).absolutePath();
    // The folder is made first because QSaveFile cannot create its temporary file in a folder that
    // does not exist.
    if (QString why; !makePrivateFolder(folder, &why))
        return fail(error, why);
    QSaveFile out(path);
    // Unbuffered, so a short write (disk full, file size limit) shows in write()'s count; the
    // buffered flush inside commit() takes a short write for success and renames a cut file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(error, QStringLiteral("无法写入设置文件 %1：%2").arg(path, out.errorString()));
    if (out.write(bytes) != bytes.size()) {
        const QString why = out.errorString();
        // cancelWriting drops the temporary file, so the old settings file stays intact.
        out.cancelWriting();
        return fail(error, QStringLiteral("无法写入设置文件 %1：%2").arg(path, why));
    }
    if (!out.commit())
        return fail(error, QStringLiteral("无法写入设置文件 %1：%2").arg(path, out.errorString()));
    return true;
}

int IniFile::readInt(const QString& file, const QString& section, const QString& key,
                     int defaultValue)
{
    const std::optional<QString> v = readValue(file, section, key);
    if (!v)
        return defaultValue;
    bool ok = false;
    // Base 10 only, on the trimmed value: "12" gives 12, while "0x10", "12abc" or an empty value
    // give the default.
    const int n = v->toInt(&ok, 10);
    return ok ? n : defaultValue;
}

bool IniFile::writeInt(const QString& file, const QString& section, const QString& key, int value,
                       QString* error)
{
    return writeString(file, section, key, QString::number(value), error);
}

bool IniFile::readBool(const QString& file, const QString& section, const QString& key,
                       bool defaultValue)
{
    const std::optional<QString> v = readValue(file, section, key);
    if (!v)
        return defaultValue;
    bool ok = false;
    // "2" reads true and "0" false; "yes" or "true" give the default.
    const int n = v->toInt(&ok, 10);
    return ok ? n != 0 : defaultValue;
}

bool IniFile::writeBool(const QString& file, const QString& section, const QString& key, bool value,
                        QString* error)
{
    return writeString(file, section, key, value ? QStringLiteral("1") : QStringLiteral("0"),
                       error);
}

} // namespace hrm
