// The CSV reader: any bytes, in any of the encodings it guesses.
#include "FuzzSupport.h"

#include "core/archive/SpreadsheetReader.h"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QString text;
    QString error;
    // Each stage stops quietly on its own failure. A decode or parse error is an acceptable
    // outcome, and only a sheet that was built gets checked.
    if (!sheetdetail::decodeText(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)),
                                 &text, &error))
        return 0;
    sheetdetail::RawSheet raw;
    if (!sheetdetail::parseCsv(text, &raw, &error))
        return 0;
    Sheet sheet;
    if (sheetdetail::buildSheet(std::move(raw), &sheet, &error)) {
        // A built sheet has no more headers than maxSheetColumns, and every row has exactly as
        // many cells as there are headers.
        HRM_FUZZ_CHECK(sheet.headers.size() <= maxSheetColumns);
        for (const SheetRow& r : sheet.rows)
            HRM_FUZZ_CHECK(r.cells.size() == sheet.headers.size());
    }
    return 0;
}
