#pragma once

#include "Runtime/GfxDevice/GfxDeviceObjects.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <cstddef>

// VektuEngine.RenderBuffer as scripts hold it: the twin of the render texture that owns the
// surface (null for the screen) and the surface's device handle. Scripts only pass it back.
struct ScriptingRenderBuffer
{
    MonoObject* renderTexture;
    RenderSurfaceHandle buffer;
};
static_assert(sizeof(ScriptingRenderBuffer) == 16 && offsetof(ScriptingRenderBuffer, buffer) == 8,
              "the layout of VektuEngine.RenderBuffer");
