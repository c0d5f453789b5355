// Native side of VektuEngine.Gizmos: this device draws no gizmos, so every call accepts its
// arguments unexamined and does nothing; the colour reads white and the matrix the identity.
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"

#include <iterator>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The gizmo entry points exist so that managed calls find a native function, yet none of them
// keeps state or draws. The draw functions and both setters have empty bodies with unnamed
// parameters, and the two getters write fixed values through the caller's pointer. Registration
// works as for a live class: one registrar for each function, listed in one table.
void Gizmos_CUSTOM_INTERNAL_CALL_DrawLine(const Vector3f*, const Vector3f*) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere(const Vector3f*, float) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere(const Vector3f*, float) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube(const Vector3f*, const Vector3f*) {}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawCube(const Vector3f*, const Vector3f*) {}
// The parameters still have to match what the managed side passes, even though the string is never
// converted.
void Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon(const Vector3f*, MonoString*, MonoBoolean) {}
// Neither managed object is resolved, so a null or destroyed texture or material raises nothing
// here.
void Gizmos_CUSTOM_INTERNAL_CALL_DrawGUITexture(const Rectf*, MonoObject*, int, int, int, int,
                                                MonoObject*)
{
}
void Gizmos_CUSTOM_INTERNAL_CALL_DrawFrustum(const Vector3f*, float, float, float, float) {}

// Writes the same value on each read, so setting red and reading back still gives (1, 1, 1, 1).
void Gizmos_CUSTOM_INTERNAL_get_color(ColorRGBAf* value)
{
    *value = ColorRGBAf(1.0F, 1.0F, 1.0F, 1.0F);
}

void Gizmos_CUSTOM_INTERNAL_set_color(const ColorRGBAf*) {}

// Independent of the setter below: a matrix assigned earlier is not returned.
void Gizmos_CUSTOM_INTERNAL_get_matrix(Matrix4x4f* value)
{
    *value = Matrix4x4f::identity;
}

void Gizmos_CUSTOM_INTERNAL_set_matrix(const Matrix4x4f*) {}

// The first two arguments form the registrar's name, here
// Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawLine, which the table must spell identically.
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_CALL_DrawLine, Gizmos_CUSTOM_INTERNAL_CALL_DrawLine)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_CALL_DrawWireSphere,
                       Gizmos_CUSTOM_INTERNAL_CALL_DrawWireSphere)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_CALL_DrawSphere, Gizmos_CUSTOM_INTERNAL_CALL_DrawSphere)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_CALL_DrawWireCube, Gizmos_CUSTOM_INTERNAL_CALL_DrawWireCube)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_CALL_DrawCube, Gizmos_CUSTOM_INTERNAL_CALL_DrawCube)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_CALL_DrawIcon, Gizmos_CUSTOM_INTERNAL_CALL_DrawIcon)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_CALL_DrawGUITexture,
                       Gizmos_CUSTOM_INTERNAL_CALL_DrawGUITexture)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_get_color, Gizmos_CUSTOM_INTERNAL_get_color)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_set_color, Gizmos_CUSTOM_INTERNAL_set_color)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_get_matrix, Gizmos_CUSTOM_INTERNAL_get_matrix)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_set_matrix, Gizmos_CUSTOM_INTERNAL_set_matrix)
VEKTU_ENGINE_REGISTRAR(Gizmos, INTERNAL_CALL_DrawFrustum, Gizmos_CUSTOM_INTERNAL_CALL_DrawFrustum)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawLine,
    Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawWireSphere,
    Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawSphere,
    Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawWireCube,
    Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawCube,
    Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawIcon,
    Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawGUITexture,
    Register_VektuEngine_Gizmos_INTERNAL_get_color,
    Register_VektuEngine_Gizmos_INTERNAL_set_color,
    Register_VektuEngine_Gizmos_INTERNAL_get_matrix,
    Register_VektuEngine_Gizmos_INTERNAL_set_matrix,
    Register_VektuEngine_Gizmos_INTERNAL_CALL_DrawFrustum,
};
// Eight draw calls plus a getter and a setter each for colour and matrix: 8 + 4 = 12.
static_assert(std::size(kRegistrars) == 12, "every internal call of the gizmos");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
