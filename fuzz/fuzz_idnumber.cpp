// The resident ID number decoder, with the region file the program ships.
#include "FuzzSupport.h"

#include "core/archive/IdNumber.h"
#include "core/archive/RegionCodes.h"

using namespace hrm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The region file is loaded once per process from the source tree and reused for every input.
    static const std::shared_ptr<const RegionCodes> regions =
        RegionCodes::load(QStringLiteral(HRM_SOURCE_DIR "/data/regioncode.dat"));
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    TIDNumInfo info;
    // A number that decodes must be 15 or 18 characters long, carry a valid birth date, and take
    // its region code from its first six characters.
    if (decodeIdNumber(text, &info)) {
        HRM_FUZZ_CHECK(text.size() == 15 || text.size() == 18);
        HRM_FUZZ_CHECK(info.birthDate.isValid());
        HRM_FUZZ_CHECK(info.regionCode == text.left(6));
    }
    const IdNumberFill fill = checkIdNumber(text, *regions);
    // Any fill that reports ok must have a valid birth date.
    HRM_FUZZ_CHECK(!fill.ok || fill.birthDate.isValid());
    return 0;
}
