// Every internal call of the animation script classes is registered once under its name.
#include "Tests/Support/Runtime/RegisteredMembersForTests.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
struct ClassMembers
{
    const char* className;
    std::vector<const char*> members;
};

const ClassMembers kClasses[] = {
    {"AnimationCurve",
     {"Init", "Cleanup", "Evaluate", "get_length", "AddKey", "INTERNAL_CALL_AddKey_Internal",
      "INTERNAL_CALL_MoveKey", "RemoveKey", "SetKeys", "GetKey_Internal", "GetKeys",
      "SmoothTangents", "get_preWrapMode", "set_preWrapMode", "get_postWrapMode",
      "set_postWrapMode"}},
};

TEST(AnimationBindingsTest, EveryInternalCallIsRegisteredOnceUnderItsName)
{
    for (const ClassMembers& expected : kClasses)
    {
        const std::map<std::string, int> members = RegisteredMembers(expected.className);
        EXPECT_EQ(members.size(), expected.members.size()) << expected.className;
        EXPECT_EQ(RegistrationCount(members), expected.members.size()) << expected.className;
        for (const char* member : expected.members)
            EXPECT_EQ(members.count(member), 1u)
                << "VektuEngine." << expected.className << "::" << member;
    }
}
} // namespace
