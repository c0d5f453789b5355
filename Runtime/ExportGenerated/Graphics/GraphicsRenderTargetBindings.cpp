// Native side of VektuEngine.Graphics' render buffers: the render target assembled from a
// script's colour and depth buffers, and the buffers that are active. A script's buffer is never
// trusted as it is: its handle reaches the device only while it is the live surface of its own
// render texture, so that a buffer kept past its texture's Release or destruction, or made up,
// is refused instead of being drawn into.
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScriptingRenderBuffer.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <cstddef>
#include <string>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
const int kMaxColorBuffers = 4;

RenderSurfaceHandle LiveSurface(const RenderTexture& texture, bool depth)
{
    return depth ? texture.GetDepthSurfaceHandle() : texture.GetColorSurfaceHandle();
}

// The render texture whose live colour (depth) surface the handle is; the active texture is
// asked first, as it owns the surface in all but a mixed target.
RenderTexture* FindOwnerOfSurface(RenderSurfaceHandle handle, bool depth)
{
    RenderTexture* active = RenderTexture::GetActive();
    if (active != nullptr && LiveSurface(*active, depth) == handle)
        return active;
    std::vector<Object*> textures;
    Object::FindObjectsOfType(ClassID(RenderTexture), &textures, false);
    for (Object* object : textures)
    {
        RenderTexture* texture = static_cast<RenderTexture*>(object);
        if (LiveSurface(*texture, depth) == handle)
            return texture;
    }
    return active;
}

// The render texture of a buffer (null for the screen) and its surface, once the surface is known
// to be live.
struct ResolvedBuffer
{
    RenderTexture* texture;
    RenderSurfaceHandle surface;
};

// False for a surface that is not the live colour (depth) surface of the buffer's own render
// texture. A null surface is the device's screen, and safe.
bool ResolveBuffer(const ScriptingRenderBuffer& buffer, bool depth, ResolvedBuffer* resolved)
{
    resolved->texture = Reference<RenderTexture>(buffer.renderTexture).GetPtr();
    resolved->surface = buffer.buffer;
    if (!buffer.buffer.IsValid())
        return true;
    return resolved->texture != nullptr && LiveSurface(*resolved->texture, depth) == buffer.buffer;
}

// Every colour buffer and the depth buffer are checked before anything changes; the screen
// cannot be mixed with a render texture, the first colour buffer decides between the two and
// its texture gives the viewport. This device's render targets have one colour attachment, so
// the first colour buffer is the only one drawn into.
void SetRenderBuffers(const ScriptingRenderBuffer* colors, int count,
                      const ScriptingRenderBuffer& depth, bool fromArray)
{
    ResolvedBuffer resolvedColors[kMaxColorBuffers];
    for (int i = 0; i < count; ++i)
        if (!ResolveBuffer(colors[i], false, &resolvedColors[i]))
        {
            const std::string which =
                fromArray ? Format("color buffer %d", i) : std::string("the color buffer");
            ErrorString(Format("SetRenderTarget: %s is no live color buffer of a render texture "
                               "(released or destroyed since it was taken, or a depth buffer)",
                               which.c_str()));
            return;
        }
    ResolvedBuffer resolvedDepth;
    if (!ResolveBuffer(depth, true, &resolvedDepth))
    {
        ErrorString("SetRenderTarget: the depth buffer is no live depth buffer of a render texture "
                    "(released or destroyed since it was taken, or a color buffer)");
        return;
    }
    RenderTexture* first = resolvedColors[0].texture;
    if (first != nullptr && resolvedDepth.texture == nullptr)
    {
        ErrorString(
            "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're "
            "trying to set depth buffer from the screen.");
        return;
    }
    if (first == nullptr && resolvedDepth.texture != nullptr)
    {
        ErrorString(
            "SetRenderTarget can only mix color & depth buffers from RenderTextures. You're "
            "trying to set color buffer from the screen.");
        return;
    }
    if (first == nullptr)
    {
        RenderTexture::SetActive(nullptr);
        return;
    }
    RenderSurfaceHandle color = resolvedColors[0].surface;
    RenderTexture::SetActive(1, &color, resolvedDepth.surface, first, first->GetDataWidth(),
                             first->GetDataHeight(), kCubeFaceUnknown, 0);
}

void Graphics_CUSTOM_Internal_SetRTBuffer(const ScriptingRenderBuffer* color,
                                          const ScriptingRenderBuffer* depth)
{
    SetRenderBuffers(color, 1, *depth, false);
}

void Graphics_CUSTOM_Internal_SetRTBuffers(MonoArray* colors, const ScriptingRenderBuffer* depth)
{
    const size_t count = mono_array_length_safe(colors);
    if (count < 1 || count > kMaxColorBuffers)
    {
        ErrorString("Invalid color buffer count for SetRenderTarget");
        return;
    }
    SetRenderBuffers(ScriptingArrayElements<const ScriptingRenderBuffer>(colors),
                     static_cast<int>(count), *depth, true);
}

// The device's active surface with the twin of the render texture that owns it, so that the
// buffer passes back as it is; the screen's buffer has neither.
void GetActiveBuffer(bool depth, ScriptingRenderBuffer* buffer)
{
    buffer->renderTexture = nullptr;
    buffer->buffer = RenderSurfaceHandle();
    if (RenderTexture::GetActive() == nullptr)
        return;
    const GfxDevice& device = GetGfxDevice();
    buffer->buffer =
        depth ? device.GetActiveRenderDepthSurface() : device.GetActiveRenderColorSurface(0);
    buffer->renderTexture = ObjectToScriptingObjectImpl(FindOwnerOfSurface(buffer->buffer, depth));
}

void Graphics_CUSTOM_GetActiveColorBuffer(ScriptingRenderBuffer* buffer)
{
    GetActiveBuffer(false, buffer);
}

void Graphics_CUSTOM_GetActiveDepthBuffer(ScriptingRenderBuffer* buffer)
{
    GetActiveBuffer(true, buffer);
}

#define VEKTU_RENDER_TARGET_REGISTRAR(member)                                                      \
    VEKTU_ENGINE_REGISTRAR(Graphics, member, Graphics_CUSTOM_##member)

VEKTU_RENDER_TARGET_REGISTRAR(Internal_SetRTBuffer)
VEKTU_RENDER_TARGET_REGISTRAR(Internal_SetRTBuffers)
VEKTU_RENDER_TARGET_REGISTRAR(GetActiveColorBuffer)
VEKTU_RENDER_TARGET_REGISTRAR(GetActiveDepthBuffer)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Graphics_Internal_SetRTBuffer,
    Register_VektuEngine_Graphics_Internal_SetRTBuffers,
    Register_VektuEngine_Graphics_GetActiveColorBuffer,
    Register_VektuEngine_Graphics_GetActiveDepthBuffer,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
