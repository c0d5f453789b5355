#pragma once

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Scripting/Scripting.h"

// The probes' render texture for a script: of that size, not created, so with no device surface
// yet.
inline MonoObject* MakeUncreatedRenderTexture(int width, int height)
{
    RenderTexture* texture = CreateObjectFromCode<RenderTexture>();
    texture->SetWidth(width);
    texture->SetHeight(height);
    return ObjectToScriptingObjectImpl(texture);
}
