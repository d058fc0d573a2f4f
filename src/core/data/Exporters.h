#pragma once

#include "core/platform/Progress.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace hrm {

// The file kinds a list can be written to, in the order the export dialog offers them.
enum class ExportFormat { Xlsx, Text, Html, Csv };

// File name extension without the dot: "xlsx", "txt", "htm", "csv".
QString exportExtension(ExportFormat format);

// The rows of a list, read one at a time: a long list is written as it is read, never copied
// whole first.
struct ExportRows
{
    QStringList headers; // column titles, in column order
    // Fills `cells` with the next row's texts as the list shows them; false after the last row.
    std::function<bool(QStringList& cells)> next;

    // Optional, per column (missing entries mean false / unknown):
    // columns whose values are numbers: a worksheet gets a number where the text reads as one
    // plainly (no leading zero, no more digits than a worksheet keeps); everything else stays
    // text, so "00123" stays "00123".
    QList<bool> numeric;
    QList<int> widths;        // column widths in pixels, for the worksheet
    qint64 expectedRows = -1; // for progress reports only; -1 when not known
};

struct ExportOptions
{
    QString title; // the page title of a web page, the sheet name of a worksheet
    // Called every few hundred rows with the number of rows written so far (the total is not
    // known here: 0); returning false stops the export (the result is Cancelled).
    Progress progress;
};

struct ExportResult
{
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Failed;
    qint64 rows = 0; // data rows written, the titles not counted
    QString error;   // why it failed, for the user

    bool ok() const { return status == Status::Written; }
};

// Writes the titles and then every row to `fileName`, replacing a file of that name. The data go
// to a temporary file in the same folder first, which takes the name only when complete: a
// failure or a cancel leaves no file under the name, and an older file of that name unchanged.
//
// Text files are UTF-8: tab-separated text and CSV with a byte-order mark (spreadsheet programs
// need it to read Chinese) and CRLF line ends, the web page with a charset declaration. A CSV
// field is always quoted, quotes doubled; a tab-separated cell is never quoted, so tabs and
// line breaks inside a cell become spaces to keep one row per line.
ExportResult exportRows(ExportFormat format, const QString& fileName, ExportRows& rows,
                        const ExportOptions& options = {});

// Parts that tests and the other writers share.
namespace exportdetail {
QString csvField(const QString& cell);
QString htmlEscape(const QString& text);
QString tabCell(const QString& cell);
// True, with `value` set, when the text reads plainly as a number (see ExportRows::numeric).
bool plainNumber(const QString& text, double* value);
ExportResult writeFailure(const QString& fileName, const QString& reason);
ExportResult writeXlsx(const QString& fileName, ExportRows& rows, const ExportOptions& options);
} // namespace exportdetail

} // namespace hrm
