// Native side of VektuEngine.Transform: the local and world pose, the matrices, the hierarchy,
// the point and direction conversions, turning about axes and looking at a point. The script
// Vector3, Quaternion and Matrix4x4 are the bytes of Vector3f, Quaternionf and Matrix4x4f.
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets scripts read and change a Transform: each function takes the script object, finds the
// native Transform behind it through Self, and hands the work to that Transform or to a hierarchy
// helper. Getters for vectors, quaternions and matrices write into storage the caller supplies,
// the direction and point conversions return by value, and related Transforms go back as script
// objects through ObjectToScriptingObjectImpl. Logic of its own sits only in GetChild,
// DetachChildren and LookAt. A call reaches scripts in three steps that must stay together: the
// function, its VEKTU_ENGINE_REGISTRAR line and its entry in kRegistrars.
Transform& Self(MonoObject* self)
{
    // GetReference yields a reference, not a pointer, so callers use the result without a null
    // test.
    return Reference<Transform>(self).GetReference();
}

// The result goes out through value, which must point at room for a Vector3f; the same holds for
// the other getters with a value parameter.
void Transform_CUSTOM_INTERNAL_get_position(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetPosition();
}

void Transform_CUSTOM_INTERNAL_set_position(MonoObject* self, const Vector3f* value)
{
    // The vector is passed on as the script filled it, with no check on its components here.
    Self(self).SetPosition(*value);
}

void Transform_CUSTOM_INTERNAL_get_localPosition(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetLocalPosition();
}

void Transform_CUSTOM_INTERNAL_set_localPosition(MonoObject* self, const Vector3f* value)
{
    // Differs from set_position only in the setter it calls, so the script chooses the space by
    // choosing the property.
    Self(self).SetLocalPosition(*value);
}

void Transform_CUSTOM_INTERNAL_get_localEulerAngles(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetLocalEulerAngles();
}

void Transform_CUSTOM_INTERNAL_set_localEulerAngles(MonoObject* self, const Vector3f* value)
{
    // No unit conversion happens here: the three angles reach SetLocalEulerAngles in the unit the
    // script used.
    Self(self).SetLocalEulerAngles(*value);
}

void Transform_CUSTOM_INTERNAL_get_rotation(MonoObject* self, Quaternionf* value)
{
    *value = Self(self).GetRotation();
}

void Transform_CUSTOM_INTERNAL_set_rotation(MonoObject* self, const Quaternionf* value)
{
    // A script can put any four numbers into a quaternion, and nothing here normalises them; the
    // Safe setter receives them as they came.
    Self(self).SetRotationSafe(*value);
}

void Transform_CUSTOM_INTERNAL_get_localRotation(MonoObject* self, Quaternionf* value)
{
    *value = Self(self).GetLocalRotation();
}

void Transform_CUSTOM_INTERNAL_set_localRotation(MonoObject* self, const Quaternionf* value)
{
    // Takes the Safe setter for the same reason as set_rotation.
    Self(self).SetLocalRotationSafe(*value);
}

void Transform_CUSTOM_INTERNAL_get_localScale(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetLocalScale();
}

void Transform_CUSTOM_INTERNAL_set_localScale(MonoObject* self, const Vector3f* value)
{
    // Zero and negative factors are not filtered out here.
    Self(self).SetLocalScale(*value);
}

MonoObject* Transform_Get_Custom_PropParent(MonoObject* self)
{
    // The pointer from GetParent is not tested, so a Transform without a parent relies on the
    // conversion to cope with what GetParent gives.
    return ObjectToScriptingObjectImpl(Self(self).GetParent());
}

void Transform_Set_Custom_PropParent(MonoObject* self, MonoObject* value)
{
    Transform& transform = Self(self);
    // GetPtr is used for the new parent, where Self uses GetReference, because a pointer can carry
    // null, and a null parent is how DetachChildren unparents a child. With the world position
    // kept, a child at local (1, 0, 0) under an unturned, unscaled parent at (5, 0, 0) ends up
    // with local position (6, 0, 0) once it has no parent.
    transform.SetParent(Reference<Transform>(value).GetPtr(), kWorldPositionStays);
}

