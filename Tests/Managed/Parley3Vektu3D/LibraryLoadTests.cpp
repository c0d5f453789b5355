// The realtime client library's test program loads the library as the player loads Data/Managed:
// its script manager takes the library that the test assembly references beside the engine
// assembly and the test assembly.
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(ParleyLibraryLoad, TheScriptManagerLoadsTheLibraryTheTestsReference)
{
    const std::vector<std::string> libraries =
        ReferencedLibraryAssemblies(GetManagedTestAssemblyImage());
    EXPECT_EQ(std::vector<std::string>{"Parley3Vektu3D.dll"}, libraries);

    MonoManager& manager = LoadScriptManagerForTests();
    EXPECT_EQ(1, manager.GetAssemblyIndexFromAssemblyName("Parley3Vektu3D.dll"));
    EXPECT_NE(nullptr, manager.GetMonoClassWithAssemblyName("Protocol", "Brindle.Client.Parley",
                                                            "Parley3Vektu3D.dll"))
        << GetScriptManagerLoadConsole();
}
