// The worksheet writer. Rows go out one by one in the library's constant-memory mode, so a long
// list costs no more memory than a short one; its scratch files go to the target folder, which
// must have room for the result anyway (the system's temp folder may live in memory).
#include "core/data/Exporters.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <QtEndian>

#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <future>
#include <utility>

namespace hrm::exportdetail {

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int progressEvery = 256;
constexpr int cellTextMax = 32767; // longest text a worksheet cell holds

// A sheet name the format accepts: at most 31 characters, none of []:*?/\, not starting or
// ending with an apostrophe.
QByteArray sheetName(const QString& title)
{
    QString name;
    for (const QChar c : title) {
        if (!QStringView(u"[]:*?/\\").contains(c) && c.unicode() >= 32)
            name += c;
    }
    name = name.left(31).trimmed();
    while (name.startsWith(u'\''))
        name.remove(0, 1);
    while (name.endsWith(u'\''))
        name.chop(1);
    return name.isEmpty() ? QByteArray("Sheet1") : name.toUtf8();
}

QByteArray cellText(const QString& text)
{
    return (text.size() > cellTextMax ? text.left(cellTextMax) : text).toUtf8();
}

QString libraryError(lxw_error e)
{
    return QString::fromUtf8(lxw_strerror(e));
}

// The library does not check its writes to the scratch file of the rows; a full disk would give
// a shortened sheet without an error. So the scratch file is checked here.
bool scratchFailed(lxw_worksheet* sheet, bool flush)
{
    FILE* f = sheet->optimize_tmpfile;
    if (!f)
        return false;
    if (flush && std::fflush(f) != 0)
        return true;
    return std::ferror(f) != 0;
}

QString systemError()
{
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : u"写入失败"_s;
}

// A complete archive ends with its directory record, which points back at the directory just
// before it; a file cut short by a failed write does not.
bool completeZip(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22 || !f.seek(f.size() - 22))
        return false;
    const QByteArray end = f.read(22);
    if (end.size() != 22 || !end.startsWith(QByteArray("PK\x05\x06", 4)))
        return false;
    const quint32 dirSize = qFromLittleEndian<quint32>(end.constData() + 12);
    const quint32 dirOffset = qFromLittleEndian<quint32>(end.constData() + 16);
    return qint64(dirOffset) + dirSize + 22 == f.size();
}

// Owns the workbook until it is closed, so every early return frees it.
struct Workbook
{
    lxw_workbook* book = nullptr;
    ~Workbook()
    {
        if (book)
            lxw_workbook_free(book);
    }
    // Packing the archive takes seconds for a long list; it runs on a thread of its own while
    // the caller's progress keeps being called (with the final row count), so a window stays
    // responsive. A cancel during packing discards the result once packing is done.
    lxw_error close(const ExportOptions& options, qint64 rows, bool* cancelled, int* error)
    {
        lxw_workbook* closing = book;
        book = nullptr; // workbook_close frees it in every case
        auto pack = [closing] {
            errno = 0;
            const lxw_error e = workbook_close(closing);
            return std::pair(e, errno);
        };
        std::pair<lxw_error, int> done;
        if (!options.progress) {
            done = pack();
        } else {
            auto packing = std::async(std::launch::async, pack);
            while (packing.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready) {
                if (!options.progress(rows, 0))
                    *cancelled = true;
            }
            done = packing.get();
        }
        *error = done.second;
        return done.first;
    }
};

} // namespace

