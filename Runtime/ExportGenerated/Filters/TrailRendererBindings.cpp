// Native side of VektuEngine.TrailRenderer: plain stores of its lifetime, widths and
// autodestruct flag, which the trail reads at its next update.
#include "Runtime/Filters/Misc/TrailRenderer.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Gives script code access to a trail renderer's settings through accessor pairs generated by one
// macro. Each generated function resolves its object here first, so a missing trail raises before
// a value is read or stored. The macro also creates the registrars that the closing table lists.
TrailRenderer& Self(MonoObject* self)
{
    return Reference<TrailRenderer>(self).GetReference();
}

// Type is what crosses the script boundary and Native is what the setter takes. They differ for
// autodestruct alone, where the cast to bool turns any non-zero byte into true.
#define VEKTU_DEFINE_TRAIL_PROPERTY(property, Type, Native, getter, setter)                        \
    Type TrailRenderer_Get_Custom_Prop_##property(MonoObject* self)                                \
    {                                                                                              \
        return Self(self).getter();                                                                \
    }                                                                                              \
    void TrailRenderer_Set_Custom_Prop_##property(MonoObject* self, Type value)                    \
    {                                                                                              \
        Self(self).setter(static_cast<Native>(value));                                             \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(TrailRenderer, get_##property,                                          \
                           TrailRenderer_Get_Custom_Prop_##property)                               \
    VEKTU_ENGINE_REGISTRAR(TrailRenderer, set_##property, TrailRenderer_Set_Custom_Prop_##property)

// With time, the macro yields TrailRenderer_Get_Custom_Prop_time, its Set counterpart and the
// registrars for get_time and set_time. The property argument is pasted into the script name, so
// its spelling and case matter.
VEKTU_DEFINE_TRAIL_PROPERTY(time, float, float, GetTime, SetTime)
VEKTU_DEFINE_TRAIL_PROPERTY(startWidth, float, float, GetStartWidth, SetStartWidth)
VEKTU_DEFINE_TRAIL_PROPERTY(endWidth, float, float, GetEndWidth, SetEndWidth)
VEKTU_DEFINE_TRAIL_PROPERTY(autodestruct, MonoBoolean, bool, GetAutodestruct, SetAutodestruct)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TrailRenderer_get_time,
    Register_VektuEngine_TrailRenderer_set_time,
    Register_VektuEngine_TrailRenderer_get_startWidth,
    Register_VektuEngine_TrailRenderer_set_startWidth,
    Register_VektuEngine_TrailRenderer_get_endWidth,
    Register_VektuEngine_TrailRenderer_set_endWidth,
    Register_VektuEngine_TrailRenderer_get_autodestruct,
    Register_VektuEngine_TrailRenderer_set_autodestruct,
};
// Four properties with two accessors each give 8. The macro does not extend the table, so a new
// property needs two lines there as well.
static_assert(std::size(kRegistrars) == 8, "every internal call of VektuEngine.TrailRenderer");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
