// Native side of VektuEngine.LineRenderer: its points, widths, colours and space, each call
// resolving the line renderer first (the shared null-object error when it is gone).
#include "Runtime/Filters/Misc/LineRenderer.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Wraps the raw script object in a Reference for the length of one expression, so that the six
// calls below share a single way of reaching the native renderer.
LineRenderer& Self(MonoObject* self)
{
    return Reference<LineRenderer>(self).GetReference();
}

// Both widths go on exactly as the script gave them; no range or finiteness test is made at this
// level.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth(MonoObject* self, float start, float end)
{
    Self(self).SetWidth(start, end);
}

// The colours are structs passed by address and both pointers are read without a null test, so the
// caller has to supply both.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetColors(MonoObject* self, const ColorRGBAf* start,
                                                 const ColorRGBAf* end)
{
    Self(self).SetColors(*start, *end);
}

// The count stays signed and unchecked here, so any rule about its range belongs to
// SetVertexCount.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount(MonoObject* self, int count)
{
    Self(self).SetVertexCount(count);
}

// Changes one point; the index is passed on unchecked, and the position must point to a real
// vector because it is dereferenced here.
void LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition(MonoObject* self, int index,
                                                   const Vector3f* position)
{
    Self(self).SetPosition(index, *position);
}

MonoBoolean LineRenderer_Get_Custom_PropUseWorldSpace(MonoObject* self)
{
    return Self(self).GetUseWorldSpace();
}

// Any non-zero byte selects world space; 0 selects the other setting.
void LineRenderer_Set_Custom_PropUseWorldSpace(MonoObject* self, MonoBoolean useWorldSpace)
{
    Self(self).SetUseWorldSpace(useWorldSpace != 0);
}

// A call is reachable from scripts only under the name given here, so that name has to match the
// managed declaration exactly, INTERNAL_CALL_ prefix included.
VEKTU_ENGINE_REGISTRAR(LineRenderer, INTERNAL_CALL_SetWidth,
                       LineRenderer_CUSTOM_INTERNAL_CALL_SetWidth)
VEKTU_ENGINE_REGISTRAR(LineRenderer, INTERNAL_CALL_SetColors,
                       LineRenderer_CUSTOM_INTERNAL_CALL_SetColors)
VEKTU_ENGINE_REGISTRAR(LineRenderer, INTERNAL_CALL_SetVertexCount,
                       LineRenderer_CUSTOM_INTERNAL_CALL_SetVertexCount)
VEKTU_ENGINE_REGISTRAR(LineRenderer, INTERNAL_CALL_SetPosition,
                       LineRenderer_CUSTOM_INTERNAL_CALL_SetPosition)
VEKTU_ENGINE_REGISTRAR(LineRenderer, get_useWorldSpace, LineRenderer_Get_Custom_PropUseWorldSpace)
VEKTU_ENGINE_REGISTRAR(LineRenderer, set_useWorldSpace, LineRenderer_Set_Custom_PropUseWorldSpace)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_LineRenderer_INTERNAL_CALL_SetWidth,
    Register_VektuEngine_LineRenderer_INTERNAL_CALL_SetColors,
    Register_VektuEngine_LineRenderer_INTERNAL_CALL_SetVertexCount,
    Register_VektuEngine_LineRenderer_INTERNAL_CALL_SetPosition,
    Register_VektuEngine_LineRenderer_get_useWorldSpace,
    Register_VektuEngine_LineRenderer_set_useWorldSpace,
};
// Four INTERNAL_CALL_ entries and one property pair make 6; a new call must raise this number as
// well as join the table.
static_assert(std::size(kRegistrars) == 6, "every internal call of VektuEngine.LineRenderer");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
