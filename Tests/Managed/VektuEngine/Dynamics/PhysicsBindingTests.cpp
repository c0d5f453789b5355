#include "Runtime/Dynamics/ScriptRaycastHit.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
std::set<std::string> RegisteredMembers(const std::string& className, size_t* registrations)
{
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
    LoadScriptManagerForTests();
    MonoClass* hitClass = GetScriptingManager().GetCommonClasses().raycastHit;
    ASSERT_NE(hitClass, nullptr);
    EXPECT_EQ(static_cast<size_t>(mono_class_value_size(hitClass, nullptr)), sizeof(RaycastHit));
    struct Field
    {
        const char* name;
        size_t offset;
    };
    const Field fields[] = {
        {"m_Point", offsetof(RaycastHit, point)},   {"m_Normal", offsetof(RaycastHit, normal)},
        {"m_FaceID", offsetof(RaycastHit, faceID)}, {"m_Distance", offsetof(RaycastHit, distance)},
        {"m_UV", offsetof(RaycastHit, uv)},         {"m_Collider", offsetof(RaycastHit, collider)},
    };
    for (const Field& field : fields)
    {
        MonoClassField* found = mono_class_get_field_from_name(hitClass, field.name);
        ASSERT_NE(found, nullptr) << field.name;
        // Field offsets of a value type count from the start of its boxed form.
        EXPECT_EQ(mono_field_get_offset(found) - sizeof(MonoObject), field.offset) << field.name;
    }
}
} // namespace
