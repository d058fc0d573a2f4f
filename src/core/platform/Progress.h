#pragma once

#include <QtGlobal>

#include <functional>

namespace hrm {

// How a long step (import, export, backup, month creation, summing) reports how far it has
// come: `done` of `total` units, `total` 0 when not known. The answer false asks the step to
// stop; a step that cannot stop part-way goes on and ignores it.
using Progress = std::function<bool(qint64 done, qint64 total)>;

} // namespace hrm
