// Native side of VektuEngine.Rigidbody: every member resolves the body (the shared null-object
// error when it is gone) and forwards to it. Only the sweeps look at an argument first: a
// direction of no length finds nothing before the body is resolved.
#include "Runtime/Dynamics/Rigidbody.h"
#include "Runtime/Dynamics/ScriptRaycastHit.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// --- properties ----------------------------------------------------------------------------
#define VEKTU_DEFINE_RIGIDBODY_PROPERTY(property, Name, Type, getter, setter)                      \
    Type Rigidbody_Get_Custom_Prop##Name(Reference<Rigidbody> self)                                \
    {                                                                                              \
        return self.GetReference().getter;                                                         \
    }                                                                                              \
    void Rigidbody_Set_Custom_Prop##Name(Reference<Rigidbody> self, Type value)                    \
    {                                                                                              \
        self.GetReference().setter;                                                                \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Rigidbody, get_##property, Rigidbody_Get_Custom_Prop##Name)             \
    VEKTU_ENGINE_REGISTRAR(Rigidbody, set_##property, Rigidbody_Set_Custom_Prop##Name)

// Defines the read half for struct-valued properties. The result goes out through a pointer the
// caller supplies, and the registered name carries the INTERNAL_get_ prefix, so velocity becomes
// INTERNAL_get_velocity. The store happens after the body has been resolved and the getter has
// returned, so *value keeps its old content if resolving raises the error. Getter is a bare method
// name here; the macro adds the parentheses, unlike the property macro above, which takes a whole
// call expression.
#define VEKTU_DEFINE_RIGIDBODY_VALUE_GETTER(property, Type, Getter)                                \
    void Rigidbody_CUSTOM_INTERNAL_get_##property(Reference<Rigidbody> self, Type* value)          \
    {                                                                                              \
        *value = self.GetReference().Getter();                                                     \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_get_##property,                                     \
                           Rigidbody_CUSTOM_INTERNAL_get_##property)

// Expands the getter macro and adds the matching setter, so one use yields two functions and two
// registrars. A property without a setter has to use the getter macro alone, as worldCenterOfMass
// does below; its table entry is then a get without a set. The setter reads the struct through a
// const pointer with no null check, so the caller must pass a valid address.
#define VEKTU_DEFINE_RIGIDBODY_VALUE(property, Type, Getter, Setter)                               \
    VEKTU_DEFINE_RIGIDBODY_VALUE_GETTER(property, Type, Getter)                                    \
    void Rigidbody_CUSTOM_INTERNAL_set_##property(Reference<Rigidbody> self, const Type* value)    \
    {                                                                                              \
        self.GetReference().Setter(*value);                                                        \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_set_##property,                                     \
                           Rigidbody_CUSTOM_INTERNAL_set_##property)

// The fourth and fifth arguments are pasted after self.GetReference()., so they must be complete
// calls, and the setter text must use the name value because that is the macro's parameter. The
// first argument forms the registered name (get_drag, set_drag), the second only the C++ function
// name. MonoBoolean setters compare with zero, so a raw 2 arrives as true just like 1. The integer
// modes and constraints are passed on with no range check here; interpolation is merely cast to
// its enumeration, which checks nothing either.
VEKTU_DEFINE_RIGIDBODY_PROPERTY(drag, Drag, float, GetDrag(), SetDrag(value))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(angularDrag, AngularDrag, float, GetAngularDrag(),
                                SetAngularDrag(value))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(mass, Mass, float, GetMass(), SetMass(value))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(useGravity, UseGravity, MonoBoolean, GetUseGravity(),
                                SetUseGravity(value != 0))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(isKinematic, IsKinematic, MonoBoolean, GetIsKinematic(),
                                SetIsKinematic(value != 0))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(freezeRotation, FreezeRotation, MonoBoolean, GetFreezeRotation(),
                                SetFreezeRotation(value != 0))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(constraints, Constraints, int, GetConstraints(),
                                SetConstraints(value))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(collisionDetectionMode, CollisionDetectionMode, int,
                                GetCollisionDetectionMode(), SetCollisionDetectionMode(value))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(detectCollisions, DetectCollisions, MonoBoolean,
                                GetDetectCollisions(), SetDetectCollisions(value != 0))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(useConeFriction, UseConeFriction, MonoBoolean, GetUseConeFriction(),
                                SetUseConeFriction(value != 0))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(interpolation, Interpolation, int, GetInterpolation(),
                                SetInterpolation(static_cast<RigidbodyInterpolation>(value)))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(solverIterationCount, SolverIterationCount, int,
                                GetSolverIterationCount(), SetSolverIterationCount(value))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(sleepVelocity, SleepVelocity, float, GetSleepVelocity(),
                                SetSleepVelocity(value))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(sleepAngularVelocity, SleepAngularVelocity, float,
                                GetSleepAngularVelocity(), SetSleepAngularVelocity(value))
VEKTU_DEFINE_RIGIDBODY_PROPERTY(maxAngularVelocity, MaxAngularVelocity, float,
                                GetMaxAngularVelocity(), SetMaxAngularVelocity(value))

VEKTU_DEFINE_RIGIDBODY_VALUE(velocity, Vector3f, GetVelocity, SetVelocity)
VEKTU_DEFINE_RIGIDBODY_VALUE(angularVelocity, Vector3f, GetAngularVelocity, SetAngularVelocity)
VEKTU_DEFINE_RIGIDBODY_VALUE(centerOfMass, Vector3f, GetCenterOfMass, SetCenterOfMass)
VEKTU_DEFINE_RIGIDBODY_VALUE_GETTER(worldCenterOfMass, Vector3f, GetWorldCenterOfMass)
VEKTU_DEFINE_RIGIDBODY_VALUE(inertiaTensorRotation, Quaternionf, GetInertiaTensorRotation,
                             SetInertiaTensorRotation)
VEKTU_DEFINE_RIGIDBODY_VALUE(inertiaTensor, Vector3f, GetInertiaTensor, SetInertiaTensor)
VEKTU_DEFINE_RIGIDBODY_VALUE(position, Vector3f, GetPosition, SetPosition)
VEKTU_DEFINE_RIGIDBODY_VALUE(rotation, Quaternionf, GetRotation, SetRotation)

// --- forces ----------------------------------------------------------------------------------
#define VEKTU_DEFINE_RIGIDBODY_FORCE(Method)                                                       \
    void Rigidbody_CUSTOM_INTERNAL_CALL_##Method(Reference<Rigidbody> self, const Vector3f* value, \
                                                 int mode)                                         \
    {                                                                                              \
        self.GetReference().Method(*value, mode);                                                  \
    }                                                                                              \
    VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_##Method,                                      \
                           Rigidbody_CUSTOM_INTERNAL_CALL_##Method)

VEKTU_DEFINE_RIGIDBODY_FORCE(AddForce)
VEKTU_DEFINE_RIGIDBODY_FORCE(AddRelativeForce)
VEKTU_DEFINE_RIGIDBODY_FORCE(AddTorque)
VEKTU_DEFINE_RIGIDBODY_FORCE(AddRelativeTorque)

void Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition(Reference<Rigidbody> self,
                                                       const Vector3f* force,
                                                       const Vector3f* position, int mode)
{
    // Force and position have the same type, so swapping them would still compile; keep the order
    // force, position, mode in step with the method on the body.
    self.GetReference().AddForceAtPosition(*force, *position, mode);
}

// Here the force is a plain float, while in the other force calls it is a vector; the only vector
// is the position, which comes by pointer. Written out by hand because this parameter list does
// not fit the force macro, which handles one vector and a mode.
void Rigidbody_CUSTOM_INTERNAL_CALL_AddExplosionForce(Reference<Rigidbody> self, float force,
                                                      const Vector3f* position, float radius,
                                                      float upwardsModifier, int mode)
{
    // Force, radius and upwardsModifier are all floats, so the compiler will not notice if two of
    // them change places. None of them is checked or clamped at this level.
    self.GetReference().AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}

// --- points, moves and sleep -------------------------------------------------------------------
Vector3f Rigidbody_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds(Reference<Rigidbody> self,
                                                             const Vector3f* position)
{
    // Filled by the body through a reference parameter, so it holds a meaningful result only after
    // the call below.
    Vector3f closest;
    // Exists because the body's method has a second output parameter. The value is dropped on
    // return: script gets the point alone and has to work out a distance from it if it needs one.
    float squaredDistance = 0.0F;
    // Resolves the body first, then passes both locals by reference for the method to write; the
    // query position is only read.
    self.GetReference().ClosestPointOnBounds(*position, closest, squaredDistance);
    // Returned by value, unlike the struct property getters above, which write through a pointer.
    // The managed declaration of this call has to match that form.
    return closest;
}

// Counterpart of GetRelativePointVelocity below. Both take a Vector3f and return one, so the
// parameter names worldPoint and localPoint are the only sign of which space the caller must use;
// the compiler cannot catch a mix-up.
Vector3f Rigidbody_CUSTOM_INTERNAL_CALL_GetPointVelocity(Reference<Rigidbody> self,
                                                         const Vector3f* worldPoint)
{
    // The point goes to the body unchanged; no conversion between spaces takes place in the
    // binding.
    return self.GetReference().GetPointVelocity(*worldPoint);
}

// Takes its point in local terms and reaches a separate method on the body instead of converting
// the point and calling GetPointVelocity.
Vector3f Rigidbody_CUSTOM_INTERNAL_CALL_GetRelativePointVelocity(Reference<Rigidbody> self,
                                                                 const Vector3f* localPoint)
{
    // As with the world-point version, the pointer is dereferenced without a test, so it must
    // address a valid vector.
    return self.GetReference().GetRelativePointVelocity(*localPoint);
}

// Not the same as writing the position property: that setter calls SetPosition, this one calls
// MovePosition. Keep the two paths separate, since script picks between them by the member it
// uses.
void Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition(Reference<Rigidbody> self,
                                                 const Vector3f* position)
{
    // The body receives the target itself, not an offset computed here.
    self.GetReference().MovePosition(*position);
}

// Stands to the rotation property as MovePosition stands to position: the property setter calls
// SetRotation, this call MoveRotation.
void Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation(Reference<Rigidbody> self,
                                                 const Quaternionf* rotation)
{
    // The quaternion is passed on as it came; it is not normalised at this level.
    self.GetReference().MoveRotation(*rotation);
}

// Sleep, IsSleeping and WakeUp keep no state in the binding; whatever they change or report lives
// in the body, so a script sees the effect of one through the others only by way of that object.
void Rigidbody_CUSTOM_INTERNAL_CALL_Sleep(Reference<Rigidbody> self)
{
    self.GetReference().Sleep();
}

// Returns MonoBoolean rather than bool so that the result has the type the managed side expects
// from an internal call.
MonoBoolean Rigidbody_CUSTOM_INTERNAL_CALL_IsSleeping(Reference<Rigidbody> self)
{
    return self.GetReference().IsSleeping();
}

// Takes no arguments besides the body, like Sleep.
void Rigidbody_CUSTOM_INTERNAL_CALL_WakeUp(Reference<Rigidbody> self)
{
    self.GetReference().WakeUp();
}

// A write-only member: there is no matching density getter in the table, while mass has both
// directions.
void Rigidbody_CUSTOM_INTERNAL_CALL_SetDensity(Reference<Rigidbody> self, float density)
{
    // Zero, negative and NaN densities pass through unchanged, so any limit on the value has to be
    // kept by the body's own method.
    self.GetReference().SetDensity(density);
}

// --- sweeps ----------------------------------------------------------------------------------
// The unit direction; false for one no longer than the engine's vector epsilon.
bool SweepDirection(const Vector3f& direction, Vector3f* unit)
{
    // The length is kept because it serves twice: for the test and as the divisor. For (0, 3, 4)
    // it is 5, and the unit direction becomes (0, 0.6, 0.8).
    const float length = Magnitude(direction);
    // Written as a negated greater-than so that a NaN length is refused too: comparisons with NaN
    // are false, and the negation turns that into a rejection. A plain length <= epsilon would let
    // NaN through to the division. On this path *unit is not written, so callers must not read it
    // after a false result.
    if (!(length > Vector3f::epsilon))
        return false;
    *unit = direction / length;
    // From here the original length is gone. A sweep along (0, 0, 10) with distance 2 therefore
    // passes the same unit direction and the same distance as one along (0, 0, 1); the length of
    // the direction never stretches the sweep.
    return true;
}

// Reports a single hit through hitInfo and says by its return value whether there was one. The
// steps run in a fixed order: clear the collider, check the direction, resolve the body and sweep,
// then convert the hit.
MonoBoolean Rigidbody_CUSTOM_INTERNAL_CALL_SweepTest(Reference<Rigidbody> self,
                                                     const Vector3f* direction,
                                                     ScriptRaycastHit* hitInfo, float distance)
{
    // Done before anything can return early, so a false result never leaves a collider from an
    // earlier query in a reused record. The other fields are not reset here, so after a miss they
    // may still hold old values and only the return value tells whether they count.
    hitInfo->collider = nullptr;
    // Has a usable value only once SweepDirection has returned true.
    Vector3f unit;
    // Returning here means self is never resolved, so a zero direction on a destroyed body gives
    // false rather than the null-object error. Moving GetReference above this test would change
    // what scripts see.
    if (!SweepDirection(*direction, &unit))
        return false;
    // The sweep fills a native record; the managed one has its own layout and is written only by
    // the conversion below.
    RaycastHit hit;
    // First use of the body, and so the point where a destroyed one raises the error. The distance
    // is passed on unscaled and unchecked.
    if (!self.GetReference().SweepTest(unit, distance, hit))
        return false;
    // Reached only after a hit, so the conversion never runs on a native record that the sweep
    // reported as a miss.
    ConvertNativeRaycastHitToManaged(hit, *hitInfo);
    return true;
}

// Same direction rule as SweepTest, but the hits come back as a managed array and there is no
// flag: the caller learns from the array whether anything was found.
MonoArray* Rigidbody_CUSTOM_INTERNAL_CALL_SweepTestAll(Reference<Rigidbody> self,
                                                       const Vector3f* direction, float distance)
{
    Vector3f unit;
    // A refused direction goes through the same conversion with an empty list, so script gets the
    // same kind of result as from a sweep that hits nothing. As in SweepTest, the body has not
    // been resolved yet at this point.
    if (!SweepDirection(*direction, &unit))
        return ConvertNativeRaycastHitsToManaged(std::vector<RaycastHit>());
    // The list returned by the sweep is a temporary that lives until the end of this statement,
    // long enough for the conversion to read it.
    return ConvertNativeRaycastHitsToManaged(self.GetReference().SweepTestAll(unit, distance));
}

// The macros above emit a registrar next to each function they define; the functions written by
// hand get theirs here. Adding one for AddForce or another macro-made member would define the same
// registrar name twice.
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_AddForceAtPosition,
                       Rigidbody_CUSTOM_INTERNAL_CALL_AddForceAtPosition)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_AddExplosionForce,
                       Rigidbody_CUSTOM_INTERNAL_CALL_AddExplosionForce)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_ClosestPointOnBounds,
                       Rigidbody_CUSTOM_INTERNAL_CALL_ClosestPointOnBounds)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_GetPointVelocity,
                       Rigidbody_CUSTOM_INTERNAL_CALL_GetPointVelocity)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_GetRelativePointVelocity,
                       Rigidbody_CUSTOM_INTERNAL_CALL_GetRelativePointVelocity)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_MovePosition,
                       Rigidbody_CUSTOM_INTERNAL_CALL_MovePosition)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_MoveRotation,
                       Rigidbody_CUSTOM_INTERNAL_CALL_MoveRotation)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_Sleep, Rigidbody_CUSTOM_INTERNAL_CALL_Sleep)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_IsSleeping,
                       Rigidbody_CUSTOM_INTERNAL_CALL_IsSleeping)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_WakeUp, Rigidbody_CUSTOM_INTERNAL_CALL_WakeUp)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_SetDensity,
                       Rigidbody_CUSTOM_INTERNAL_CALL_SetDensity)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_SweepTest, Rigidbody_CUSTOM_INTERNAL_CALL_SweepTest)
