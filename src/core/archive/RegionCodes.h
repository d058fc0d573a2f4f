#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

namespace hrm {

// One line of the region file: an administrative division code and its name.
struct TRegionCodeTransRec
{
    QString code; // six digits
    QString name;
};
using TRegionCodeTransArray = QList<TRegionCodeTransRec>;

// A division code in its three parts: province (characters 1-2), city (3-4), county (5-6).
struct TSepRegionCode
{
    QString province;
    QString city;
    QString county;
};
using TStrArray = QStringList;

TSepRegionCode separateRegionCode(const QString& code);

// The region file database/regioncode.dat, read: UTF-8 lines "code,name", "#" comments, sorted
// by code. Lookups search by binary search in file order, as the file is expected to be
// sorted; a file out of order still loads (lookups then miss some entries) and says where.
// An instance never changes, so one can be shared between threads.
class RegionCodes
{
public:
    enum class Status {
        Loaded,     // at least one entry, in order
        OutOfOrder, // at least one entry, but not sorted by code (see outOfOrderLine())
        Missing,    // no such file
        Empty       // unreadable, or no valid line
    };

    // The file's entries, read again only when its modification time or size has changed since
    // the last call for the same path. Thread-safe.
    static std::shared_ptr<const RegionCodes> load(const QString& path);
    // The program folder's database/regioncode.dat.
    static std::shared_ptr<const RegionCodes> load();

    // Applies the reading rules to the file's text: blank lines and "#" lines skipped, a line
    // taken only when it splits at commas into exactly a six-digit code and a non-empty name
    // (nothing trimmed); other lines skipped silently.
    static RegionCodes parse(QStringView text, const QString& path = {});

    Status status() const { return m_status; }
    bool isLoaded() const { return !m_entries.isEmpty(); } // the file can be used
    // Why the file cannot be used, or where it is out of order; empty when all is well.
    QString errorString() const;
    int outOfOrderLine() const { return m_outOfOrderLine; } // 1-based; 0 when in order
    const QString& path() const { return m_path; }
    const TRegionCodeTransArray& entries() const { return m_entries; }

    // The name of exactly this code, empty when absent (binary search over the entries).
    QString lookup(const QString& code) const;
    // The place name composed from the province, city and county entries of a six-digit code:
    // "市辖区" and "县" city or county entries are left out; empty when the province is unknown.
    QString regionName(const QString& code) const;

private:
    TRegionCodeTransArray m_entries;
    Status m_status = Status::Empty;
    int m_outOfOrderLine = 0;
    QString m_path;
};

} // namespace hrm
