/*
 * Checks the two things that scripts and the physics code must agree on: the names of the internal
 * calls and the memory layout of records shared between them. The name tests go through
 * RegisteredMembers, which gathers one class's members from the registry, and compare both the set
 * and the number of registrations. The layout tests first load the script manager, then take the
 * Mono classes from it and compare sizes and field offsets with the native structs. A field moved
 * on one side only would make a script read another field's bytes.
 */
#include "Runtime/Dynamics/ControllerColliderHit.h"
#include "Runtime/Dynamics/ScriptCollision.h"
#include "Runtime/Dynamics/ScriptRaycastHit.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{
// Returns the member names of one class with the prefix cut off, and reports through the pointer
// how many entries matched. The set alone would hide a doubled registration, so callers check the
// count as well.
std::set<std::string> RegisteredMembers(const std::string& className, size_t* registrations)
{
    // The namespace in front and the "::" behind make the match exact: asking for "Collider"
    // leaves out "VektuEngine.BoxCollider::get_center" and the like.
    const std::string prefix = "VektuEngine." + className + "::";
    std::set<std::string> names;
    *registrations = 0;
    for (const InternalCallRegistry::Entry& entry : GetInternalCallRegistry().Entries())
        if (entry.name.compare(0, prefix.size(), prefix) == 0)
        {
            names.insert(entry.name.substr(prefix.size()));
            ++*registrations;
        }
    return names;
}

TEST(PhysicsBindings, TwentySevenNamesOfPhysicsAndOneOfRaycastHitAreRegisteredOnce)
{
    // Each call of RegisteredMembers resets this counter, so the figure must be checked before the
    // next class is asked for. That is why the 27 is tested ahead of the RaycastHit call.
    size_t registrations = 0;
    EXPECT_EQ(RegisteredMembers("Physics", &registrations),
              (std::set<std::string>{
                  "INTERNAL_get_gravity",
                  "INTERNAL_set_gravity",
                  "get_minPenetrationForPenalty",
                  "set_minPenetrationForPenalty",
                  "get_bounceThreshold",
                  "set_bounceThreshold",
                  "get_sleepVelocity",
                  "set_sleepVelocity",
                  "get_sleepAngularVelocity",
                  "set_sleepAngularVelocity",
                  "get_maxAngularVelocity",
                  "set_maxAngularVelocity",
                  "get_solverIterationCount",
                  "set_solverIterationCount",
                  "get_penetrationPenaltyForce",
                  "set_penetrationPenaltyForce",
                  "INTERNAL_CALL_Internal_RaycastTest",
                  "INTERNAL_CALL_Internal_Raycast",
                  "INTERNAL_CALL_RaycastAll",
                  "INTERNAL_CALL_Internal_CapsuleCast",
                  "INTERNAL_CALL_CapsuleCastAll",
                  "INTERNAL_CALL_OverlapSphere",
                  "INTERNAL_CALL_CheckSphere",
                  "INTERNAL_CALL_CheckCapsule",
                  "IgnoreCollision",
                  "IgnoreLayerCollision",
                  "GetIgnoreLayerCollision",
              }));
    EXPECT_EQ(registrations, 27u);
    EXPECT_EQ(RegisteredMembers("RaycastHit", &registrations),
              std::set<std::string>{"INTERNAL_CALL_CalculateRaycastTexCoord"});
    EXPECT_EQ(registrations, 1u);
}

