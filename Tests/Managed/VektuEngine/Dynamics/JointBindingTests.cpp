#include "Runtime/Scripting/InternalCallRegistry.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace
{
TEST(JointBindings, ThirtyTwoNamesAreRegisteredOnce)
{
    std::set<std::string> names;
    size_t registrations = 0;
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
    for (const char* name :
         {"VektuEngine.Joint::get_connectedBody", "VektuEngine.Joint::set_connectedBody",
          "VektuEngine.Joint::INTERNAL_get_axis", "VektuEngine.Joint::INTERNAL_set_anchor",
          "VektuEngine.Joint::set_breakTorque", "VektuEngine.HingeJoint::INTERNAL_get_motor",
          "VektuEngine.HingeJoint::INTERNAL_set_limits", "VektuEngine.HingeJoint::get_useSpring",
          "VektuEngine.HingeJoint::get_velocity", "VektuEngine.HingeJoint::get_angle",
          "VektuEngine.SpringJoint::set_minDistance", "VektuEngine.SpringJoint::get_maxDistance"})
        EXPECT_EQ(names.count(name), 1u) << name;
}
} // namespace