// The script receives a copy of the matrix, so one it has stored does not follow later moves of
// the Transform.
void Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = Self(self).GetWorldToLocalMatrix();
}

void Transform_CUSTOM_INTERNAL_get_localToWorldMatrix(MonoObject* self, Matrix4x4f* value)
{
    *value = Self(self).GetLocalToWorldMatrix();
}

// Three factors cannot describe the skew that a turned child gets from an unevenly scaled parent,
// so the value is an approximation in that case. It is registered as a getter without a setter.
void Transform_CUSTOM_INTERNAL_get_lossyScale(MonoObject* self, Vector3f* value)
{
    *value = Self(self).GetWorldScaleLossy();
}

MonoObject* Transform_Get_Custom_PropRoot(MonoObject* self)
{
    // GetRoot returns a reference, so its address is taken for the conversion and there is no null
    // case.
    return ObjectToScriptingObjectImpl(&Self(self).GetRoot());
}

int Transform_Get_Custom_PropChildCount(MonoObject* self)
{
    // Gives the same number as GetChildCount below; the two functions serve two script members.
    return Self(self).GetChildrenCount();
}

int Transform_CUSTOM_GetChildCount(MonoObject* self)
{
    return Self(self).GetChildrenCount();
}

MonoObject* Transform_CUSTOM_GetChild(MonoObject* self, int index)
{
    Transform& transform = Self(self);
    // Valid indices run from 0 to the count less one: with three children, 0 to 2 pass while -1
    // and 3 raise, and with no children all indices raise. The lookup below has no else, so it
    // depends on the raise leaving the function.
    if (index < 0 || index >= transform.GetChildrenCount())
        RaiseMonoException("Transform child out of bounds");
    return ObjectToScriptingObjectImpl(transform.GetChild(index));
}

MonoObject* Transform_CUSTOM_Find(MonoObject* self, MonoString* name)
{
    Transform& transform = Self(self);
    // The temporary C++ string lives until the end of this full expression, so the c_str pointer
    // stays valid during the search. Storing that pointer in a variable first would leave it
    // dangling.
    return ObjectToScriptingObjectImpl(
        FindRelativeTransformWithPath(transform, ScriptingStringToCpp(name).c_str()));
}

MonoBoolean Transform_CUSTOM_IsChildOf(MonoObject* self, MonoObject* parent)
{
    Transform& transform = Self(self);
    // The helper's test takes in the Transform itself as well as the children. The parent is read
    // with GetReference here, so unlike in set_parent there is no null pointer to pass along.
    return IsChildOrSameTransform(transform, Reference<Transform>(parent).GetReference());
}

