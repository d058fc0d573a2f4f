// The region file reader and its lookups.
#include "FuzzSupport.h"

#include "core/archive/RegionCodes.h"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const RegionCodes codes = RegionCodes::parse(text);
    // isLoaded must agree with having at least one entry, so input that yields no entries counts
    // as not loaded.
    HRM_FUZZ_CHECK(codes.isLoaded() == !codes.entries().isEmpty());
    for (const TRegionCodeTransRec& e : codes.entries()) {
        HRM_FUZZ_CHECK(e.code.size() == 6 && !e.name.isEmpty());
        codes.regionName(e.code);
    }
    // These lookups only have to return without crashing; their results are not checked.
    codes.lookup(text.left(6));
    codes.regionName(text.left(6));
    return 0;
}
