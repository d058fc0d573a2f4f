/*
 * A fixed moment guarded by a mutex overrides the real clock while it is valid; otherwise now()
 * returns the current local time.
 */
#include "core/platform/Clock.h"

#include <mutex>

namespace hrm {

namespace {
std::mutex g_mutex;
QDateTime g_fixed;
} // namespace

QDateTime Clock::now()
{
    std::lock_guard lock(g_mutex);
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& moment)
{
    std::lock_guard lock(g_mutex);
    g_fixed = moment;
}

QDateTime Clock::fixedMoment()
{
    std::lock_guard lock(g_mutex);
    return g_fixed;
}

} // namespace hrm
