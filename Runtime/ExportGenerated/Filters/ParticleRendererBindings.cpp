// Native side of VektuEngine.ParticleRenderer: the legacy renderer's mode, scales and texture
// sheet. A non-finite float from a script leaves its field unchanged; the sheet's frames check
// their array before the renderer is resolved.
#include "Runtime/Filters/Particles/ParticleRenderer.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cmath>
#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Generates a getter, a setter and their registrars for an int or a float. The cast to float lets
// one finite test serve both types: an int is finite after the cast, so it is always stored, while
// NaN and infinity are dropped. Only the test uses the cast value; the setter receives the
// original, so a large int loses no digits. Negative values aren't clamped. The accessor names are
// separate arguments because particleRenderMode maps to GetRenderMode and SetRenderMode.
#define VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(property, Property, Type, getter, setter)          \
    Type ParticleRenderer_Get_Custom_Prop##Property(Reference<ParticleRenderer> self)              \
    {                                                                                              \
        return self.GetReference().getter();                                                       \
    }                                                                                              \
    void ParticleRenderer_Set_Custom_Prop##Property(Reference<ParticleRenderer> self, Type value)  \
    {                                                                                              \
        ParticleRenderer& renderer = self.GetReference();                                          \
        if (std::isfinite(static_cast<float>(value)))                                              \
            renderer.setter(value);                                                                \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleRenderer, get_##property,                                       \
                           ParticleRenderer_Get_Custom_Prop##Property)                             \
    VEKTU_ENGINE_REGISTRAR(ParticleRenderer, set_##property,                                       \
                           ParticleRenderer_Set_Custom_Prop##Property)

// Stored unchanged: a mode outside the six draws as a billboard.
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(particleRenderMode, ParticleRenderMode, int, GetRenderMode,
                                        SetRenderMode)
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(lengthScale, LengthScale, float, GetLengthScale,
                                        SetLengthScale)
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(velocityScale, VelocityScale, float, GetVelocityScale,
                                        SetVelocityScale)
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(cameraVelocityScale, CameraVelocityScale, float,
                                        GetCameraVelocityScale, SetCameraVelocityScale)
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(maxParticleSize, MaxParticleSize, float, GetMaxParticleSize,
                                        SetMaxParticleSize)

int GetXTile(const ParticleRenderer& renderer)
{
    // Both tile counts and the cycles are read from one UV animation record, but they are written
    // through three separate setters.
    return renderer.GetUVAnimation().xTile;
}

int GetYTile(const ParticleRenderer& renderer)
{
    return renderer.GetUVAnimation().yTile;
}

// Serves the property getter and also the setter, which compares the new value with the stored
// one.
float GetCycles(const ParticleRenderer& renderer)
{
    return renderer.GetUVAnimation().cycles;
}

int ParticleRenderer_Get_Custom_PropUvAnimationXTile(Reference<ParticleRenderer> self)
{
    return GetXTile(self.GetReference());
}

void ParticleRenderer_Set_Custom_PropUvAnimationXTile(Reference<ParticleRenderer> self, int tiles)
{
    // No range test is made at this level, so zero and negative counts reach SetUVAnimationXTile
    // as the script gave them. The Y count below is passed on in the same way.
    self.GetReference().SetUVAnimationXTile(tiles);
}

int ParticleRenderer_Get_Custom_PropUvAnimationYTile(Reference<ParticleRenderer> self)
{
    return GetYTile(self.GetReference());
}

void ParticleRenderer_Set_Custom_PropUvAnimationYTile(Reference<ParticleRenderer> self, int tiles)
{
    self.GetReference().SetUVAnimationYTile(tiles);
}

float ParticleRenderer_Get_Custom_PropUvAnimationCycles(Reference<ParticleRenderer> self)
{
    return GetCycles(self.GetReference());
}

void ParticleRenderer_Set_Custom_PropUvAnimationCycles(Reference<ParticleRenderer> self,
                                                       float cycles)
{
    ParticleRenderer& renderer = self.GetReference();
    // An unchanged value doesn't reach the setter: storing 1 when cycles is already 1 does
    // nothing. The finite test is still needed beside the comparison, because NaN differs from
    // every number and would pass the comparison alone. The tile setters make no such comparison
    // and pass every value on.
    if (std::isfinite(cycles) && cycles != GetCycles(renderer))
        renderer.SetUVAnimationCycles(cycles);
}

MonoArray* ParticleRenderer_Get_Custom_PropUvTiles(Reference<ParticleRenderer> self)
{
    // Bound by reference, so the frames aren't copied on the native side before the script array
    // is made from them.
    const UVFrameArray& frames = self.GetReference().GetUVFrames();
    // With no frames the call gets a null pointer and a size of 0, so it doesn't depend on what
    // data() returns for an empty container. The element class is the script's rectangle, which
    // has to match the native frame record.
    return CreateScriptingArray(frames.empty() ? nullptr : frames.data(), frames.size(),
                                GetMonoManager().GetCommonClasses().rect);
}

void ParticleRenderer_Set_Custom_PropUvTiles(Reference<ParticleRenderer> self, MonoArray* frames)
{
    // Comes before self is resolved, so when both the array and the renderer are bad, the script
    // hears about the array. The lines below use the array without another test and so count on
    // the raise leaving this function.
    if (frames == nullptr)
        RaiseNullException("(null)");
    const size_t length = mono_array_length_safe(frames);
    // Keeps a huge length from turning negative as an int. Lengths up to kMaxUVFrames pass
    // unchanged, and anything longer becomes kMaxUVFrames + 1, so SetUVFrames can still tell that
    // the limit was exceeded. Capping at the limit itself would make an oversized array look like
    // one that just fits.
    const int count = length > static_cast<size_t>(ParticleRenderer::kMaxUVFrames)
                          ? ParticleRenderer::kMaxUVFrames + 1
                          : static_cast<int>(length);
    // The renderer is resolved only here, after the array's checks. The frames are read straight
    // from the script array's memory as Rectf records.
    self.GetReference().SetUVFrames(ScriptingArrayElements<Rectf>(frames), count);
}

// The tile, cycle and frame calls are registered by hand because their accessors don't fit the
// macro above. The names keep the get_ and set_ form, which the pair macro below relies on to
// build the registrar symbols.
VEKTU_ENGINE_REGISTRAR(ParticleRenderer, get_uvAnimationXTile,
                       ParticleRenderer_Get_Custom_PropUvAnimationXTile)
VEKTU_ENGINE_REGISTRAR(ParticleRenderer, set_uvAnimationXTile,
                       ParticleRenderer_Set_Custom_PropUvAnimationXTile)
VEKTU_ENGINE_REGISTRAR(ParticleRenderer, get_uvAnimationYTile,
                       ParticleRenderer_Get_Custom_PropUvAnimationYTile)
VEKTU_ENGINE_REGISTRAR(ParticleRenderer, set_uvAnimationYTile,
                       ParticleRenderer_Set_Custom_PropUvAnimationYTile)
VEKTU_ENGINE_REGISTRAR(ParticleRenderer, get_uvAnimationCycles,
                       ParticleRenderer_Get_Custom_PropUvAnimationCycles)
VEKTU_ENGINE_REGISTRAR(ParticleRenderer, set_uvAnimationCycles,
                       ParticleRenderer_Set_Custom_PropUvAnimationCycles)
VEKTU_ENGINE_REGISTRAR(ParticleRenderer, get_uvTiles, ParticleRenderer_Get_Custom_PropUvTiles)
VEKTU_ENGINE_REGISTRAR(ParticleRenderer, set_uvTiles, ParticleRenderer_Set_Custom_PropUvTiles)

#define VEKTU_PARTICLE_RENDERER_PAIR(property)                                                     \
    Register_VektuEngine_ParticleRenderer_get_##property,                                          \
        Register_VektuEngine_ParticleRenderer_set_##property

const InternalCallRegistrar kRegistrars[] = {
    VEKTU_PARTICLE_RENDERER_PAIR(particleRenderMode),
    VEKTU_PARTICLE_RENDERER_PAIR(lengthScale),
    VEKTU_PARTICLE_RENDERER_PAIR(velocityScale),
    VEKTU_PARTICLE_RENDERER_PAIR(cameraVelocityScale),
    VEKTU_PARTICLE_RENDERER_PAIR(maxParticleSize),
    VEKTU_PARTICLE_RENDERER_PAIR(uvAnimationXTile),
    VEKTU_PARTICLE_RENDERER_PAIR(uvAnimationYTile),
    VEKTU_PARTICLE_RENDERER_PAIR(uvAnimationCycles),
    VEKTU_PARTICLE_RENDERER_PAIR(uvTiles),
};
// Nine pairs make 18 entries: five properties from the macro and four written by hand. A new
// property raises the number by two.
static_assert(std::size(kRegistrars) == 18, "every internal call of VektuEngine.ParticleRenderer");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Placed last because it takes the completed table.
VEKTU_BINDING_UNIT(kRegistrars);
