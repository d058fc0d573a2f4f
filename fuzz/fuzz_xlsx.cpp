// The Office Open XML workbook reader, through the file it reads.
#include "FuzzSupport.h"

#include "core/archive/SpreadsheetReader.h"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Sheet sheet;
    QString error;
    if (readSpreadsheet(fuzz::writeInput(data, size, ".xlsx"), &sheet, &error)) {
        HRM_FUZZ_CHECK(sheet.headers.size() <= maxSheetColumns);
        for (const SheetRow& r : sheet.rows)
            HRM_FUZZ_CHECK(r.cells.size() == sheet.headers.size());
    }
    return 0;
}
