// The old database file reader: its checks, then every row of every table it lets through.
#include "FuzzSupport.h"

#include "core/migration/MdbReader.h"

using namespace hrm::migration;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MdbReader reader;
    QString error;
    if (!reader.open(hrm::fuzz::writeInput(data, size, ".mdb"), &error)) {
        HRM_FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    for (const SourceTable& t : reader.tables()) {
        const bool ok = reader.readRows(
            t.name,
            [&](const QVariantList& values) {
                HRM_FUZZ_CHECK(values.size() == t.columns.size());
                return true;
            },
            &error);
        HRM_FUZZ_CHECK(ok || !error.isEmpty());
    }
    return 0;
}
