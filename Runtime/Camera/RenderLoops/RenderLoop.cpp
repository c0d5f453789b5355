#include "Runtime/Camera/RenderLoops/RenderLoop.h"

namespace
{
bool gInsideRenderLoop = false;
} // namespace

void StartRenderLoop()
{
    gInsideRenderLoop = true;
}

void EndRenderLoop()
{
    gInsideRenderLoop = false;
}

bool IsInsideRenderLoop()
{
    return gInsideRenderLoop;
}
