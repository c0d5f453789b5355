// Script remote calls packed from argument arrays and invoked on the fixture scripts of
// RPCFixtures.cs: what each declaration accepts, what goes on the wire, and what an arriving call
// of a hostile peer can and cannot do.
#include "Platform/NetKit/StringCompressor.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Network/PackMonoRPC.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Managed/Runtime/Network/NetworkTestFixtures.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
// Registered while the program's statics are initialised, because googletest must know its
// environments before the tests start. It takes ownership of the pointer, so nothing here deletes
// it.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

const NetKit::SystemAddress kSender(0x7F000001, 25000);
// In milliseconds: a script that takes the info record reports this as 2.5.
const uint64_t kTimestamp = 2500;

// Each test builds one game object, adds fixture scripts to it, packs a call into a bit stream and
// hands the same stream back for delivery. What ran is read from a record that the managed side
// keeps for the whole process, so it has to be emptied between tests.
class PackMonoRPCTest : public testing::Test
{
public:
    void SetUp() override
    {
        // Throws away whatever an earlier test left in the record.
        Calls();
        object = &CreateGameObject("Caller", "Transform", nullptr);
        m_Objects.push_back(object->GetInstanceID());
    }
    void TearDown() override
    {
        // The game object's ID was stored first, so it goes before the script assets that its
        // components use.
        for (int id : m_Objects)
            if (Object* live = Object::IDToPointer(id))
                DestroyObjectHighLevel(live, true);
        m_Objects.clear();
        // A coroutine RPC such as Later can still be waiting when its test ends. Its pending calls
        // are cleared and the queued releases processed here, so that neither reaches the next
        // test.
        GetDelayedCallManager().ClearAll();
        ProcessQueuedCoroutineReleases();
    }

    // Can be called several times in one test. Calls are delivered to the scripts in the order
    // they were added here.
    MonoBehaviour& AddScript(const char* className)
    {
        MonoClass* klass = NetworkFixtureClass(className);
        EXPECT_NE(klass, nullptr) << className;
        MonoScript* script = CreateMonoScriptFromScriptingType(klass);
        script->SetName(className);
        m_Objects.push_back(script->GetInstanceID());
        std::string error;
        Vektu::Component* component = AddComponent(*object, ClassID(MonoBehaviour), script, &error);
        EXPECT_EQ(error, "");
        return *static_cast<MonoBehaviour*>(component);
    }

    // One of the argument arrays of the fixture's Arguments class.
    static MonoArray* Arguments(const char* name)
    {
        return reinterpret_cast<MonoArray*>(
            CallStaticMonoMethod(NetworkFixtureClass("Arguments"), name, nullptr));
    }

    // Returns the calls recorded since the last read, in order and separated by spaces, and
    // empties the record. A second read with no call between gives an empty string.
    static std::string Calls()
    {
        return ScriptingStringToCpp(reinterpret_cast<MonoString*>(
            CallStaticMonoMethod(NetworkFixtureClass("Calls"), "Take", nullptr)));
    }

    // The call is packed for the game object and not for one script, so every script on it that
    // declares the method has a say. False means that the arguments were refused.
    bool Pack(const char* method, const char* arguments, NetKit::BitStream& stream)
    {
        return PackRPCParameters(*object, method, stream, Arguments(arguments), nullptr);
    }

    // Delivers with the fixed sender and timestamp and an unassigned view ID. The sender's address
    // belongs to no player here, and a script sees it as -1.
    bool Invoke(const char* method, NetKit::BitStream& stream)
    {
        return UnpackAndInvokeRPCMethod(*object, method, stream, kSender, NetworkViewID(),
                                        kTimestamp, nullptr);
    }

    Vektu::GameObject* object = nullptr;

private:
    std::vector<int> m_Objects;
};

