#pragma once

// The global game manager that owns game time: the frame clock, the fixed step, the time scale
// and the frame counters. What the script API reads of it is declared here.
class TimeManager
{
public:
    // Seconds between the previous frame and the current one, of the clock that is current.
    float GetDeltaTime() const;
};

TimeManager& GetTimeManager();
