/*
 * Keeps one process-wide number, which is stored and returned without checks.
 */
#include "Runtime/GfxDevice/GfxDeviceQueuedFrames.h"

namespace
{
int s_MaxQueuedFrames = -1;
}

int GetGfxDeviceMaxQueuedFrames()
{
    return s_MaxQueuedFrames;
}

void SetGfxDeviceMaxQueuedFrames(int frames)
{
    s_MaxQueuedFrames = frames;
}
