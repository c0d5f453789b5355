#pragma once

// The frame rate the app shell paces its frames to for a target frame rate: 30 when no target is
// set (0 or less), never above 60. The display link at start-up and after every change of the
// target follow this one rule.
int TargetFrameRateForShell(int targetFrameRate);
