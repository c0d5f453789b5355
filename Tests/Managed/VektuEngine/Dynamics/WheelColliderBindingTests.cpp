/*
 * Checks that the internal calls of WheelCollider are registered under the expected names and each
 * just once, by filtering the registry with the class prefix.
 */
#include "Runtime/Scripting/InternalCallRegistry.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
TEST(WheelColliderBindings, TwentyThreeNamesAreRegisteredOnce)
{
    const std::string prefix = "VektuEngine.WheelCollider::";
    // Holds full names, prefix included, so the lookups at the end put the prefix back in front of
    // each member.
    std::set<std::string> names;
    size_t registrations = 0;
    for (const InternalCallRegistry::Entry& entry : GetInternalCallRegistry().Entries())
        if (entry.name.compare(0, prefix.size(), prefix) == 0)
        {
            names.insert(entry.name);
            ++registrations;
        }
    // Equal figures for registrations and distinct names rule out doubles. As the list below also
    // has 23 different members, finding each of them leaves no room for an unlisted one: a renamed
    // binding keeps both totals but fails its lookup.
    EXPECT_EQ(registrations, 23u);
    EXPECT_EQ(names.size(), 23u);
    for (const char* member : {"INTERNAL_get_center",
                               "INTERNAL_set_center",
                               "get_radius",
                               "set_radius",
                               "get_suspensionDistance",
                               "set_suspensionDistance",
                               "INTERNAL_get_suspensionSpring",
                               "INTERNAL_set_suspensionSpring",
                               "get_mass",
                               "set_mass",
                               "INTERNAL_get_forwardFriction",
                               "INTERNAL_set_forwardFriction",
                               "INTERNAL_get_sidewaysFriction",
                               "INTERNAL_set_sidewaysFriction",
                               "get_motorTorque",
                               "set_motorTorque",
                               "get_brakeTorque",
                               "set_brakeTorque",
                               "get_steerAngle",
                               "set_steerAngle",
                               "get_isGrounded",
                               "GetGroundHit",
                               "get_rpm"})
        EXPECT_EQ(names.count(prefix + member), 1u) << member;
}
} // namespace