// A child that SetParent refuses (its game object is being destroyed) stays where it is; the
// walk moves past it instead of asking again for ever.
void Transform_CUSTOM_DetachChildren(MonoObject* self)
{
    Transform& transform = Self(self);
    // Counts the children passed over so far, which are the ones that stay attached.
    int index = 0;
    // The count is read again on each round because a successful detach shortens the list. The
    // index then stands still, since the next child moves into the freed slot. With children A, B
    // and C where B refuses: A leaves, B is now at 0 and index becomes 1, C at 1 leaves, the count
    // is 1 and the loop ends with B still attached.
    while (index < transform.GetChildrenCount())
    {
        Transform* child = transform.GetChild(index);
        // The null test comes first so that SetParent is not called on an empty slot; such a slot
        // is passed over like a refusal.
        if (child == nullptr || !child->SetParent(nullptr, kWorldPositionStays))
            ++index;
    }
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformDirection(MonoObject* self,
                                                           const Vector3f* direction)
{
    // The vector is passed on at the length the script gave it; nothing normalises it here.
    return Self(self).TransformDirection(*direction);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection(MonoObject* self,
                                                                  const Vector3f* direction)
{
    return Self(self).InverseTransformDirection(*direction);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_TransformPoint(MonoObject* self, const Vector3f* position)
{
    // Points and directions have separate calls because a point also takes on the Transform's
    // position: with an unturned, unscaled Transform at (10, 0, 0), the point (1, 0, 0) becomes
    // (11, 0, 0), while the direction (1, 0, 0) stays as it is.
    return Self(self).TransformPoint(*position);
}

Vector3f Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint(MonoObject* self,
                                                              const Vector3f* position)
{
    return Self(self).InverseTransformPoint(*position);
}

void Transform_CUSTOM_INTERNAL_CALL_RotateAround(MonoObject* self, const Vector3f* axis,
                                                 float radians)
{
    // The angle is in radians and is not converted, so a quarter turn is about 1.5708. The axis is
    // not normalised here before it goes to the Safe variant.
    Self(self).RotateAroundSafe(*axis, radians);
}

void Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal(MonoObject* self, const Vector3f* axis,
                                                      float radians)
{
    // Same contract for axis and angle as RotateAround.
    Self(self).RotateAroundLocalSafe(*axis, radians);
}

// Without an up vector that forms a look rotation, the shortest turn of the z axis onto the
// direction; a target at the transform's own position leaves the rotation alone.
void Transform_CUSTOM_INTERNAL_CALL_LookAt(MonoObject* self, const Vector3f* worldPosition,
                                           const Vector3f* worldUp)
{
    // Both ends are world positions, and the difference keeps its full length: from (0, 1, 0) to
    // (0, 6, 0) it is (0, 5, 0).
    const Vector3f forward = *worldPosition - Self(self).GetPosition();
    Quaternionf rotation = Quaternionf::identity;
    // Fails when the two vectors fix no orientation, as when worldUp is parallel to forward:
    // looking straight up with an up of (0, 1, 0) ends here.
    if (!LookRotationToQuaternion(forward, *worldUp, &rotation))
    {
        const float length = Magnitude(forward);
        // This test has to come before the division below, which would otherwise divide by zero
        // for a target at the Transform's own position.
        if (length <= Vector3f::epsilon)
            return;
        Matrix3x3f turn;
        // Dividing by the length gives a unit vector to match the unit z axis: (0, 5, 0) becomes
        // (0, 1, 0), and the turn is a quarter turn about x.
        turn.SetFromToRotation(Vector3f::zAxis, forward / length);
        MatrixToQuaternion(turn, rotation);
    }
    // Both ways of finding the rotation meet here. It is set as the world rotation because forward
    // was measured between world positions.
    Self(self).SetRotationSafe(rotation);
}

// Each line ties a script member name to its native function and yields the
// Register_VektuEngine_Transform_ function that kRegistrars lists. The member name has to match
// the script declaration.
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_position, Transform_CUSTOM_INTERNAL_get_position)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_set_position, Transform_CUSTOM_INTERNAL_set_position)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_localPosition,
                       Transform_CUSTOM_INTERNAL_get_localPosition)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_set_localPosition,
                       Transform_CUSTOM_INTERNAL_set_localPosition)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_localEulerAngles,
                       Transform_CUSTOM_INTERNAL_get_localEulerAngles)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_set_localEulerAngles,
                       Transform_CUSTOM_INTERNAL_set_localEulerAngles)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_rotation, Transform_CUSTOM_INTERNAL_get_rotation)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_set_rotation, Transform_CUSTOM_INTERNAL_set_rotation)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_localRotation,
                       Transform_CUSTOM_INTERNAL_get_localRotation)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_set_localRotation,
                       Transform_CUSTOM_INTERNAL_set_localRotation)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_localScale, Transform_CUSTOM_INTERNAL_get_localScale)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_set_localScale, Transform_CUSTOM_INTERNAL_set_localScale)
VEKTU_ENGINE_REGISTRAR(Transform, get_parent, Transform_Get_Custom_PropParent)
VEKTU_ENGINE_REGISTRAR(Transform, set_parent, Transform_Set_Custom_PropParent)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_worldToLocalMatrix,
                       Transform_CUSTOM_INTERNAL_get_worldToLocalMatrix)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_localToWorldMatrix,
                       Transform_CUSTOM_INTERNAL_get_localToWorldMatrix)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_get_lossyScale, Transform_CUSTOM_INTERNAL_get_lossyScale)
