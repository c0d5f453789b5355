// Native side of VektuEngine.Projector: every member resolves the projector (the shared
// null-object error when it is gone) and reads or stores its field unchecked; the projector uses
// the values at its next render. The material is stored by its twin's instance ID without being
// resolved, so a destroyed material reads back as null.
#include "Runtime/Camera/Projector.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Shaders/Material.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets managed scripts read and change a projector, each call going from the script's twin object
// to the native projector and then to one accessor. The plain values share a macro that writes
// getter, setter and registrars together. The material is handled apart because it crosses as an
// object: it is stored as an instance ID and turned back into an object when read. The registrars
// are gathered in one table, which is handed to the binding unit at the end.
Projector& Self(MonoObject* self)
{
    return Reference<Projector>(self).GetReference();
}

// The getter and setter arguments are expressions pasted into the bodies, so they must refer to
// the locals projector and value. Since the getter's projector is const, only const accessors can
// be used there. The registrars defined at the end of each use still need their own entries in
// kRegistrars.
#define VEKTU_DEFINE_PROJECTOR_PROPERTY(property, Type, getter, setter)                            \
    Type Projector_Get_Custom_Prop_##property(MonoObject* self)                                    \
    {                                                                                              \
        const Projector& projector = Self(self);                                                   \
        return getter;                                                                             \
    }                                                                                              \
    void Projector_Set_Custom_Prop_##property(MonoObject* self, Type value)                        \
    {                                                                                              \
        Projector& projector = Self(self);                                                         \
        setter;                                                                                    \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Projector, get_##property, Projector_Get_Custom_Prop_##property)        \
    VEKTU_ENGINE_REGISTRAR(Projector, set_##property, Projector_Set_Custom_Prop_##property)

// Each value is set on its own, so nothing here compares the near plane with the far one. For
// orthographic, any nonzero MonoBoolean counts as true, so 2 is stored as true. The layer mask is
// cast between int and uint32_t with its bits kept: -1 becomes 0xFFFFFFFF, which ignores all 32
// layers, and reads back as -1.
VEKTU_DEFINE_PROJECTOR_PROPERTY(nearClipPlane, float, projector.GetNearClipPlane(),
                                projector.SetNearClipPlane(value))
VEKTU_DEFINE_PROJECTOR_PROPERTY(farClipPlane, float, projector.GetFarClipPlane(),
                                projector.SetFarClipPlane(value))
VEKTU_DEFINE_PROJECTOR_PROPERTY(fieldOfView, float, projector.GetFieldOfView(),
                                projector.SetFieldOfView(value))
VEKTU_DEFINE_PROJECTOR_PROPERTY(aspectRatio, float, projector.GetAspectRatio(),
                                projector.SetAspectRatio(value))
VEKTU_DEFINE_PROJECTOR_PROPERTY(orthographic, MonoBoolean, projector.GetOrthographic(),
                                projector.SetOrthographic(value != 0))
VEKTU_DEFINE_PROJECTOR_PROPERTY(orthographicSize, float, projector.GetOrthographicSize(),
                                projector.SetOrthographicSize(value))
VEKTU_DEFINE_PROJECTOR_PROPERTY(ignoreLayers, int, static_cast<int>(projector.GetIgnoreLayers()),
                                projector.SetIgnoreLayers(static_cast<uint32_t>(value)))

MonoObject* Projector_Get_Custom_Prop_material(MonoObject* self)
{
    // Taking the result as a plain pointer means the stored ID has been resolved by this point, on
    // every read, so the answer reflects whether the material exists now and not when it was set.
    Vektu::Material* material = Self(self).GetMaterial();
    return ObjectToScriptingObjectImpl(material);
}

void Projector_Set_Custom_Prop_material(MonoObject* self, MonoObject* value)
{
    // The projector is resolved in its own statement, so a missing projector raises its error
    // before the material argument is touched.
    Projector& projector = Self(self);
    // The instance ID is asked for only when there is a twin; a null value stores ID 0, which
    // stands for no material. Using the ID instead of a resolved pointer means that assigning a
    // material does not require its native object to be present.
    projector.SetMaterial(
        PPtr<Vektu::Material>(value != nullptr ? GetScriptingObjectInstanceID(value) : 0));
}

// Only the material pair is registered here, as the macro has already defined the registrars of
// the other properties.
VEKTU_ENGINE_REGISTRAR(Projector, get_material, Projector_Get_Custom_Prop_material)
VEKTU_ENGINE_REGISTRAR(Projector, set_material, Projector_Set_Custom_Prop_material)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Projector_get_nearClipPlane,
    Register_VektuEngine_Projector_set_nearClipPlane,
    Register_VektuEngine_Projector_get_farClipPlane,
    Register_VektuEngine_Projector_set_farClipPlane,
    Register_VektuEngine_Projector_get_fieldOfView,
    Register_VektuEngine_Projector_set_fieldOfView,
    Register_VektuEngine_Projector_get_aspectRatio,
    Register_VektuEngine_Projector_set_aspectRatio,
    Register_VektuEngine_Projector_get_orthographic,
    Register_VektuEngine_Projector_set_orthographic,
    Register_VektuEngine_Projector_get_orthographicSize,
    Register_VektuEngine_Projector_set_orthographicSize,
    Register_VektuEngine_Projector_get_ignoreLayers,
    Register_VektuEngine_Projector_set_ignoreLayers,
    Register_VektuEngine_Projector_get_material,
    Register_VektuEngine_Projector_set_material,
};
// Seven macro properties give 14 entries and the material gives 2. Adding a property through the
// macro means two more entries and a count of 18.
static_assert(std::size(kRegistrars) == 16, "every internal call of the projector");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