VEKTU_ENGINE_REGISTRAR(Rigidbody, INTERNAL_CALL_SweepTestAll,
                       Rigidbody_CUSTOM_INTERNAL_CALL_SweepTestAll)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Rigidbody_INTERNAL_get_velocity,
    Register_VektuEngine_Rigidbody_INTERNAL_set_velocity,
    Register_VektuEngine_Rigidbody_INTERNAL_get_angularVelocity,
    Register_VektuEngine_Rigidbody_INTERNAL_set_angularVelocity,
    Register_VektuEngine_Rigidbody_get_drag,
    Register_VektuEngine_Rigidbody_set_drag,
    Register_VektuEngine_Rigidbody_get_angularDrag,
    Register_VektuEngine_Rigidbody_set_angularDrag,
    Register_VektuEngine_Rigidbody_get_mass,
    Register_VektuEngine_Rigidbody_set_mass,
    Register_VektuEngine_Rigidbody_get_useGravity,
    Register_VektuEngine_Rigidbody_set_useGravity,
    Register_VektuEngine_Rigidbody_get_isKinematic,
    Register_VektuEngine_Rigidbody_set_isKinematic,
    Register_VektuEngine_Rigidbody_get_freezeRotation,
    Register_VektuEngine_Rigidbody_set_freezeRotation,
    Register_VektuEngine_Rigidbody_get_constraints,
    Register_VektuEngine_Rigidbody_set_constraints,
    Register_VektuEngine_Rigidbody_get_collisionDetectionMode,
    Register_VektuEngine_Rigidbody_set_collisionDetectionMode,
    Register_VektuEngine_Rigidbody_INTERNAL_get_centerOfMass,
    Register_VektuEngine_Rigidbody_INTERNAL_set_centerOfMass,
    Register_VektuEngine_Rigidbody_INTERNAL_get_worldCenterOfMass,
    Register_VektuEngine_Rigidbody_INTERNAL_get_inertiaTensorRotation,
    Register_VektuEngine_Rigidbody_INTERNAL_set_inertiaTensorRotation,
    Register_VektuEngine_Rigidbody_INTERNAL_get_inertiaTensor,
    Register_VektuEngine_Rigidbody_INTERNAL_set_inertiaTensor,
    Register_VektuEngine_Rigidbody_get_detectCollisions,
    Register_VektuEngine_Rigidbody_set_detectCollisions,
    Register_VektuEngine_Rigidbody_get_useConeFriction,
    Register_VektuEngine_Rigidbody_set_useConeFriction,
    Register_VektuEngine_Rigidbody_INTERNAL_get_position,
    Register_VektuEngine_Rigidbody_INTERNAL_set_position,
    Register_VektuEngine_Rigidbody_INTERNAL_get_rotation,
    Register_VektuEngine_Rigidbody_INTERNAL_set_rotation,
    Register_VektuEngine_Rigidbody_get_interpolation,
    Register_VektuEngine_Rigidbody_set_interpolation,
    Register_VektuEngine_Rigidbody_get_solverIterationCount,
    Register_VektuEngine_Rigidbody_set_solverIterationCount,
    Register_VektuEngine_Rigidbody_get_sleepVelocity,
    Register_VektuEngine_Rigidbody_set_sleepVelocity,
    Register_VektuEngine_Rigidbody_get_sleepAngularVelocity,
    Register_VektuEngine_Rigidbody_set_sleepAngularVelocity,
    Register_VektuEngine_Rigidbody_get_maxAngularVelocity,
    Register_VektuEngine_Rigidbody_set_maxAngularVelocity,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_AddForce,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_AddRelativeForce,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_AddTorque,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_AddRelativeTorque,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_AddForceAtPosition,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_AddExplosionForce,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_ClosestPointOnBounds,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_GetPointVelocity,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_GetRelativePointVelocity,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_MovePosition,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_MoveRotation,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_Sleep,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_IsSleeping,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_WakeUp,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_SetDensity,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_SweepTest,
    Register_VektuEngine_Rigidbody_INTERNAL_CALL_SweepTestAll,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands the table to the registry. A new member needs its function, its registrar and an entry in
// the table: an entry without a registrar does not compile, but a registrar left out of the table
// compiles and is simply not part of what is passed on here.
VEKTU_BINDING_UNIT(kRegistrars);
