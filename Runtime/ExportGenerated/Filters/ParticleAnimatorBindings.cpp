// Native side of VektuEngine.ParticleAnimator: the legacy animator's forces, axes, growth,
// damping, autodestruct and five colour keys. A non-finite float or vector from a script leaves
// its field unchanged; the colour keys check their array before the animator is resolved.
#include "Runtime/Filters/Particles/ParticleAnimator.h"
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
// Defines the getter, the setter and both registrars of one float property. The lower-case name
// builds the script's call names and the capitalised one the native accessors: sizeGrow with
// SizeGrow gives get_sizeGrow and GetSizeGrow. The setter resolves the animator before testing the
// value, so a missing animator raises its error even when the value is NaN.
#define VEKTU_DEFINE_ANIMATOR_FLOAT(property, Property)                                            \
    float ParticleAnimator_Get_Custom_Prop##Property(Reference<ParticleAnimator> self)             \
    {                                                                                              \
        return self.GetReference().Get##Property();                                                \
    }                                                                                              \
    void ParticleAnimator_Set_Custom_Prop##Property(Reference<ParticleAnimator> self, float value) \
    {                                                                                              \
        ParticleAnimator& animator = self.GetReference();                                          \
        if (std::isfinite(value))                                                                  \
            animator.Set##Property(value);                                                         \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleAnimator, get_##property,                                       \
                           ParticleAnimator_Get_Custom_Prop##Property)                             \
    VEKTU_ENGINE_REGISTRAR(ParticleAnimator, set_##property,                                       \
                           ParticleAnimator_Set_Custom_Prop##Property)

// The vector form passes its value by pointer and registers under INTERNAL_ names. The finite test
// covers the whole vector, so (1, NaN, 0) is dropped entirely and the two good components are not
// stored either. The pointer is dereferenced without a null test.
#define VEKTU_DEFINE_ANIMATOR_VECTOR(property, Property)                                           \
    void ParticleAnimator_CUSTOM_INTERNAL_get_##property(Reference<ParticleAnimator> self,         \
                                                         Vector3f* value)                          \
    {                                                                                              \
        *value = self.GetReference().Get##Property();                                              \
    }                                                                                              \
    void ParticleAnimator_CUSTOM_INTERNAL_set_##property(Reference<ParticleAnimator> self,         \
                                                         const Vector3f* value)                    \
    {                                                                                              \
        ParticleAnimator& animator = self.GetReference();                                          \
        if (IsFinite(*value))                                                                      \
            animator.Set##Property(*value);                                                        \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleAnimator, INTERNAL_get_##property,                              \
                           ParticleAnimator_CUSTOM_INTERNAL_get_##property)                        \
    VEKTU_ENGINE_REGISTRAR(ParticleAnimator, INTERNAL_set_##property,                              \
                           ParticleAnimator_CUSTOM_INTERNAL_set_##property)

// The boolean form has no value to refuse: any non-zero byte is stored as true, so its setter
// needs no test after resolving the animator.
#define VEKTU_DEFINE_ANIMATOR_BOOL(property, Property)                                             \
    MonoBoolean ParticleAnimator_Get_Custom_Prop##Property(Reference<ParticleAnimator> self)       \
    {                                                                                              \
        return self.GetReference().Get##Property();                                                \
    }                                                                                              \
    void ParticleAnimator_Set_Custom_Prop##Property(Reference<ParticleAnimator> self,              \
                                                    MonoBoolean value)                             \
    {                                                                                              \
        self.GetReference().Set##Property(value != 0);                                             \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(ParticleAnimator, get_##property,                                       \
                           ParticleAnimator_Get_Custom_Prop##Property)                             \
    VEKTU_ENGINE_REGISTRAR(ParticleAnimator, set_##property,                                       \
                           ParticleAnimator_Set_Custom_Prop##Property)

// Each line expands to two functions and two registrars. A new property needs a line here, a
// matching pair in kRegistrars and 2 more in the count that is asserted below.
VEKTU_DEFINE_ANIMATOR_BOOL(doesAnimateColor, DoesAnimateColor)
VEKTU_DEFINE_ANIMATOR_VECTOR(worldRotationAxis, WorldRotationAxis)
VEKTU_DEFINE_ANIMATOR_VECTOR(localRotationAxis, LocalRotationAxis)
VEKTU_DEFINE_ANIMATOR_FLOAT(sizeGrow, SizeGrow)
VEKTU_DEFINE_ANIMATOR_VECTOR(rndForce, RndForce)
VEKTU_DEFINE_ANIMATOR_VECTOR(force, Force)
VEKTU_DEFINE_ANIMATOR_FLOAT(damping, Damping)
// The state is armed again by true even after the animator has seen particles.
VEKTU_DEFINE_ANIMATOR_BOOL(autodestruct, Autodestruct)

MonoArray* ParticleAnimator_Get_Custom_PropColorAnimation(Reference<ParticleAnimator> self)
{
    // A local buffer of exactly kColorKeys entries: the animator fills it through a bare pointer,
    // and CreateScriptingArray then builds the script's array from it. Changing the script's array
    // therefore does not touch the animator until it is assigned back.
    ColorRGBAf colors[ParticleAnimator::kColorKeys];
    self.GetReference().GetColorAnimation(colors);
    return CreateScriptingArray(colors, ParticleAnimator::kColorKeys,
                                GetMonoManager().GetCommonClasses().color);
}

// Replaces all the colour keys at once; there is no way here to set a single one. The checks run
// in order, null first and then length, and the animator is touched only when both pass.
void ParticleAnimator_Set_Custom_PropColorAnimation(Reference<ParticleAnimator> self,
                                                    MonoArray* colors)
{
    // No return follows, so the method relies on the raise leaving it; the length test is meant
    // for a real array only.
    if (colors == nullptr)
        RaiseNullException("(null)");
    // The length must match exactly: 4 or 6 colours are refused just as an empty array is. The 5
    // in the message is written by hand and has to follow kColorKeys.
    if (mono_array_length_safe(colors) != ParticleAnimator::kColorKeys)
        RaiseMonoException(" Array needs to contain exactly 5 Colors for colorAnimation.");
    // SetColorAnimation gets only a pointer and no count, which is why the length had to be
    // settled beforehand. The elements are read in place as ColorRGBAf.
    self.GetReference().SetColorAnimation(ScriptingArrayElements<ColorRGBAf>(colors));
}

// Registered by hand because an array property fits none of the three macros; the names still
// follow the get_ and set_ pattern, so VEKTU_ANIMATOR_PAIR can list them with the others.
VEKTU_ENGINE_REGISTRAR(ParticleAnimator, get_colorAnimation,
                       ParticleAnimator_Get_Custom_PropColorAnimation)
VEKTU_ENGINE_REGISTRAR(ParticleAnimator, set_colorAnimation,
                       ParticleAnimator_Set_Custom_PropColorAnimation)

#define VEKTU_ANIMATOR_PAIR(property)                                                              \
    Register_VektuEngine_ParticleAnimator_get_##property,                                          \
        Register_VektuEngine_ParticleAnimator_set_##property
#define VEKTU_ANIMATOR_VECTOR_PAIR(property)                                                       \
    Register_VektuEngine_ParticleAnimator_INTERNAL_get_##property,                                 \
        Register_VektuEngine_ParticleAnimator_INTERNAL_set_##property

const InternalCallRegistrar kRegistrars[] = {
    VEKTU_ANIMATOR_PAIR(doesAnimateColor),
    VEKTU_ANIMATOR_VECTOR_PAIR(worldRotationAxis),
    VEKTU_ANIMATOR_VECTOR_PAIR(localRotationAxis),
    VEKTU_ANIMATOR_PAIR(sizeGrow),
    VEKTU_ANIMATOR_VECTOR_PAIR(rndForce),
    VEKTU_ANIMATOR_VECTOR_PAIR(force),
    VEKTU_ANIMATOR_PAIR(damping),
    VEKTU_ANIMATOR_PAIR(autodestruct),
    VEKTU_ANIMATOR_PAIR(colorAnimation),
};
// Nine properties with a getter and a setter each make 18. The pair macros hide two entries behind
// one line, so count properties twice when changing this.
static_assert(std::size(kRegistrars) == 18, "every internal call of VektuEngine.ParticleAnimator");
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes the finished table to the binding unit, and so stands after the namespace in which
// kRegistrars is defined.
VEKTU_BINDING_UNIT(kRegistrars);
