/*
 * Checks two runtime additions in a process where the fixture has already started scripting: the
 * switch for socket security and the name of the embedding host.
 */
#include "Runtime/Mono/MonoRuntimeAdditions.h"

#include "Runtime/Mono/MonoRuntime.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

namespace
{
class MonoRuntimeAdditionsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartScriptingRuntimeForTests()); }
};
} // namespace

TEST_F(MonoRuntimeAdditionsTest, SecuritySetUpSwitchesSocketSecurityOff)
{
    // Turned on first, so that the final 0 can come only from SetSecurityMode.
    mono_vektu_socket_security_enabled_set(true);
    EXPECT_EQ(1, mono_vektu_socket_security_enabled_get());
    SetSecurityMode();
    EXPECT_EQ(0, mono_vektu_socket_security_enabled_get());
}

TEST_F(MonoRuntimeAdditionsTest, EmbeddingHostNameIsMono)
{
    EXPECT_EQ("mono", MonoStringToCpp(mono_vektu_get_embeddinghostname()));
}
