#pragma once

#include "Platform/Shell/RunLoop.h"

#include <cstdint>
#include <functional>

namespace shell
{
// The frame pump of a display: calls its target on the loop's thread at the display's refresh,
// every `frameInterval` refreshes. Refreshes lie on a fixed 60 Hz grid that starts when the link
// is added to a run loop; refreshes missed because a frame overran are dropped, never caught up
// in a burst. While paused it does not fire and its schedule keeps its grid.
class DisplayLink : public RunLoopSource
{
public:
    static constexpr double kRefreshRate = 60.0;

    explicit DisplayLink(std::function<void()> target);
    ~DisplayLink() override;
    DisplayLink(const DisplayLink&) = delete;
    DisplayLink& operator=(const DisplayLink&) = delete;

    // Values below 1 count as 1.
    void SetFrameInterval(int frameInterval);
    int GetFrameInterval() const { return m_FrameInterval; }
    void SetPaused(bool paused) { m_Paused = paused; }
    bool IsPaused() const { return m_Paused; }

    void AddToRunLoop(RunLoop& loop);
    // Removes the link from its loop; it never fires again.
    void Invalidate();
    bool IsValid() const { return m_Loop != nullptr; }

    // The refresh time of the current or last call.
    double GetTimestamp() const { return m_Timestamp; }
    // The time between two calls at the current interval.
    double GetDuration() const { return m_FrameInterval / kRefreshRate; }

    double GetNextFireTime() const override;
    bool Perform(double now) override;

private:
    double RefreshTime(int64_t refresh) const;
    // The last refresh at or before `time`, on the grid of calls that starts at `first`.
    int64_t LastCallRefreshAtOrBefore(int64_t first, double time) const;

    std::function<void()> m_Target;
    RunLoop* m_Loop = nullptr;
    double m_Origin = 0.0;
    int64_t m_NextRefresh = 0;
    int m_FrameInterval = 1;
    bool m_Paused = false;
    double m_Timestamp = 0.0;
};
} // namespace shell