TEST(PhysicsBindings, TheScriptRaycastHitHasTheFieldsOfTheEnginesAtItsOffsets)
{
    // The class is looked up in the script manager, so the load has to come first.
    LoadScriptManagerForTests();
    MonoClass* hitClass = GetScriptingManager().GetCommonClasses().raycastHit;
    ASSERT_NE(hitClass, nullptr);
    // The value size leaves out the object header, so it compares directly with sizeof. The second
    // argument would receive the alignment, which is not wanted here.
    EXPECT_EQ(static_cast<size_t>(mono_class_value_size(hitClass, nullptr)), sizeof(RaycastHit));
    struct Field
    {
        const char* name;
        size_t offset;
    };
    // Pairs the script's field names with the native members. The offsets come from the compiler,
    // so reordering the native struct alone makes this test fail.
    const Field fields[] = {
        {"m_Point", offsetof(RaycastHit, point)},   {"m_Normal", offsetof(RaycastHit, normal)},
        {"m_FaceID", offsetof(RaycastHit, faceID)}, {"m_Distance", offsetof(RaycastHit, distance)},
        {"m_UV", offsetof(RaycastHit, uv)},         {"m_Collider", offsetof(RaycastHit, collider)},
    };
    for (const Field& field : fields)
    {
        MonoClassField* found = mono_class_get_field_from_name(hitClass, field.name);
        // A missing field ends the test here, since asking Mono for the offset of a null field
        // would not be valid.
        ASSERT_NE(found, nullptr) << field.name;
        // Field offsets of a value type count from the start of its boxed form.
        EXPECT_EQ(mono_field_get_offset(found) - sizeof(MonoObject), field.offset) << field.name;
    }
}
TEST(PhysicsBindings, SixtyTwoNamesOfRigidbodyAreRegisteredOnce)
{
    size_t registrations = 0;
    // Fifteen plain properties and seven with INTERNAL_ names have both a getter and a setter,
    // which gives 44. The getter of worldCenterOfMass, which has no setter, and seventeen
    // INTERNAL_CALL_ methods bring the total to 62.
    const std::set<std::string> expected = {
        "get_drag",
        "set_drag",
        "get_angularDrag",
        "set_angularDrag",
        "get_mass",
        "set_mass",
        "get_useGravity",
        "set_useGravity",
        "get_isKinematic",
        "set_isKinematic",
        "get_freezeRotation",
        "set_freezeRotation",
        "get_constraints",
        "set_constraints",
        "get_collisionDetectionMode",
        "set_collisionDetectionMode",
        "get_detectCollisions",
        "set_detectCollisions",
        "get_useConeFriction",
        "set_useConeFriction",
        "get_interpolation",
        "set_interpolation",
        "get_solverIterationCount",
        "set_solverIterationCount",
        "get_sleepVelocity",
        "set_sleepVelocity",
        "get_sleepAngularVelocity",
        "set_sleepAngularVelocity",
        "get_maxAngularVelocity",
        "set_maxAngularVelocity",
        "INTERNAL_get_velocity",
        "INTERNAL_set_velocity",
        "INTERNAL_get_angularVelocity",
        "INTERNAL_set_angularVelocity",
        "INTERNAL_get_centerOfMass",
        "INTERNAL_set_centerOfMass",
        "INTERNAL_get_inertiaTensorRotation",
        "INTERNAL_set_inertiaTensorRotation",
        "INTERNAL_get_inertiaTensor",
        "INTERNAL_set_inertiaTensor",
        "INTERNAL_get_position",
        "INTERNAL_set_position",
        "INTERNAL_get_rotation",
        "INTERNAL_set_rotation",
        "INTERNAL_get_worldCenterOfMass",
        "INTERNAL_CALL_AddForce",
        "INTERNAL_CALL_AddRelativeForce",
        "INTERNAL_CALL_AddTorque",
        "INTERNAL_CALL_AddRelativeTorque",
        "INTERNAL_CALL_AddForceAtPosition",
        "INTERNAL_CALL_AddExplosionForce",
        "INTERNAL_CALL_ClosestPointOnBounds",
        "INTERNAL_CALL_GetPointVelocity",
        "INTERNAL_CALL_GetRelativePointVelocity",
        "INTERNAL_CALL_MovePosition",
        "INTERNAL_CALL_MoveRotation",
        "INTERNAL_CALL_Sleep",
        "INTERNAL_CALL_IsSleeping",
        "INTERNAL_CALL_WakeUp",
        "INTERNAL_CALL_SetDensity",
        "INTERNAL_CALL_SweepTest",
        "INTERNAL_CALL_SweepTestAll",
    };
    // Comparing whole sets reports both missing and unexpected names, so a new Rigidbody binding
    // fails here until it is added to the list.
    EXPECT_EQ(RegisteredMembers("Rigidbody", &registrations), expected);
    EXPECT_EQ(registrations, 62u);
}

