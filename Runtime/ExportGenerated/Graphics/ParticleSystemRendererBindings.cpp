// Native side of VektuEngine.ParticleSystemRenderer: plain stores of its mode and scales, which
// the next draw reads as they are, and its mesh, cached again when set.
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets scripts read and change how a particle system is drawn, by resolving the managed object to
// its native renderer and calling one accessor on it. A macro generates the numeric properties as
// getter and setter pairs; the mesh has its own pair because it must be converted between a
// managed object and a native reference. The registrars of both kinds meet in the table at the
// end, which is what the binding unit is given.
ParticleSystemRenderer& Self(MonoObject* self)
{
    return Reference<ParticleSystemRenderer>(self).GetReference();
}

// One Type serves both directions without a cast, so it must convert implicitly to and from what
// the accessors use. A setter taking an enum, for instance, would not compile with an int Type.
#define VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(property, Type, getter, setter)                    \
    Type ParticleSystemRenderer_Get_Custom_Prop_##property(MonoObject* self)                       \
    {                                                                                              \
        return Self(self).getter();                                                                \
    }                                                                                              \
    void ParticleSystemRenderer_Set_Custom_Prop_##property(MonoObject* self, Type value)           \
    {                                                                                              \
        Self(self).setter(value);                                                                  \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleSystemRenderer, get_##property,                                 \
                           ParticleSystemRenderer_Get_Custom_Prop_##property)                      \
    VEKTU_ENGINE_REGISTRAR(ParticleSystemRenderer, set_##property,                                 \
                           ParticleSystemRenderer_Set_Custom_Prop_##property)

// The mode crosses as a plain int and is not checked against the known modes here. The five uses
// of the macro yield ten registrars.
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(renderMode, int, GetRenderMode, SetRenderMode)
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(lengthScale, float, GetLengthScale, SetLengthScale)
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(velocityScale, float, GetVelocityScale, SetVelocityScale)
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(cameraVelocityScale, float, GetCameraVelocityScale,
                                        SetCameraVelocityScale)
VEKTU_DEFINE_PARTICLE_RENDERER_PROPERTY(maxParticleSize, float, GetMaxParticleSize,
                                        SetMaxParticleSize)

MonoObject* ParticleSystemRenderer_Get_Custom_Prop_mesh(MonoObject* self)
{
    // The cast gives the conversion to a managed object a plain Mesh pointer, whatever form
    // GetMesh returns its mesh in.
    return ObjectToScriptingObjectImpl(static_cast<Mesh*>(Self(self).GetMesh()));
}

// The mesh is taken by its instance ID, without loading it; the cache resolves it.
void ParticleSystemRenderer_Set_Custom_Prop_mesh(MonoObject* self, MonoObject* mesh)
{
    // The renderer is resolved before the mesh argument is looked at, so nothing is done with the
    // mesh until there is a renderer to receive it.
    ParticleSystemRenderer& renderer = Self(self);
    // A null mesh becomes instance ID 0, the reference to no object, so assigning null from a
    // script clears the mesh. The null test has to come first, as the ID is otherwise read from
    // the managed object.
    renderer.SetMesh(PPtr<Mesh>(mesh != nullptr ? GetScriptingObjectInstanceID(mesh) : 0));
}

// Registered under the same get_ and set_ pattern as the generated properties, although the
// functions are written by hand.
VEKTU_ENGINE_REGISTRAR(ParticleSystemRenderer, get_mesh,
                       ParticleSystemRenderer_Get_Custom_Prop_mesh)
VEKTU_ENGINE_REGISTRAR(ParticleSystemRenderer, set_mesh,
                       ParticleSystemRenderer_Set_Custom_Prop_mesh)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_ParticleSystemRenderer_get_renderMode,
    Register_VektuEngine_ParticleSystemRenderer_set_renderMode,
    Register_VektuEngine_ParticleSystemRenderer_get_lengthScale,
    Register_VektuEngine_ParticleSystemRenderer_set_lengthScale,
    Register_VektuEngine_ParticleSystemRenderer_get_velocityScale,
    Register_VektuEngine_ParticleSystemRenderer_set_velocityScale,
    Register_VektuEngine_ParticleSystemRenderer_get_cameraVelocityScale,
    Register_VektuEngine_ParticleSystemRenderer_set_cameraVelocityScale,
    Register_VektuEngine_ParticleSystemRenderer_get_maxParticleSize,
    Register_VektuEngine_ParticleSystemRenderer_set_maxParticleSize,
    Register_VektuEngine_ParticleSystemRenderer_get_mesh,
    Register_VektuEngine_ParticleSystemRenderer_set_mesh,
};
// Five generated pairs and the mesh pair make 12. Adding a property pair means two more table
// entries and a count of 14.
static_assert(std::size(kRegistrars) == 12,
              "every internal call of VektuEngine.ParticleSystemRenderer");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Comes last because it refers to the finished table, by a name that must remain reachable outside
// the namespace.
VEKTU_BINDING_UNIT(kRegistrars);
