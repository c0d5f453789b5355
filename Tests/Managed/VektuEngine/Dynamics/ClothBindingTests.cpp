/*
 * Holds the script bindings of four cloth classes against a list of names kept by hand. For each
 * class it fetches a map from member name to number of registrations, compares the total with the
 * length of the list, then looks up every listed name. A binding that is added, renamed or removed
 * therefore needs the same change in the list.
 */
#include "Tests/Support/Runtime/RegisteredMembersForTests.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
// Each cloth class's members are registered once each, and nothing else under its name.
TEST(ClothBindings, EveryMemberOfTheClothClassesIsRegisteredOnce)
{
    struct Class
    {
        const char* name;
        std::vector<const char*> members;
    };
    // Names stand exactly as registered, so the INTERNAL_ and INTERNAL_CALL_ prefixes are part of
    // what is compared.
    const Class classes[] = {
        {"Cloth",
         {"get_bendingStiffness",
          "set_bendingStiffness",
          "get_stretchingStiffness",
          "set_stretchingStiffness",
          "get_damping",
          "set_damping",
          "get_thickness",
          "set_thickness",
          "INTERNAL_get_externalAcceleration",
          "INTERNAL_set_externalAcceleration",
          "INTERNAL_get_randomAcceleration",
          "INTERNAL_set_randomAcceleration",
          "get_useGravity",
          "set_useGravity",
          "get_selfCollision",
          "set_selfCollision",
          "get_enabled",
          "set_enabled",
          "get_vertices",
          "get_normals"}},
        {"InteractiveCloth",
         {"get_mesh",
          "set_mesh",
          "get_friction",
          "set_friction",
          "get_density",
          "set_density",
          "get_pressure",
          "set_pressure",
          "get_collisionResponse",
          "set_collisionResponse",
          "get_tearFactor",
          "set_tearFactor",
          "get_attachmentTearFactor",
          "set_attachmentTearFactor",
          "get_attachmentResponse",
          "set_attachmentResponse",
          "get_isTeared",
          "INTERNAL_CALL_AddForceAtPosition",
          "AttachToCollider",
          "DetachFromCollider"}},
        {"SkinnedCloth",
         {"get_coefficients", "set_coefficients", "get_worldVelocityScale",
          "set_worldVelocityScale", "get_worldAccelerationScale", "set_worldAccelerationScale",
          "SetEnabledFading"}},
        {"ClothRenderer", {"get_pauseWhenNotVisible", "set_pauseWhenNotVisible"}},
    };
    for (const Class& owner : classes)
    {
        const std::map<std::string, int> registered = RegisteredMembers(owner.name);
        // The total catches names missing from the list. It is not enough alone: if one of
        // SkinnedCloth's seven names were doubled and another absent, the total would still be
        // seven, and only the loop below would notice.
        EXPECT_EQ(RegistrationCount(registered), owner.members.size()) << owner.name;
        for (const char* member : owner.members)
        {
            const auto found = registered.find(member);
            // An absent name counts as 0 instead of reading through end(). EXPECT lets the loop go
            // on, so one run reports every wrong member.
            EXPECT_EQ(found != registered.end() ? found->second : 0, 1)
                << owner.name << "::" << member;
        }
    }
}
} // namespace