TEST(PhysicsBindings, ThirtyEightNamesOfTheSixColliderClassesAreRegisteredOnce)
{
    struct Class
    {
        const char* name;
        std::set<std::string> members;
    };
    // Members are listed under the class that registers them. The enabled, trigger and material
    // calls stand under Collider alone and are not repeated for the shapes. The six lists hold 12,
    // 4, 4, 8, 6 and 4 names.
    const Class classes[] = {
        {"Collider",
         {"get_enabled", "set_enabled", "get_attachedRigidbody", "get_isTrigger", "set_isTrigger",
          "get_material", "set_material", "get_sharedMaterial", "set_sharedMaterial",
          "INTERNAL_get_bounds", "INTERNAL_CALL_ClosestPointOnBounds",
          "INTERNAL_CALL_Internal_Raycast"}},
        {"BoxCollider",
         {"INTERNAL_get_center", "INTERNAL_set_center", "INTERNAL_get_size", "INTERNAL_set_size"}},
        {"SphereCollider",
         {"INTERNAL_get_center", "INTERNAL_set_center", "get_radius", "set_radius"}},
        {"CapsuleCollider",
         {"INTERNAL_get_center", "INTERNAL_set_center", "get_radius", "set_radius", "get_height",
          "set_height", "get_direction", "set_direction"}},
        {"MeshCollider",
         {"get_sharedMesh", "set_sharedMesh", "get_convex", "set_convex",
          "get_smoothSphereCollisions", "set_smoothSphereCollisions"}},
        {"RaycastCollider",
         {"INTERNAL_get_center", "INTERNAL_set_center", "get_length", "set_length"}},
    };
    size_t total = 0;
    for (const Class& each : classes)
    {
        // Declared inside the loop so that the figure belongs to one class, while total adds them
        // up.
        size_t registrations = 0;
        EXPECT_EQ(RegisteredMembers(each.name, &registrations), each.members) << each.name;
        // The set's size is the number of distinct names expected, so any name registered twice
        // makes the left side larger.
        EXPECT_EQ(registrations, each.members.size()) << each.name;
        total += registrations;
    }
    EXPECT_EQ(total, 38u);
}

// One expected field: its name in the script class and its offset in the native struct, counted
// without the object header.
struct FieldAt
{
    const char* name;
    size_t offset;
};

// Field offsets of a value type count from the start of its boxed form, as those of a class do.
void ExpectFields(MonoClass* klass, const std::vector<FieldAt>& fields)
{
    // The failed ASSERT_NE leaves only this function, not the test that called it. The remaining
    // fields are then skipped, but checks after the call still run.
    for (const FieldAt& field : fields)
    {
        MonoClassField* found = mono_class_get_field_from_name(klass, field.name);
        ASSERT_NE(found, nullptr) << field.name;
        // Mono's offset includes the header. With a header of 16 bytes, a field reported at 28
        // lies at 12 in the native struct.
        EXPECT_EQ(mono_field_get_offset(found) - sizeof(MonoObject), field.offset) << field.name;
    }
}

