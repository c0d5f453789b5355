/*
 * Checks the record of internal calls bound for scripts. The first tests fill a local registry
 * through Add and look at Contains and FindDuplicates, passing null functions because just the
 * names and units matter there. The last two use the shared registry and start the runtime first:
 * RegisterBindingUnit runs a unit's registrars, and the entries they add carry that unit's name.
 */
#include "Runtime/Scripting/InternalCallRegistry.h"

#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

namespace
{
int NativeA()
{
    return 1;
}
int NativeB()
{
    return 2;
}

// A registrar gives the call's name and function, and RegisterBindingUnit supplies the unit. The
// name ends up in the shared registry, which NoNameIsRegisteredTwice also checks, so it must not
// be used elsewhere.
void Register_VektuTests_Registry_First()
{
    RegisterInternalCall("VektuTests.Registry::First", NativeA);
}
void Register_VektuTests_Registry_Second()
{
    RegisterInternalCall("VektuTests.Registry::Second", NativeB);
}

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Registry_First,
    Register_VektuTests_Registry_Second,
};
const BindingUnit kUnit = {"RegistryTestUnit", kRegistrars, std::size(kRegistrars)};
} // namespace

TEST(InternalCallRegistry, DistinctNamesHaveNoDuplicates)
{
    InternalCallRegistry registry;
    registry.Add("VektuEngine.Time::get_time", nullptr, "VektuEngineTime");
    registry.Add("VektuEngine.Time::get_deltaTime", nullptr, "VektuEngineTime");
    registry.Add("VektuEngine.Input::get_touchCount", nullptr, "iPhoneInput");
    EXPECT_TRUE(registry.FindDuplicates().empty());
    EXPECT_TRUE(registry.Contains("VektuEngine.Time::get_deltaTime"));
    // Names are matched whole: the start of a registered name is not enough.
    EXPECT_FALSE(registry.Contains("VektuEngine.Time::get_delta"));
}

TEST(InternalCallRegistry, DuplicateNamesListEveryRegisteringUnitInOrder)
{
    InternalCallRegistry registry;
    registry.Add("VektuEngine.Debug::Log", nullptr, "VektuEngineDebug");
    registry.Add("VektuEngine.Time::get_time", nullptr, "VektuEngineTime");
    registry.Add("VektuEngine.Debug::Log", nullptr, "Utils");
    // A second registration by the same unit is a duplicate too, and the unit is then listed
    // twice.
    registry.Add("VektuEngine.Time::get_time", nullptr, "VektuEngineTime");
    registry.Add("VektuEngine.Debug::Log", nullptr, "BaseClass");
    const std::vector<std::string> expected = {
        "VektuEngine.Debug::Log: VektuEngineDebug, Utils, BaseClass",
        "VektuEngine.Time::get_time: VektuEngineTime, VektuEngineTime",
    };
    EXPECT_EQ(expected, registry.FindDuplicates());
}

TEST(InternalCallRegistry, NamesDifferingOnlyInCaseAreDistinct)
{
    InternalCallRegistry registry;
    registry.Add("VektuEngine.Light::get_color", nullptr, "A");
    registry.Add("VektuEngine.Light::get_Color", nullptr, "A");
    EXPECT_TRUE(registry.FindDuplicates().empty());
}

TEST(InternalCallRegistry, BindingUnitRecordsEachCallAgainstTheUnit)
{
    ASSERT_TRUE(StartScriptingRuntimeForTests());
    // The shared registry already holds other calls, so the two new entries are looked up from
    // this index on.
    const size_t before = GetInternalCallRegistry().Entries().size();
    RegisterBindingUnit(kUnit);
    const std::vector<InternalCallRegistry::Entry>& entries = GetInternalCallRegistry().Entries();
    ASSERT_EQ(before + 2, entries.size());
    EXPECT_EQ("VektuTests.Registry::First", entries[before].name);
    EXPECT_EQ(reinterpret_cast<const void*>(NativeA), entries[before].function);
    EXPECT_EQ("RegistryTestUnit", entries[before].unit);
    EXPECT_EQ("VektuTests.Registry::Second", entries[before + 1].name);
    EXPECT_EQ("RegistryTestUnit", entries[before + 1].unit);
}

TEST(InternalCallRegistry, GeneratedUnitsRegisterUnderTheirOwnNames)
{
    ASSERT_TRUE(StartScriptingRuntimeForTests());
    bool found = false;
    for (const InternalCallRegistry::Entry& entry : GetInternalCallRegistry().Entries())
        if (entry.name == "VektuEngine.VektuLogWriter::WriteStringToVektuLog")
        {
            found = true;
            EXPECT_EQ("Utils_VektuLogWriterBindings", entry.unit);
        }
    // The unit is compared just for a matching entry, so without this the test would pass if the
    // name were missing.
    EXPECT_TRUE(found);
}
