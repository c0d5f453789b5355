// Native side of VektuEngine.Graphics: drawing outside the renderer components. It owns nothing:
// it resolves the script's arguments to engine objects (null when they do not resolve), checks
// them and forwards to the GUI texture drawer, the image filters, the render texture activation
// and the vertex-light set-up. Argument records cross by pointer as their native twins.
#include "Runtime/Camera/GUITexture.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/ExportGenerated/Graphics/GraphicsArgumentRecords.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstddef>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
void Graphics_CUSTOM_DrawTexture(const MonoInternalDrawTextureArguments* arguments)
{
    // Texture and material go on as null when they do not resolve; nothing is refused here. The
    // record itself is read without a test, so it must not be null.
    DrawGUITexture(arguments->screenRect, Reference<Texture>(arguments->texture).GetPtr(),
                   arguments->sourceRect, arguments->leftBorder, arguments->rightBorder,
                   arguments->topBorder, arguments->bottomBorder, arguments->color,
                   Reference<Vektu::Material>(arguments->material).GetPtr());
}

// Source and destination are handed on even when null, and no error is logged here.
void Graphics_CUSTOM_Blit(MonoObject* source, MonoObject* destination)
{
    ImageFilters::Blit(Reference<Texture>(source).GetPtr(),
                       Reference<RenderTexture>(destination).GetPtr());
}

void Graphics_CUSTOM_Internal_BlitMaterial(MonoObject* source, MonoObject* destination,
                                           MonoObject* material, int pass,
                                           MonoBoolean setRenderTarget)
{
    // The material is resolved first, so that a missing one ends the call with a message before
    // the filter has touched any target. The other two may be null, as in the plain Blit.
    Vektu::Material* resolved = Reference<Vektu::Material>(material).GetPtr();
    if (resolved == nullptr)
    {
        ErrorString("Graphics.Blit: material is null");
        return;
    }
    // The pass number goes on unchecked, and the managed flag byte becomes a bool: any value but 0
    // counts as true.
    ImageFilters::Blit(Reference<Texture>(source).GetPtr(),
                       Reference<RenderTexture>(destination).GetPtr(), resolved, pass,
                       setRenderTarget != 0);
}

// The filter reads the first offset whatever the count, so no offsets is refused before it runs.
void Graphics_CUSTOM_Internal_BlitMultiTap(MonoObject* source, MonoObject* destination,
                                           MonoObject* material, MonoArray* offsets)
{
    // Tested before the material, so a call that lacks both logs only the message about offsets.
    const size_t count = mono_array_length_safe(offsets);
    if (count == 0)
    {
        ErrorString("Graphics.BlitMultiTap: at least one offset is needed");
        return;
    }
    Vektu::Material* resolved = Reference<Vektu::Material>(material).GetPtr();
    if (resolved == nullptr)
    {
        ErrorString("Graphics.BlitMultiTap: material is null");
        return;
    }
    // The managed elements are read as native Vector2f, so the two types must share one layout:
    // two floats, x then y.
    const Vector2f* taps = ScriptingArrayElements<const Vector2f>(offsets);
    ImageFilters::BlitMultiTap(Reference<Texture>(source).GetPtr(),
                               Reference<RenderTexture>(destination).GetPtr(), resolved,
                               static_cast<int>(count), taps);
}

void Graphics_CUSTOM_Internal_SetRT(MonoObject* texture)
{
    // Null, or a texture that is gone, becomes SetActive(nullptr), the same call that selects the
    // screen when a script sets the screen's buffers.
    RenderTexture::SetActive(Reference<RenderTexture>(texture).GetPtr());
}

void Graphics_CUSTOM_SetupVertexLights(MonoArray* lights)
{
    const size_t count = mono_array_length_safe(lights);
    // Sized up front, so each light keeps its index. An array of a light, a destroyed light and
    // another light gives three entries with null in the middle; SetupVertexLights has to cope
    // with such gaps.
    std::vector<Light*> resolved(count);
    for (size_t i = 0; i < count; ++i)
        resolved[i] = Reference<Light>(mono_array_get(lights, MonoObject*, i)).GetPtr();
    // Also called with an empty vector when the array has no elements.
    SetupVertexLights(resolved);
}

// Pastes one name into both the managed member and the native function, so a function must be
// called Graphics_CUSTOM_ plus the exact managed name to be bound this way.
#define VEKTU_GRAPHICS_REGISTRAR(member)                                                           \
    VEKTU_ENGINE_REGISTRAR(Graphics, member, Graphics_CUSTOM_##member)

// Expands to the registrar Register_VektuEngine_Graphics_DrawTexture, bound to
// Graphics_CUSTOM_DrawTexture.
VEKTU_GRAPHICS_REGISTRAR(DrawTexture)
VEKTU_GRAPHICS_REGISTRAR(Blit)
VEKTU_GRAPHICS_REGISTRAR(Internal_BlitMaterial)
VEKTU_GRAPHICS_REGISTRAR(Internal_BlitMultiTap)
VEKTU_GRAPHICS_REGISTRAR(Internal_SetRT)
VEKTU_GRAPHICS_REGISTRAR(SetupVertexLights)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Graphics_DrawTexture,
    Register_VektuEngine_Graphics_Blit,
    Register_VektuEngine_Graphics_Internal_BlitMaterial,
    Register_VektuEngine_Graphics_Internal_BlitMultiTap,
    Register_VektuEngine_Graphics_Internal_SetRT,
    Register_VektuEngine_Graphics_SetupVertexLights,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// A new call needs its function, its registrar line and its entry in the table passed here.
VEKTU_BINDING_UNIT(kRegistrars);