TEST(PhysicsBindings, TheScriptCollisionAndContactPointHaveTheFieldsTheEngineWritesAtItsOffsets)
{
    LoadScriptManagerForTests();
    const CommonScriptingClasses& classes = GetScriptingManager().GetCommonClasses();
    // Both classes are checked before use, because the size and field queries below need a valid
    // class.
    ASSERT_NE(classes.contactPoint, nullptr);
    ASSERT_NE(classes.collision, nullptr);
    // A contact point is a value type, so its size is taken without a header. The total matters
    // besides the offsets, because the elements of an array of values follow one another at this
    // distance.
    EXPECT_EQ(static_cast<size_t>(mono_class_value_size(classes.contactPoint, nullptr)),
              sizeof(ScriptContactPoint));
    ExpectFields(classes.contactPoint,
                 {{"m_Point", offsetof(ScriptContactPoint, point)},
                  {"m_Normal", offsetof(ScriptContactPoint, normal)},
                  {"m_ThisCollider", offsetof(ScriptContactPoint, thisCollider)},
                  {"m_OtherCollider", offsetof(ScriptContactPoint, otherCollider)}});
    // The collision is a reference type and its instance size includes the header, so
    // sizeof(MonoObject) is added on the native side. Equality also shows that the script class
    // has no further instance fields that would enlarge it.
    EXPECT_EQ(static_cast<size_t>(mono_class_instance_size(classes.collision)),
              sizeof(MonoObject) + sizeof(ScriptCollision));
    ExpectFields(classes.collision,
                 {{"m_RelativeVelocity", offsetof(ScriptCollision, relativeVelocity)},
                  {"m_Rigidbody", offsetof(ScriptCollision, rigidbody)},
                  {"m_Collider", offsetof(ScriptCollision, collider)},
                  {"m_Contacts", offsetof(ScriptCollision, contacts)}});
}
TEST(PhysicsBindings, SeventeenNamesOfCharacterControllerAreRegisteredOnce)
{
    size_t registrations = 0;
    // Velocity, isGrounded and collisionFlags have getters only. The other six properties come in
    // pairs, which with the two move calls makes 17.
    EXPECT_EQ(RegisteredMembers("CharacterController", &registrations),
              (std::set<std::string>{
                  "INTERNAL_CALL_Move",
                  "INTERNAL_CALL_SimpleMove",
                  "get_isGrounded",
                  "INTERNAL_get_velocity",
                  "get_collisionFlags",
                  "get_radius",
                  "set_radius",
                  "get_height",
                  "set_height",
                  "INTERNAL_get_center",
                  "INTERNAL_set_center",
                  "get_slopeLimit",
                  "set_slopeLimit",
                  "get_stepOffset",
                  "set_stepOffset",
                  "get_detectCollisions",
                  "set_detectCollisions",
              }));
    EXPECT_EQ(registrations, 17u);
}

TEST(PhysicsBindings, TheScriptControllerColliderHitHasTheFieldsTheEngineWritesAtItsOffsets)
{
    LoadScriptManagerForTests();
    // Read after the load above, like the other classes whose layout is tested here.
    MonoClass* hitClass = GetScriptingManager().GetCommonClasses().controllerColliderHit;
    ASSERT_NE(hitClass, nullptr);
    // The runtime may round the instance up; the engine writes the fields one by one.
    EXPECT_GE(static_cast<size_t>(mono_class_instance_size(hitClass)),
              sizeof(MonoObject) + offsetof(ControllerColliderHit, push) + sizeof(int32_t));
    // Size is only bounded from below for this class, so these offsets are what pins the layout.
    // All seven fields go through the same header correction as the collision's.
    ExpectFields(hitClass, {{"m_Controller", offsetof(ControllerColliderHit, controller)},
                            {"m_Collider", offsetof(ControllerColliderHit, collider)},
                            {"m_Point", offsetof(ControllerColliderHit, point)},
                            {"m_Normal", offsetof(ControllerColliderHit, normal)},
                            {"m_MoveDirection", offsetof(ControllerColliderHit, moveDirection)},
                            {"m_MoveLength", offsetof(ControllerColliderHit, moveLength)},
                            {"m_Push", offsetof(ControllerColliderHit, push)}});
}
} // namespace