VEKTU_ENGINE_REGISTRAR(Transform, get_root, Transform_Get_Custom_PropRoot)
VEKTU_ENGINE_REGISTRAR(Transform, get_childCount, Transform_Get_Custom_PropChildCount)
VEKTU_ENGINE_REGISTRAR(Transform, GetChildCount, Transform_CUSTOM_GetChildCount)
VEKTU_ENGINE_REGISTRAR(Transform, GetChild, Transform_CUSTOM_GetChild)
VEKTU_ENGINE_REGISTRAR(Transform, Find, Transform_CUSTOM_Find)
VEKTU_ENGINE_REGISTRAR(Transform, IsChildOf, Transform_CUSTOM_IsChildOf)
VEKTU_ENGINE_REGISTRAR(Transform, DetachChildren, Transform_CUSTOM_DetachChildren)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_CALL_TransformDirection,
                       Transform_CUSTOM_INTERNAL_CALL_TransformDirection)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_CALL_InverseTransformDirection,
                       Transform_CUSTOM_INTERNAL_CALL_InverseTransformDirection)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_CALL_TransformPoint,
                       Transform_CUSTOM_INTERNAL_CALL_TransformPoint)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_CALL_InverseTransformPoint,
                       Transform_CUSTOM_INTERNAL_CALL_InverseTransformPoint)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_CALL_RotateAround,
                       Transform_CUSTOM_INTERNAL_CALL_RotateAround)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_CALL_RotateAroundLocal,
                       Transform_CUSTOM_INTERNAL_CALL_RotateAroundLocal)
VEKTU_ENGINE_REGISTRAR(Transform, INTERNAL_CALL_LookAt, Transform_CUSTOM_INTERNAL_CALL_LookAt)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Transform_INTERNAL_get_position,
    Register_VektuEngine_Transform_INTERNAL_set_position,
    Register_VektuEngine_Transform_INTERNAL_get_localPosition,
    Register_VektuEngine_Transform_INTERNAL_set_localPosition,
    Register_VektuEngine_Transform_INTERNAL_get_localEulerAngles,
    Register_VektuEngine_Transform_INTERNAL_set_localEulerAngles,
    Register_VektuEngine_Transform_INTERNAL_get_rotation,
    Register_VektuEngine_Transform_INTERNAL_set_rotation,
    Register_VektuEngine_Transform_INTERNAL_get_localRotation,
    Register_VektuEngine_Transform_INTERNAL_set_localRotation,
    Register_VektuEngine_Transform_INTERNAL_get_localScale,
    Register_VektuEngine_Transform_INTERNAL_set_localScale,
    Register_VektuEngine_Transform_get_parent,
    Register_VektuEngine_Transform_set_parent,
    Register_VektuEngine_Transform_INTERNAL_get_worldToLocalMatrix,
    Register_VektuEngine_Transform_INTERNAL_get_localToWorldMatrix,
    Register_VektuEngine_Transform_INTERNAL_get_lossyScale,
    Register_VektuEngine_Transform_get_root,
    Register_VektuEngine_Transform_get_childCount,
    Register_VektuEngine_Transform_GetChildCount,
    Register_VektuEngine_Transform_GetChild,
    Register_VektuEngine_Transform_Find,
    Register_VektuEngine_Transform_IsChildOf,
    Register_VektuEngine_Transform_DetachChildren,
    Register_VektuEngine_Transform_INTERNAL_CALL_TransformDirection,
    Register_VektuEngine_Transform_INTERNAL_CALL_InverseTransformDirection,
    Register_VektuEngine_Transform_INTERNAL_CALL_TransformPoint,
    Register_VektuEngine_Transform_INTERNAL_CALL_InverseTransformPoint,
    Register_VektuEngine_Transform_INTERNAL_CALL_RotateAround,
    Register_VektuEngine_Transform_INTERNAL_CALL_RotateAroundLocal,
    Register_VektuEngine_Transform_INTERNAL_CALL_LookAt,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands over the table alone, so a registrar that is missing from kRegistrars is not passed on.
VEKTU_BINDING_UNIT(kRegistrars);