// IntFloat holds 3 and 1.5. Pair reports just these, while WithInfo also reports the sender -1 and
// the time 2.5, which come from the delivery and not from the stream. The escaped bytes in the
// Every row are the UTF-8 form of one accented letter, which shows that text outside ASCII
// survives the trip.
TEST_F(PackMonoRPCTest, ArgumentsReachTheMethodAsDeclared)
{
    AddScript("Receiver");
    struct Row
    {
        const char* method;
        const char* arguments;
        const char* called;
    } const rows[] = {
        {"WithInfo", "IntFloat", "WithInfo 3 1.5 -1 2.5"},
        {"Pair", "IntFloat", "Receiver.Pair 3 1.5"},
        {"Every", "Every", "Every True -7 0.25 h\xC3\xA9llo 4 2/5/1 2 0.5 1 9,8,7"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.method);
        NetKit::BitStream stream;
        ASSERT_TRUE(Pack(row.method, row.arguments, stream));
        EXPECT_TRUE(Invoke(row.method, stream));
        EXPECT_EQ(Calls(), row.called);
    }
}

TEST_F(PackMonoRPCTest, ArgumentsGoInTheTablesWireForm)
{
    AddScript("Receiver");
    NetKit::BitStream stream;
    ASSERT_TRUE(Pack("WithInfo", "IntFloat", stream));
    // 32 bits each, most significant byte first; the info record takes nothing.
    ASSERT_EQ(stream.GetNumberOfBitsUsed(), 64U);
    int32_t i = 0;
    float f = 0.0F;
    ASSERT_TRUE(stream.Read(i));
    ASSERT_TRUE(stream.Read(f));
    EXPECT_EQ(i, 3);
    // 1.5 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(f, 1.5F);
}

// The checks happen on the sending side, before anything could reach a peer. Parameter numbers in
// the messages count from 0, so parameter 1 of Pair is its second, the float.
TEST_F(PackMonoRPCTest, ArgumentsThatDoNotFitSendNothing)
{
    AddScript("Receiver");
    struct Row
    {
        const char* method;
        const char* arguments;
        const char* error;
    } const rows[] = {
        {"Single", "IntFloat",
         "Sending RPC 'Single' failed because the number of supplied parameters doesn't match "
         "the rpc declaration. Expected 1 but got 2 parameters."},
        {"Pair", "IntDouble",
         "Sending RPC failed because 'Pair' parameter 1 didn't match the RPC declaration. "
         "Expected 'System.Single' but got 'System.Double'"},
        {"Pair", "NullInt", "Sending RPC failed because 'Pair' parameter 0 was null"},
        {"Colour", "Colour",
         "Sending RPC failed because 'Colour' parameter 0 (VektuEngine.Color) is not supported."},
        {"IntArray", "Ints",
         "Sending RPC failed because 'IntArray' parameter 0 (System.Int32[]) is not supported."},
        {"Unmarked", "One",
         "RPC call failed because the function 'Unmarked' in 'Receiver' does not have the RPC "
         "attribute. You need to add the RPC attribute in front of the function declaration"},
        {"Missing", "One",
         "RPC call failed because the function 'Missing' does not exist in the any script "
         "attached to'Caller'"},
    };
    for (const Row& row : rows)
    {
        // Traced by message because Pair appears in two rows and its name alone would not tell
        // them apart.
        SCOPED_TRACE(row.error);
        // A new capture for each row keeps an earlier row's message from satisfying this one.
        LogCapture log;
        NetKit::BitStream stream;
        EXPECT_FALSE(Pack(row.method, row.arguments, stream));
        EXPECT_TRUE(log.Contains(row.error)) << log.Console();
    }
}

TEST_F(PackMonoRPCTest, EveryScriptThatDeclaresTheMethodChecksAndReceivesIt)
{
    AddScript("Receiver");
    AddScript("Second");
    NetKit::BitStream stream;
    ASSERT_TRUE(Pack("Pair", "IntFloat", stream));
    // Two scripts receive the call, yet the stream holds one int and one float, 32 + 32 bits. A
    // copy for each script would take 128.
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 64U) << "the arguments are written once";
    EXPECT_TRUE(Invoke("Pair", stream));
    EXPECT_EQ(Calls(), "Receiver.Pair 3 1.5 Second.Pair 3 1.5");

    // This script declares Pair with a single parameter. One script that disagrees is enough to
    // refuse the whole call, although the other two would accept it.
    AddScript("Narrow");
    LogCapture log;
    NetKit::BitStream refused;
    EXPECT_FALSE(Pack("Pair", "IntFloat", refused));
    EXPECT_TRUE(log.Contains("Expected 1 but got 2 parameters.")) << log.Console();
}

