#pragma once

#include "Runtime/Misc/TargetFrameRateForShell.h"

// The frame pump's timing rules: the display link's frame interval for a target frame rate, and
// the render thread's sleep between frames. Both pace to TargetFrameRateForShell.
// Refreshes of the 60 Hz display per frame: the integer part of 60 / the shell's frame rate.
int DisplayLinkFrameInterval(int targetFrameRate);
// The render thread's frame length in seconds.
double RenderThreadFrameDuration(int targetFrameRate);
// How long the render thread sleeps after a frame that took `elapsed` of `frame` seconds: the
// rest of the frame; a millisecond when the frame overran by more than one; nothing otherwise.
double RenderThreadSleepTime(double frame, double elapsed);
