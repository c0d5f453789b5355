/*
 * Plays the part of the app shell and logs what the engine does, so that a test can check the
 * order of a frame. The step observer and the callbacks write into the same global record, which
 * puts steps and presents in one sequence. ResetRecordingShell has to run before the frame, since
 * it installs the observer.
 */
#include "Tests/Runtime/Misc/RecordingShell.h"

#include "PlatformDependent/zIzedoRadiru/LibEntryPoint.h"

#include <algorithm>

namespace
{
RecordingShell gShell;

void RecordStep(PlayerLoopStep step)
{
    gShell.timeline.push_back(GetPlayerLoopStepName(step));
    gShell.currentStep = step;
    if (gShell.onStep != nullptr)
        gShell.onStep(step);
}
} // namespace

RecordingShell& GetRecordingShell()
{
    return gShell;
}

void ResetRecordingShell()
{
    // References from GetRecordingShell stay valid, but onStep is cleared, so a test sets it after
    // the reset.
    gShell = RecordingShell();
    SetPlayerLoopStepObserver(RecordStep);
}

std::vector<std::string> TimelineFrom(const std::string& first)
{
    // A name that never occurred gives an empty list.
    const auto start = std::find(gShell.timeline.begin(), gShell.timeline.end(), first);
    return std::vector<std::string>(start, gShell.timeline.end());
}

int CountInTimeline(const std::string& name)
{
    return static_cast<int>(std::count(gShell.timeline.begin(), gShell.timeline.end(), name));
}

bool OpenEAGL_VektuCallback(shell::Window** window, int* width, int* height, int* api)
{
    *window = nullptr;
    *width = 320;
    *height = 480;
    *api = 1;
    return true;
}

void PresentContext_VektuCallback(const VektuFrameStats* stats)
{
    gShell.timeline.push_back("Present");
    gShell.presentedFixedUpdateCounts.push_back(stats->fixedUpdateCount);
}

void NotifyFramerateChange(int fps)
{
    gShell.framerateChanges.push_back(fps);
}

shell::GLView* VektuGetGLView()
{
    return nullptr;
}

VektuViewController* VektuGetGLViewController()
{
    return nullptr;
}

void VektuSetAllowOrientationDetection(bool) {}

bool VektuResolveMSAA(unsigned int, unsigned int, unsigned int, unsigned int, unsigned int)
{
    return false;
}
