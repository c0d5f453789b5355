#pragma once

// The frame pump's timing rules: the target frame rate the shell runs at, the display link's
// frame interval for it, and the render thread's sleep between frames.

// The frame rate the shell paces to: 30 when no target is set (0 or less), never above 60. The
// display link at start-up and after every change of the target follow this one rule.
int TargetFrameRateForShell(int targetFrameRate);
// Refreshes of the 60 Hz display per frame: the integer part of 60 / the shell's frame rate.
int DisplayLinkFrameInterval(int targetFrameRate);
// The render thread's frame length in seconds.
double RenderThreadFrameDuration(int targetFrameRate);
// How long the render thread sleeps after a frame that took `elapsed` of `frame` seconds: the
// rest of the frame; a millisecond when the frame overran by more than one; nothing otherwise.
double RenderThreadSleepTime(double frame, double elapsed);
