#pragma once

// The frame rate scripts ask for, and the rate the time manager's frame limiter holds the frames
// to. Main thread only.

// How the app shell hears of a new target rate (it re-times its frame pump). The shell registers
// it at start-up; the engine never links against the shell itself, so programs without a shell
// (tests, tools) only store the rate.
using FramerateChangeListener = void (*)(int fps);
void SetFramerateChangeListener(FramerateChangeListener listener);

// Stores the rate (0 or less: none, the default -1) and tells the app shell.
void SetTargetFrameRate(int fps);
int GetTargetFrameRate();
int GetTargetFrameRateFromScripting();
// The limiter's rate: the target, or with the current quality level's "vSyncCount" above 0 the
// screen's refresh rate (60 when unknown) divided by it; 1000 when that is 0 or less, never more.
int GetActualTargetFrameRate();
