/*
 * Compares the members registered for three script classes with a table of expected totals and
 * names, so a missing, extra or doubly registered binding fails the test.
 */
#include "Tests/Support/Runtime/RegisteredMembersForTests.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
TEST(MaterialBindings, TheMaterialBlockAndShaderNamesAreRegisteredOnceEach)
{
    const struct
    {
        const char* className;
        // Counts distinct names, so it must change whenever a binding of the class is added or
        // removed.
        size_t count;
        // Need not be complete: Material lists 10 of its 26 names, MaterialPropertyBlock all 7.
        std::vector<const char*> members;
    } classes[] = {
        {"Material",
         26,
         {"Internal_CreateWithString", "INTERNAL_CALL_SetColor", "GetColor",
          "Internal_GetTextureOffset", "Internal_GetTexturePivot", "INTERNAL_CALL_SetMatrix",
          "get_passCount", "SetPass", "set_renderQueue", "CopyPropertiesFromMaterial"}},
        {"MaterialPropertyBlock",
         7,
         {"InitBlock", "DestroyBlock", "AddFloat", "INTERNAL_CALL_AddVector",
          "INTERNAL_CALL_AddColor", "INTERNAL_CALL_AddMatrix", "Clear"}},
        {"Shader",
         18,
         {"Find", "FindBuiltin", "get_isSupported", "set_globalMaximumLOD",
          "INTERNAL_CALL_SetGlobalColor", "SetGlobalTexGenMode", "SetGlobalTextureMatrixName",
          "PropertyToID", "WarmupAllShaders"}},
    };
    for (const auto& names : classes)
    {
        const std::map<std::string, int> members = RegisteredMembers(names.className);
        // A name registered twice is still one map key, so this total cannot reveal duplicates;
        // the loop below does.
        EXPECT_EQ(members.size(), names.count) << names.className;
        for (const auto& [member, registrations] : members)
            EXPECT_EQ(registrations, 1) << names.className << "::" << member;
        // Catches a renamed member, which leaves the total unchanged.
        for (const char* member : names.members)
            EXPECT_EQ(members.count(member), 1u) << names.className << "::" << member;
    }
}
} // namespace
