// The 97-2003 workbook reader: the structure walk on its own, then the whole reader (the
// walk must keep the cell reader from anything it cannot take).
#include "FuzzSupport.h"

#include "core/archive/SpreadsheetReader.h"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sheetdetail::XlsLayout layout;
    QString error;
    sheetdetail::checkXlsStructure(
        QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), &layout, &error);
    Sheet sheet;
    if (readSpreadsheet(fuzz::writeInput(data, size, ".xls"), &sheet, &error)) {
        HRM_FUZZ_CHECK(sheet.headers.size() <= maxSheetColumns);
        for (const SheetRow& r : sheet.rows)
            HRM_FUZZ_CHECK(r.cells.size() == sheet.headers.size());
    }
    return 0;
}
