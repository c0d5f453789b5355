#pragma once

// The frame rate scripts ask for, and the rate the time manager's frame limiter holds the frames
// to. Main thread only.

// Stores the rate (0 or less: none, the default -1) and tells the app shell, which re-times its
// frame pump.
void SetTargetFrameRate(int fps);
int GetTargetFrameRate();
int GetTargetFrameRateFromScripting();
// The limiter's rate: the target, or with the current quality level's "vSyncCount" above 0 the
// screen's refresh rate (60 when unknown) divided by it; 1000 when that is 0 or less, never more.
int GetActualTargetFrameRate();
