#pragma once

#include <QString>

namespace hrm {

// Reads and writes one value of an initialisation file per call. Nothing is cached: every call
// opens the file, and a write is on disk (written to a temporary file and renamed over the old
// one) when it returns.
//
// File form: "[Section]" lines open sections, "Key=Value" lines hold values; lines starting with
// ';' or '#' and any other line are kept as they are. Section names, key names and the file's
// own name are matched without regard to case. A value reads as the text after the first '=',
// trimmed of surrounding whitespace; quotes are not removed, and a value is written as given
// (so leading or trailing blanks of a written value do not survive a read). Duplicate keys: the
// first one counts and is the one a write replaces; a section named twice is searched in order.
//
// Files are read as UTF-8 (with or without BOM); bytes that are not valid UTF-8 are read as
// GB18030, the superset of the GBK code page that older copies wrote. Writes produce UTF-8
// without BOM and keep the file's line ending ("\r\n" or "\n").
//
// A missing or unreadable file, or a missing key, reads as the default. A write keeps every
// other line unchanged, replaces an existing value in place, adds a missing key at the end of
// its section and a missing section at the end of the file, creating the file and its folder
// when needed.
class IniFile
{
public:
    static QString readString(const QString& file, const QString& section, const QString& key,
                              const QString& defaultValue = QString());
    static bool writeString(const QString& file, const QString& section, const QString& key,
                            const QString& value, QString* error = nullptr);

    // Decimal integers; a value that is not an integer reads as the default.
    static int readInt(const QString& file, const QString& section, const QString& key,
                       int defaultValue);
    static bool writeInt(const QString& file, const QString& section, const QString& key, int value,
                         QString* error = nullptr);

    // Written as "1"/"0"; reads true for any non-zero integer, the default for a non-integer.
    static bool readBool(const QString& file, const QString& section, const QString& key,
                         bool defaultValue);
    static bool writeBool(const QString& file, const QString& section, const QString& key,
                          bool value, QString* error = nullptr);
};

} // namespace hrm
