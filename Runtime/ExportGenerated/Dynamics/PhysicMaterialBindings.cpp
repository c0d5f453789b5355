// Native side of VektuEngine.PhysicMaterial: materials made by scripts and their friction and
// bounce values.
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// self is a raw MonoObject* here, unlike in the accessors below, because no native material stands
// behind it yet for a Reference to resolve. The link is made on the last line.
void PhysicMaterial_CUSTOM_Internal_CreateDynamicsMaterial(MonoObject* self, MonoString* name)
{
    // The cast holds because the class ID asked for is that of PhysicMaterial.
    PhysicMaterial* material = static_cast<PhysicMaterial*>(
        Object::Produce(ClassID(PhysicMaterial), 0, kMemBaseObject, kCreateOnMainThread));
    // The reset comes before SetName, so it cannot undo the name the script gave.
    SmartResetObject(*material);
    // A null name is replaced by a literal, so the string conversion never receives null. The
    // pointer from c_str() is good only until the end of this statement, so it must not be stored
    // for later use.
    material->SetName(name != nullptr ? ScriptingStringToCpp(name).c_str() : "");
    // Connecting comes last, so the script object is tied to a material that has already been
    // reset and named. The accessors below depend on this link to find the material from self.
    ConnectScriptingWrapperToObject(self, material);
}

// Type is used for the getter's result and the setter's parameter alike, so it must be one that
// crosses by value. Values are forwarded without a range check, so a negative friction, for
// example, reaches the native setter as given.
#define VEKTU_DEFINE_MATERIAL_PROPERTY(property, Type, Getter, Setter)                             \
    Type PhysicMaterial_Get_Custom_Prop_##property(Reference<PhysicMaterial> self)                 \
    {                                                                                              \
        return self.GetReference().Getter();                                                       \
    }                                                                                              \
    void PhysicMaterial_Set_Custom_Prop_##property(Reference<PhysicMaterial> self, Type value)     \
    {                                                                                              \
        self.GetReference().Setter(value);                                                         \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(PhysicMaterial, get_##property,                                         \
                           PhysicMaterial_Get_Custom_Prop_##property)                              \
    VEKTU_ENGINE_REGISTRAR(PhysicMaterial, set_##property,                                         \
                           PhysicMaterial_Set_Custom_Prop_##property)

// The friction and bounciness values are floats, while the two combine modes cross as plain int.
// Nothing here checks that such a number is a known mode.
VEKTU_DEFINE_MATERIAL_PROPERTY(dynamicFriction, float, GetDynamicFriction, SetDynamicFriction)
VEKTU_DEFINE_MATERIAL_PROPERTY(staticFriction, float, GetStaticFriction, SetStaticFriction)
VEKTU_DEFINE_MATERIAL_PROPERTY(bounciness, float, GetBounciness, SetBounciness)
VEKTU_DEFINE_MATERIAL_PROPERTY(dynamicFriction2, float, GetDynamicFriction2, SetDynamicFriction2)
VEKTU_DEFINE_MATERIAL_PROPERTY(staticFriction2, float, GetStaticFriction2, SetStaticFriction2)
VEKTU_DEFINE_MATERIAL_PROPERTY(frictionCombine, int, GetFrictionCombine, SetFrictionCombine)
VEKTU_DEFINE_MATERIAL_PROPERTY(bounceCombine, int, GetBounceCombine, SetBounceCombine)

void PhysicMaterial_CUSTOM_INTERNAL_get_frictionDirection2(Reference<PhysicMaterial> self,
                                                           Vector3f* value)
{
    *value = self.GetReference().GetFrictionDirection2();
}

// The direction is a struct passed by pointer, so it cannot use the by-value macro above and is
// registered with the INTERNAL_ prefix.
void PhysicMaterial_CUSTOM_INTERNAL_set_frictionDirection2(Reference<PhysicMaterial> self,
                                                           const Vector3f* value)
{
    // The vector goes on unchanged; it is not made unit here.
    self.GetReference().SetFrictionDirection2(*value);
}

// The macro has already declared the registrars of the by-value properties, which leaves the
// creation call and the direction pair.
VEKTU_ENGINE_REGISTRAR(PhysicMaterial, Internal_CreateDynamicsMaterial,
                       PhysicMaterial_CUSTOM_Internal_CreateDynamicsMaterial)
VEKTU_ENGINE_REGISTRAR(PhysicMaterial, INTERNAL_get_frictionDirection2,
                       PhysicMaterial_CUSTOM_INTERNAL_get_frictionDirection2)
VEKTU_ENGINE_REGISTRAR(PhysicMaterial, INTERNAL_set_frictionDirection2,
                       PhysicMaterial_CUSTOM_INTERNAL_set_frictionDirection2)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_PhysicMaterial_Internal_CreateDynamicsMaterial,
    Register_VektuEngine_PhysicMaterial_get_dynamicFriction,
    Register_VektuEngine_PhysicMaterial_set_dynamicFriction,
    Register_VektuEngine_PhysicMaterial_get_staticFriction,
    Register_VektuEngine_PhysicMaterial_set_staticFriction,
    Register_VektuEngine_PhysicMaterial_get_bounciness,
    Register_VektuEngine_PhysicMaterial_set_bounciness,
    Register_VektuEngine_PhysicMaterial_INTERNAL_get_frictionDirection2,
    Register_VektuEngine_PhysicMaterial_INTERNAL_set_frictionDirection2,
    Register_VektuEngine_PhysicMaterial_get_dynamicFriction2,
    Register_VektuEngine_PhysicMaterial_set_dynamicFriction2,
    Register_VektuEngine_PhysicMaterial_get_staticFriction2,
    Register_VektuEngine_PhysicMaterial_set_staticFriction2,
    Register_VektuEngine_PhysicMaterial_get_frictionCombine,
    Register_VektuEngine_PhysicMaterial_set_frictionCombine,
    Register_VektuEngine_PhysicMaterial_get_bounceCombine,
    Register_VektuEngine_PhysicMaterial_set_bounceCombine,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// The order of entries in the table need not follow the order of definitions above, but each call
// has to appear in it to be handed over.
VEKTU_BINDING_UNIT(kRegistrars);
