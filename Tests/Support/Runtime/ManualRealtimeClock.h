#pragma once

#include "Runtime/Input/TimeManager.h"

// Real time that moves only when a test or the frame limiter moves it, so time tests never sleep.
class ManualRealtimeClock : public RealtimeClock
{
public:
    explicit ManualRealtimeClock(double start = 0.0)
        : now(start)
    {
    }

    double GetTime() override { return now; }
    void Sleep(double seconds) override { now += seconds; }

    double now;
};
