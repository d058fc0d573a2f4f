#include "Command.h"

#include "core/archive/IdNumber.h"
#include "core/archive/RegionCodes.h"

namespace hrmctl {

namespace {
// One line per number: "fail", or "ok", kind (0: 15 digits, 1: 18 characters), birth date,
// sex (1 male, 2 female), region code and region name, separated by tabs. Like the employee
// editor, it refuses to work without the region file.
int runIdNumber(QStringList args, Io& io)
{
    if (args.isEmpty())
        return fail(io, QStringLiteral("usage: hrmctl idnumber TEXT..."), Usage);
    const auto regions = hrm::RegionCodes::load();
    if (!regions->isLoaded())
        return fail(io, regions->errorString());
    if (regions->status() == hrm::RegionCodes::Status::OutOfOrder)
        io.err << "hrmctl: " << regions->errorString() << Qt::endl;
    for (const QString& text : std::as_const(args)) {
        hrm::TIDNumInfo info;
        if (!hrm::decodeIdNumber(text, &info)) {
            io.out << "fail\n";
            continue;
        }
        io.out << "ok\t" << info.kind << '\t'
               << info.birthDate.toString(QStringLiteral("yyyy-MM-dd")) << '\t' << info.sex << '\t'
               << info.regionCode << '\t' << regions->regionName(info.regionCode) << '\n';
    }
    io.out.flush();
    return Ok;
}

const bool registered = registerCommand(
    {"idnumber",
     "idnumber TEXT...   decode resident ID numbers: fail, or ok KIND(0: 15 digits, 1: 18) "
     "BIRTH SEX(1 male, 2 female) REGION-CODE REGION-NAME, tab-separated",
     runIdNumber});
} // namespace

} // namespace hrmctl
