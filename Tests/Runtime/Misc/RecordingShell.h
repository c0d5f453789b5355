#pragma once

#include "Runtime/Misc/PlayerLoop.h"

#include <string>
#include <vector>

// The app shell of this test program, in place of Classes/: its window is none, its surface
// 320 x 480 pixels, and it records what the engine asks of it. Together with the player loop's
// step observer it gives one timeline of a frame: the names of the steps and "Present" where
// the shell was asked to present.
struct RecordingShell
{
    std::vector<std::string> timeline;
    std::vector<int> framerateChanges;
    // The fixed-step count of each present record the shell received.
    std::vector<int> presentedFixedUpdateCounts;
    // The step that ran last.
    PlayerLoopStep currentStep = kPlayerLoopStepCount;
    // Called at each step after it is recorded.
    void (*onStep)(PlayerLoopStep step) = nullptr;
};

// The shell the callbacks record into, observing the player loop's steps; made for each test.
RecordingShell& GetRecordingShell();
void ResetRecordingShell();

// The recorded timeline from the first occurrence of `first` on.
std::vector<std::string> TimelineFrom(const std::string& first);
int CountInTimeline(const std::string& name);