TEST_F(PackMonoRPCTest, AnExceptionStopsTheDeliveryToLaterScripts)
{
    AddScript("Receiver");
    AddScript("Second");
    NetKit::BitStream stream;
    ASSERT_TRUE(Pack("Throws", "One", stream));
    LogCapture log;
    // The argument 11 fits, so packing succeeds and the failure appears only on delivery, as a
    // false result and a logged exception.
    EXPECT_FALSE(Invoke("Throws", stream));
    EXPECT_EQ(Calls(), "Throws");
    EXPECT_TRUE(log.Contains("refused 11")) << log.Console();
}

TEST_F(PackMonoRPCTest, AnRPCMayBeACoroutine)
{
    AddScript("Receiver");
    NetKit::BitStream stream;
    ASSERT_TRUE(Pack("Later", "One", stream));
    LogCapture log;
    EXPECT_TRUE(Invoke("Later", stream));
    // The part up to the first yield runs within the delivery itself, with no frame in between.
    EXPECT_EQ(Calls(), "Later start 11");
    // Leaves out the first letter to match both "Error" and "error".
    EXPECT_FALSE(log.Contains("rror")) << log.Console();
}

TEST_F(PackMonoRPCTest, AnOverlongStringIsReportedAndSentCut)
{
    AddScript("Receiver");
    NetKit::BitStream stream;
    LogCapture log;
    // Too long a string is no reason to refuse the call: packing reports it and still succeeds,
    // and 4095 characters arrive.
    ASSERT_TRUE(Pack("Text", "LongText", stream));
    EXPECT_TRUE(log.Contains("Strings sent via RPC calls may not be larger than 4096 UTF8 "
                             "characters"));
    EXPECT_TRUE(Invoke("Text", stream));
    EXPECT_EQ(Calls(), "Text 4095");
}

// What a peer may send: only RPC methods run, and a call whose bits do not fit the declaration
// runs nothing.
TEST_F(PackMonoRPCTest, AHostileCallRunsNothingItShouldNot)
{
    AddScript("Receiver");
    struct Row
    {
        const char* name;
        const char* method;
        std::vector<uint8_t> bytes;
        // How many bits of the bytes are sent. In the cut Pair row 40 bits are a whole int and
        // only 8 of the float's 32. In the Bytes row the first 32 bits claim 2147483647 bytes, but
        // only 16 bits follow.
        uint32_t bits;
        const char* error;
    } const rows[] = {
        {"a method without the attribute",
         "Unmarked",
         {0, 0, 0, 1},
         32,
         "does not have the RPC attribute"},
        {"a method no script has",
         "Nowhere",
         {0, 0, 0, 1},
         32,
         "does not exist in any script attached to'Caller'"},
        {"arguments cut short",
         "Pair",
         {0, 0, 0, 1, 0x3F},
         40,
         "parameters didn't match the function declaration. 'Pair' of 'Receiver'."},
        {"a byte count beyond the message",
         "Bytes",
         {0x7F, 0xFF, 0xFF, 0xFF, 1, 2},
         48,
         "parameters didn't match the function declaration. 'Bytes' of 'Receiver'."},
        {"an element type other than bytes",
         "IntArray",
         {0, 0, 0, 1, 0, 0, 0, 5},
         64,
         "parameters didn't match the function declaration. 'IntArray' of 'Receiver'."},
        {"a value type outside the table",
         "Colour",
         {0, 0, 0, 0},
         32,
         "parameters didn't match the function declaration. 'Colour' of 'Receiver'."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        NetKit::BitStream stream;
        stream.WriteBits(row.bytes.data(), row.bits, false);
        LogCapture log;
        EXPECT_FALSE(Invoke(row.method, stream));
        // The first int of the cut Pair call decodes well, and still the method does not run: all
        // arguments must be read before the script is entered.
        EXPECT_EQ(Calls(), "");
        EXPECT_TRUE(log.Contains(row.error)) << log.Console();
    }
}

TEST_F(PackMonoRPCTest, AStringThatCannotBeDecodedArrivesAsNull)
{
    AddScript("Receiver");
    NetKit::BitStream stream;
    // Written by hand, since packing a string would produce bits that decode. Unlike the misfits
    // above, this one does not stop the call, so a method with a string parameter must expect
    // null.
    stream.Write(uint8_t(0xFF));
    EXPECT_TRUE(Invoke("Text", stream));
    EXPECT_EQ(Calls(), "Text null");
}
} // namespace
