/*
 * Calls a target on a 60 Hz grid counted in whole refreshes from the moment the link joins a loop.
 * GetNextFireTime turns the next refresh number into a time, and Perform runs the target and picks
 * the following refresh. Computing times from the origin avoids accumulating rounding error.
 */
#include "Platform/Shell/DisplayLink.h"

#include <cmath>

namespace shell
{
DisplayLink::DisplayLink(std::function<void()> target)
    : m_Target(std::move(target))
{
}

DisplayLink::~DisplayLink()
{
    Invalidate();
}

void DisplayLink::SetFrameInterval(int frameInterval)
{
    m_FrameInterval = frameInterval < 1 ? 1 : frameInterval;
}

void DisplayLink::AddToRunLoop(RunLoop& loop)
{
    Invalidate();
    m_Loop = &loop;
    m_Origin = loop.GetClock().Now();
    m_NextRefresh = m_FrameInterval;
    loop.AddSource(this);
}

void DisplayLink::Invalidate()
{
    if (m_Loop == nullptr)
        return;
    m_Loop->RemoveSource(this);
    m_Loop = nullptr;
}

double DisplayLink::GetNextFireTime() const
{
    if (m_Loop == nullptr || m_Paused)
        return kDistantFuture;
    return RefreshTime(m_NextRefresh);
}

bool DisplayLink::Perform(double now)
{
    if (m_Loop == nullptr || m_Paused || RefreshTime(m_NextRefresh) > now)
        return false;
    const int64_t refresh = LastCallRefreshAtOrBefore(m_NextRefresh, now);
    m_Timestamp = RefreshTime(refresh);
    m_Target();
    // The target may have called Invalidate, which leaves no loop to take the time from.
    if (m_Loop == nullptr)
        return true;
    // The next call comes at the first refresh of the grid after the frame, so an overrun drops
    // frames instead of firing at once.
    m_NextRefresh = LastCallRefreshAtOrBefore(refresh, m_Loop->GetClock().Now()) + m_FrameInterval;
    return true;
}

double DisplayLink::RefreshTime(int64_t refresh) const
{
    return m_Origin + static_cast<double>(refresh) / kRefreshRate;
}

int64_t DisplayLink::LastCallRefreshAtOrBefore(int64_t first, double time) const
{
    // The small addition keeps a time lying exactly on a refresh from being floored to the one
    // before.
    const double refreshes = std::floor((time - m_Origin) * kRefreshRate + 1e-9);
    const int64_t elapsed = static_cast<int64_t>(refreshes) - first;
    if (elapsed <= 0)
        return first;
    // With first 2, interval 2 and refresh 7 reached, elapsed is 5 and the result 6, so Perform
    // schedules 8.
    return first + (elapsed / m_FrameInterval) * m_FrameInterval;
}
} // namespace shell
