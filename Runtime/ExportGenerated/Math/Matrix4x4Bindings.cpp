// Native side of VektuEngine.Matrix4x4: projections, TRS, inversion, transposition and the
// identity test. The script Matrix4x4 is the bytes of Matrix4x4f; results return by value.
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The matrix is built in a local and returned by value, so the script gets its own copy and
// nothing here has to be freed. The six planes reach SetOrtho in the order received.
Matrix4x4f Matrix4x4_CUSTOM_Ortho(float left, float right, float bottom, float top, float zNear,
                                  float zFar)
{
    Matrix4x4f m;
    m.SetOrtho(left, right, bottom, top, zNear, zFar);
    return m;
}

// fov and aspect are passed on as received; no unit is converted at this boundary.
Matrix4x4f Matrix4x4_CUSTOM_Perspective(float fov, float aspect, float zNear, float zFar)
{
    Matrix4x4f m;
    m.SetPerspective(fov, aspect, zNear, zFar);
    return m;
}

// The three pointers are dereferenced without a null test, so the caller must pass addresses of
// live values. The rotation is not normalised here.
Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_TRS(const Vector3f* position, const Quaternionf* rotation,
                                              const Vector3f* scale)
{
    Matrix4x4f m;
    m.SetTRS(*position, *rotation, *scale);
    return m;
}

// The property is read on a value: the runtime hands over the address of that value.
MonoBoolean Matrix4x4_Get_Custom_PropIsIdentity(const Matrix4x4f* self)
{
    // The test has a tolerance of Vector3f::epsilon rather than asking for exact equality.
    return self->IsIdentity(Vector3f::epsilon);
}

// A singular matrix leaves sixteen zeros in result.
MonoBoolean Matrix4x4_CUSTOM_INTERNAL_CALL_Invert(const Matrix4x4f* m, Matrix4x4f* result)
{
    return InvertMatrix4x4_Full(m->GetPtr(), result->GetPtr());
}

// Unlike Invert, this form cannot report failure: the success flag is dropped, so a script that
// must detect a singular matrix has to call Invert.
Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse(const Matrix4x4f* m)
{
    Matrix4x4f inverse = *m;
    // Source and destination are the same storage, so InvertMatrix4x4_Full has to go on supporting
    // in-place use. The copy above keeps the caller's matrix unchanged.
    InvertMatrix4x4_Full(inverse.GetPtr(), inverse.GetPtr());
    return inverse;
}

Matrix4x4f Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose(const Matrix4x4f* m)
{
    // Transpose() works on the object itself, hence the copy.
    Matrix4x4f transposed = *m;
    transposed.Transpose();
    return transposed;
}

// The names generated here must match the entries of kRegistrars below.
VEKTU_ENGINE_REGISTRAR(Matrix4x4, Ortho, Matrix4x4_CUSTOM_Ortho)
VEKTU_ENGINE_REGISTRAR(Matrix4x4, Perspective, Matrix4x4_CUSTOM_Perspective)
VEKTU_ENGINE_REGISTRAR(Matrix4x4, INTERNAL_CALL_TRS, Matrix4x4_CUSTOM_INTERNAL_CALL_TRS)
VEKTU_ENGINE_REGISTRAR(Matrix4x4, get_isIdentity, Matrix4x4_Get_Custom_PropIsIdentity)
VEKTU_ENGINE_REGISTRAR(Matrix4x4, INTERNAL_CALL_Invert, Matrix4x4_CUSTOM_INTERNAL_CALL_Invert)
VEKTU_ENGINE_REGISTRAR(Matrix4x4, INTERNAL_CALL_Inverse, Matrix4x4_CUSTOM_INTERNAL_CALL_Inverse)
VEKTU_ENGINE_REGISTRAR(Matrix4x4, INTERNAL_CALL_Transpose, Matrix4x4_CUSTOM_INTERNAL_CALL_Transpose)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Matrix4x4_Ortho,
    Register_VektuEngine_Matrix4x4_Perspective,
    Register_VektuEngine_Matrix4x4_INTERNAL_CALL_TRS,
    Register_VektuEngine_Matrix4x4_get_isIdentity,
    Register_VektuEngine_Matrix4x4_INTERNAL_CALL_Invert,
    Register_VektuEngine_Matrix4x4_INTERNAL_CALL_Inverse,
    Register_VektuEngine_Matrix4x4_INTERNAL_CALL_Transpose,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
