// A script's own state through OnSerializeNetworkView (StreamFixtures.cs): what it writes goes
// out, a script that writes nothing or sits on an inactive object sends nothing, and an exception
// keeps what was written before it.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/BitStreamPacker.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/PackStateSpecialized.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Managed/Runtime/Network/NetworkTestFixtures.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"

#include <gtest/gtest.h>
#include <string>

namespace
{
// Runs SerializeMono on one Streamer script attached to a fresh GameObject, then checks the bits
// left in the stream and the text the managed side recorded. Tests choose what the script does
// with Behave, pack through Write and read the record through Calls. The chosen behaviour and the
// record are reached through static managed methods and so outlive the fixture's objects, which is
// why SetUp empties one and TearDown resets the other.
class SerializeMonoTest : public testing::Test
{
public:
    void SetUp() override
    {
        // Throws away what an earlier test may have recorded; taking the text also empties it, so
        // the next Calls reports only new activity.
        Calls();
        object = &CreateGameObject("Streaming", "Transform", nullptr);
        MonoScript* script = CreateMonoScriptFromScriptingType(NetworkFixtureClass("Streamer"));
        script->SetName("Streamer");
        // The ID is kept rather than the pointer, so TearDown can look the script up again and
        // skip it if it is already gone.
        m_Script = script->GetInstanceID();
        std::string error;
        streamer = static_cast<MonoBehaviour*>(
            AddComponent(*object, ClassID(MonoBehaviour), script, &error));
        // A fatal failure here keeps GoogleTest from running the test body, which uses streamer
        // without a null check.
        ASSERT_EQ(error, "");
    }
    void TearDown() override
    {
        // Back to the default, on which NothingWrittenIsNothingToSend relies when it packs without
        // calling Behave first.
        Behave(0);
        DestroyObjectHighLevel(object, true);
        if (Object* script = Object::IDToPointer(m_Script))
            DestroyObjectHighLevel(script, true);
    }

    static void Behave(int32_t behaviour)
    {
        // The runtime takes a value-type argument by address, hence a pointer to the local
        // integer.
        void* arguments[] = {&behaviour};
        CallStaticMonoMethod(NetworkFixtureClass("Streamer"), "Behave", arguments);
    }

    static std::string Calls()
    {
        return ScriptingStringToCpp(reinterpret_cast<MonoString*>(
            CallStaticMonoMethod(NetworkFixtureClass("Calls"), "Take", nullptr)));
    }

    bool Write(NetKit::BitStream& stream)
    {
        BitstreamPacker packer(stream, false);
        // The script reports the second member before the first, so these values show up as "-1
        // -1" in the recorded text.
        NetworkMessageInfo info = {-1.0, -1, NetworkViewID()};
        return SerializeMono(*streamer, packer, info);
    }

    Vektu::GameObject* object = nullptr;
    MonoBehaviour* streamer = nullptr;

private:
    int m_Script = 0;
};

TEST_F(SerializeMonoTest, WhatTheScriptWritesReadsBackIntoIt)
{
    Behave(1);
    NetKit::BitStream stream;
    EXPECT_TRUE(Write(stream));
    // One 32-bit integer (7) and one 32-bit float (0.5) make 64 bits.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 64U);
    EXPECT_EQ(Calls(), "Serialize writing -1 -1 Values 7 0.5");

    NetKit::BitStream incoming;
    incoming.Write(int32_t(42));
    incoming.Write(2.25F);
    BitstreamPacker reader(incoming, true);
    NetworkMessageInfo info = {1.5, 3, NetworkViewID()};
    SerializeMono(*streamer, reader, info);
    EXPECT_EQ(Calls(), "Serialize reading 3 1.5 Values 42 2.25");
}

TEST_F(SerializeMonoTest, NothingWrittenIsNothingToSend)
{
    NetKit::BitStream stream;
    EXPECT_FALSE(Write(stream));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0U);
    EXPECT_EQ(Calls(), "Serialize writing -1 -1");

    Behave(1);
    object->Deactivate(kDeactivateNormal);
    // With behaviour 1 an active script would write 64 bits, so a false result here comes from the
    // object being inactive.
    EXPECT_FALSE(Write(stream));
    EXPECT_EQ(Calls(), "") << "an inactive object's script is not called";
}

TEST_F(SerializeMonoTest, AnExceptionKeepsWhatWasWrittenBeforeIt)
{
    Behave(2);
    NetKit::BitStream stream;
    // Must exist before Write, because the exception is logged while the script is being called.
    LogCapture log;
    EXPECT_TRUE(Write(stream));
    // Only the first 32-bit value got out before the throw, and Write still reports that there is
    // something to send.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 32U);
    EXPECT_TRUE(log.Contains("stream broke")) << log.Console();
}
} // namespace