ExportResult writeXlsx(const QString& fileName, ExportRows& rows, const ExportOptions& options)
{
    const QFileInfo target(fileName);
    const int columns = int(rows.headers.size());
    if (columns > LXW_COL_MAX)
        return writeFailure(fileName, u"列数超过电子表格的上限（%1 列）"_s.arg(LXW_COL_MAX));

    // The temporary file reserves a unique name in the target folder and shows at once whether
    // the folder can be written.
    QTemporaryFile temp(target.absolutePath() + u"/."_s + target.fileName() + u".XXXXXX"_s);
    if (!temp.open())
        return writeFailure(fileName, temp.errorString());
    temp.close();
    const QByteArray tempPath = QFile::encodeName(temp.fileName());
    QByteArray scratchDir = QFile::encodeName(target.absolutePath());

    lxw_workbook_options opts{};
    opts.constant_memory = LXW_TRUE;
    opts.tmpdir = scratchDir.data();
    Workbook wb;
    wb.book = workbook_new_opt(tempPath.constData(), &opts);
    if (!wb.book)
        return writeFailure(fileName, u"无法创建工作簿"_s);
    lxw_worksheet* sheet = workbook_add_worksheet(wb.book, sheetName(options.title).constData());
    if (!sheet)
        return writeFailure(fileName, u"无法创建工作表"_s);

    lxw_format* title = workbook_add_format(wb.book);
    format_set_bold(title);
    format_set_num_format(title, "@");
    // Texts keep the text format, so a cell typed over later stays text (leading zeros).
    lxw_format* text = workbook_add_format(wb.book);
    format_set_num_format(text, "@");

    for (int c = 0; c < columns && c < rows.widths.size(); ++c) {
        if (rows.widths.at(c) > 0)
            worksheet_set_column_pixels(sheet, lxw_col_t(c), lxw_col_t(c),
                                        uint32_t(rows.widths.at(c)), nullptr);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    for (int c = 0; c < columns; ++c) {
        const lxw_error e = worksheet_write_string(sheet, 0, lxw_col_t(c),
                                                   cellText(rows.headers.at(c)).constData(), title);
        if (e != LXW_NO_ERROR)
            return writeFailure(fileName, libraryError(e));
    }

    ExportResult result;
    QStringList cells;
    while (rows.next && rows.next(cells)) {
        const lxw_row_t row = lxw_row_t(result.rows + 1);
        if (row >= LXW_ROW_MAX)
            return writeFailure(fileName, u"行数超过电子表格的上限（%1 行）"_s.arg(LXW_ROW_MAX));
        const int n = columns > 0 ? std::min<int>(columns, int(cells.size())) : int(cells.size());
        for (int c = 0; c < n && c < LXW_COL_MAX; ++c) {
            const QString& cell = cells.at(c);
            if (cell.isEmpty())
                continue;
            double number = 0;
            lxw_error e;
            if (c < rows.numeric.size() && rows.numeric.at(c) && plainNumber(cell, &number))
                e = worksheet_write_number(sheet, row, lxw_col_t(c), number, nullptr);
            else
                e = worksheet_write_string(sheet, row, lxw_col_t(c), cellText(cell).constData(),
                                           text);
            if (e != LXW_NO_ERROR)
                return writeFailure(fileName, libraryError(e));
        }
        ++result.rows;
        if (result.rows % progressEvery != 0)
            continue;
        if (scratchFailed(sheet, false))
            return writeFailure(fileName, systemError());
        if (options.progress && !options.progress(result.rows, 0)) {
            result.status = ExportResult::Status::Cancelled;
            return result; // the workbook is freed unwritten, the temporary file removed
        }
    }

    errno = 0;
    if (scratchFailed(sheet, true))
        return writeFailure(fileName, systemError());
    bool cancelled = false;
    int closeErrno = 0;
    const lxw_error e = wb.close(options, result.rows, &cancelled, &closeErrno);
    if (cancelled) {
        result.status = ExportResult::Status::Cancelled;
        return result;
    }
    if (e != LXW_NO_ERROR) {
        // The library's text for a failed write is generic; the system's says why.
        QString why = libraryError(e);
        if (closeErrno != 0)
            why += u"（"_s + QString::fromLocal8Bit(std::strerror(closeErrno)) + u"）"_s;
        return writeFailure(fileName, why);
    }
    if (!completeZip(temp.fileName()))
        return writeFailure(fileName, u"写入的文件不完整"_s);

    // Keep the permissions of the file being replaced; a new file gets the usual ones.
    const QFile::Permissions perms = target.exists() ? QFile::permissions(fileName)
                                                     : QFile::ReadOwner | QFile::WriteOwner |
                                                           QFile::ReadUser | QFile::WriteUser |
                                                           QFile::ReadGroup | QFile::ReadOther;
    temp.setPermissions(perms);
    // rename() replaces the old file in one step: readers see the old file or the new one.
    if (std::rename(tempPath.constData(), QFile::encodeName(fileName).constData()) != 0)
        return writeFailure(fileName, QString::fromLocal8Bit(std::strerror(errno)));
    temp.setAutoRemove(false);
    if (options.progress)
        options.progress(result.rows, 0);
    result.status = ExportResult::Status::Written;
    return result;
}

} // namespace hrm::exportdetail
