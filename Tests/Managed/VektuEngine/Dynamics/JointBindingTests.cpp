/*
 * Checks the registry of internal calls for the native functions behind the joint script classes.
 * Both tests walk every entry of GetInternalCallRegistry, pick out names by class prefix and
 * compare the figures with fixed totals, so adding, dropping or doubling a binding shows up as a
 * changed count. The first covers four classes by their total and a sample of names. The second
 * spells out every member of two larger classes. Nothing is called through the registry, so only
 * names are tested, not what the functions do.
 */
#include "Runtime/Scripting/InternalCallRegistry.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace
{
TEST(JointBindings, ThirtyTwoNamesAreRegisteredOnce)
{
    // The set drops repeats while the counter keeps them. A name registered twice would give 33
    // registrations but still 32 names, so the two figures together tell a doubled name from an
    // extra one.
    std::set<std::string> names;
    size_t registrations = 0;
    // Each prefix ends in "::", so "VektuEngine.Joint::" does not match a HingeJoint name, and an
    // entry can match one prefix at most. A name shorter than the prefix compares unequal, so it
    // needs no length check.
    for (const InternalCallRegistry::Entry& entry : GetInternalCallRegistry().Entries())
        for (const char* prefix : {"VektuEngine.Joint::", "VektuEngine.HingeJoint::",
                                   "VektuEngine.SpringJoint::", "VektuEngine.FixedJoint::"})
            if (entry.name.compare(0, std::string(prefix).size(), prefix) == 0)
            {
                names.insert(entry.name);
                ++registrations;
            }
    EXPECT_EQ(registrations, 32u);
    EXPECT_EQ(names.size(), 32u);
    // Only twelve of the 32 names are looked up here. Renaming another member leaves this test
    // passing as long as the total stays the same.
    for (const char* name :
         {"VektuEngine.Joint::get_connectedBody", "VektuEngine.Joint::set_connectedBody",
          "VektuEngine.Joint::INTERNAL_get_axis", "VektuEngine.Joint::INTERNAL_set_anchor",
          "VektuEngine.Joint::set_breakTorque", "VektuEngine.HingeJoint::INTERNAL_get_motor",
          "VektuEngine.HingeJoint::INTERNAL_set_limits", "VektuEngine.HingeJoint::get_useSpring",
          "VektuEngine.HingeJoint::get_velocity", "VektuEngine.HingeJoint::get_angle",
          "VektuEngine.SpringJoint::set_minDistance", "VektuEngine.SpringJoint::get_maxDistance"})
        EXPECT_EQ(names.count(name), 1u) << name;
}
TEST(JointBindings, SeventyTwoNamesOfTheSixAxisJointsAreRegisteredOnce)
{
    struct Class
    {
        const char* prefix;
        std::vector<std::string> members;
    };
    // The lists hold 56 and 16 members, which make up the 72 checked at the end. A new binding of
    // either class needs its name here and a higher total.
    const Class classes[] = {
        {"VektuEngine.ConfigurableJoint::",
         {
             "set_swapBodies",
             "get_swapBodies",
             "set_configuredInWorldSpace",
             "get_configuredInWorldSpace",
             "set_projectionAngle",
             "get_projectionAngle",
             "set_projectionDistance",
             "get_projectionDistance",
             "set_projectionMode",
             "get_projectionMode",
             "INTERNAL_set_slerpDrive",
             "INTERNAL_get_slerpDrive",
             "INTERNAL_set_angularYZDrive",
             "INTERNAL_get_angularYZDrive",
             "INTERNAL_set_angularXDrive",
             "INTERNAL_get_angularXDrive",
             "set_rotationDriveMode",
             "get_rotationDriveMode",
             "INTERNAL_set_targetAngularVelocity",
             "INTERNAL_get_targetAngularVelocity",
             "INTERNAL_set_targetRotation",
             "INTERNAL_get_targetRotation",
             "INTERNAL_set_zDrive",
             "INTERNAL_get_zDrive",
             "INTERNAL_set_yDrive",
             "INTERNAL_get_yDrive",
             "INTERNAL_set_xDrive",
             "INTERNAL_get_xDrive",
             "INTERNAL_set_targetVelocity",
             "INTERNAL_get_targetVelocity",
             "INTERNAL_set_targetPosition",
             "INTERNAL_get_targetPosition",
             "INTERNAL_set_angularZLimit",
             "INTERNAL_get_angularZLimit",
             "INTERNAL_set_angularYLimit",
             "INTERNAL_get_angularYLimit",
             "INTERNAL_set_highAngularXLimit",
             "INTERNAL_get_highAngularXLimit",
             "INTERNAL_set_lowAngularXLimit",
             "INTERNAL_get_lowAngularXLimit",
             "INTERNAL_set_linearLimit",
             "INTERNAL_get_linearLimit",
             "set_angularZMotion",
             "get_angularZMotion",
             "set_angularYMotion",
             "get_angularYMotion",
             "set_angularXMotion",
             "get_angularXMotion",
             "set_zMotion",
             "get_zMotion",
             "set_yMotion",
             "get_yMotion",
             "set_xMotion",
             "get_xMotion",
             "INTERNAL_set_secondaryAxis",
             "INTERNAL_get_secondaryAxis",
         }},
        {"VektuEngine.CharacterJoint::",
         {
             "INTERNAL_set_rotationDrive",
             "INTERNAL_get_rotationDrive",
             "INTERNAL_set_targetAngularVelocity",
             "INTERNAL_get_targetAngularVelocity",
             "INTERNAL_set_targetRotation",
             "INTERNAL_get_targetRotation",
             "INTERNAL_set_swing2Limit",
             "INTERNAL_get_swing2Limit",
             "INTERNAL_set_swing1Limit",
             "INTERNAL_get_swing1Limit",
             "INTERNAL_set_highTwistLimit",
             "INTERNAL_get_highTwistLimit",
             "INTERNAL_set_lowTwistLimit",
             "INTERNAL_get_lowTwistLimit",
             "INTERNAL_set_swingAxis",
             "INTERNAL_get_swingAxis",
         }},
    };
    // A multiset keeps repeated names, so count returns 2 for a name registered twice, and the
    // check for 1 below fails.
    std::multiset<std::string> registered;
    for (const InternalCallRegistry::Entry& entry : GetInternalCallRegistry().Entries())
        registered.insert(entry.name);
    size_t names = 0;
    for (const Class& c : classes)
    {
        size_t withPrefix = 0;
        for (const std::string& name : registered)
            withPrefix += name.compare(0, std::string(c.prefix).size(), c.prefix) == 0 ? 1 : 0;
        // This catches a registered name that the list lacks, while the loop after it catches a
        // listed name that is absent or doubled. Both are needed to prove that list and registry
        // agree.
        EXPECT_EQ(withPrefix, c.members.size()) << c.prefix;
        for (const std::string& member : c.members)
            EXPECT_EQ(registered.count(c.prefix + member), 1u) << c.prefix << member;
        names += c.members.size();
    }
    // The sum comes from the lists, not from the registry, so it guards against names being added
    // to or lost from the lists themselves.
    EXPECT_EQ(names, 72u);
}
} // namespace
