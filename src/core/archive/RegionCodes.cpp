/*
 * Reads the region file into a list of code and name entries, caches each parsed file by its
 * absolute path, and composes place names from a code's parts. load consults the cache under a
 * mutex and parses again only when the file's time or size changed. parse builds the entries and
 * the status, lookup binary-searches the entries, and regionName calls lookup for the province,
 * the city and the county.
 */
#include "core/archive/RegionCodes.h"

#include "core/platform/ProgramFolder.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace hrm {

using namespace Qt::Literals::StringLiterals;

namespace {

bool isSixDigits(QStringView code)
{
    if (code.size() != 6)
        return false;
    for (const QChar c : code) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// City and county entries that name no place of their own.
bool isPlaceholder(const QString& name)
{
    return name == u"市辖区"_s || name == u"县"_s;
}

struct CachedFile
{
    QDateTime modified;
    qint64 size = -1;
    std::shared_ptr<const RegionCodes> codes;
};

QMutex cacheMutex;
// Shared by all threads and touched only under cacheMutex. Entries hold shared pointers, so a
// caller keeps its instance after the entry is replaced.
QHash<QString, CachedFile> cache; // by absolute path

} // namespace

// A code shorter than six characters gives shorter or empty parts; regionName checks for six
// digits before calling this.
TSepRegionCode separateRegionCode(const QString& code)
{
    return {code.mid(0, 2), code.mid(2, 2), code.mid(4, 2)};
}

RegionCodes RegionCodes::parse(QStringView text, const QString& path)
{
    RegionCodes codes;
    codes.m_path = path;
    // Stripping a leading byte-order mark keeps the first line's code at six digits.
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    int lineNumber = 0;
    int previous = -1;
    for (QStringView line : text.split(u'\n')) {
        // Every line is counted, skipped ones included, so outOfOrderLine matches the file's own
        // line numbers.
        ++lineNumber;
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QList<QStringView> parts = line.split(u',');
        if (parts.size() != 2 || !isSixDigits(parts.at(0)) || parts.at(1).isEmpty())
            continue;
        const int value = parts.at(0).toInt();
        // Only the first descent is kept, while previous moves on with every taken line: codes
        // 110000, 120000, 110100 mark the third line.
        if (value < previous && codes.m_outOfOrderLine == 0)
            codes.m_outOfOrderLine = lineNumber;
        previous = value;
        codes.m_entries.append({parts.at(0).toString(), parts.at(1).toString()});
    }
    if (codes.m_entries.isEmpty())
        codes.m_status = Status::Empty;
    else
        codes.m_status = codes.m_outOfOrderLine ? Status::OutOfOrder : Status::Loaded;
    return codes;
}

std::shared_ptr<const RegionCodes> RegionCodes::load()
{
    return load(ProgramFolder::regionCodeFile());
}

std::shared_ptr<const RegionCodes> RegionCodes::load(const QString& path)
{
    const QFileInfo info(path);
    const QString key = info.absoluteFilePath();
    QMutexLocker lock(&cacheMutex);
    // A missing path drops its cache entry and returns a fresh instance that is not cached.
    if (!info.exists() || !info.isFile()) {
        cache.remove(key);
        auto missing = std::make_shared<RegionCodes>();
        missing->m_status = Status::Missing;
        missing->m_path = path;
        return missing;
    }
    const QDateTime modified = info.lastModified();
    const auto it = cache.constFind(key);
    // A cached entry is reused only when both the modification time and the size still match.
    if (it != cache.cend() && it->modified == modified && it->size == info.size())
        return it->codes;

    QFile file(path);
    std::shared_ptr<RegionCodes> codes;
    if (file.open(QIODevice::ReadOnly)) {
        codes = std::make_shared<RegionCodes>(parse(QString::fromUtf8(file.readAll()), path));
    } else {
        // An unreadable file counts as one without entries.
        codes = std::make_shared<RegionCodes>();
        codes->m_path = path;
    }
    // An unreadable result is cached as well, so the file is not read again until its time or size
    // changes.
    cache.insert(key, {modified, info.size(), codes});
    return codes;
}

QString RegionCodes::errorString() const
{
    switch (m_status) {
    case Status::Loaded:
        return {};
    case Status::OutOfOrder:
        return u"地区代码文件没有按代码排序（第 %1 行），部分地区将查找不到：%2"_s
            .arg(m_outOfOrderLine)
            .arg(m_path);
    case Status::Missing:
        return u"地区代码文件不存在：%1"_s.arg(m_path);
    case Status::Empty:
        break;
    }
    // Empty falls out of the switch to this message.
    return u"地区代码文件无法读取或没有有效的地区代码：%1"_s.arg(m_path);
}

QString RegionCodes::lookup(const QString& code) const
{
    if (!isSixDigits(code))
        return {};
    const int value = code.toInt();
    qsizetype low = 0;
    qsizetype high = m_entries.size() - 1;
    // The search compares codes as integers; over unsorted entries it can miss codes that are
    // present.
    while (low <= high) {
        const qsizetype middle = low + (high - low) / 2;
        const int here = m_entries.at(middle).code.toInt();
        if (value == here)
            return m_entries.at(middle).name;
        if (value < here)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return {};
}

QString RegionCodes::regionName(const QString& code) const
{
    if (!isSixDigits(code) || m_entries.isEmpty())
        return {};
    const TSepRegionCode parts = separateRegionCode(code);
    // A province part of 10 or below gives no name.
    if (parts.province.toInt() <= 10)
        return {};
    QString name = lookup(parts.province + u"0000"_s);
    if (name.isEmpty())
        return {};
    // A code whose city part is 00 finds the province again here; the name then repeats it.
    const QString city = lookup(parts.province + parts.city + u"00"_s);
    // Without a city entry the county is not looked up, and only the province name is returned.
    if (city.isEmpty())
        return name;
    // A placeholder city is left out of the name, but the county is still looked up and appended.
    if (!isPlaceholder(city))
        name += city;
    const QString county = lookup(code);
    if (!county.isEmpty() && !isPlaceholder(county))
        name += county;
    return name;
}

} // namespace hrm
