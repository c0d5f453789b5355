// The social API's script objects run in the engine's script manager, which also makes the
// textures their profiles and sample data hold.
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

namespace
{
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);
} // namespace
