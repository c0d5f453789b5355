/*
 * Tests how messages get their numbers and how they reach component classes. Identifiers are
 * sorted by name and numbered by position; a MessageHandler then combines them with one row of
 * callbacks per class ID and answers whether a class handles a message. Some tests query the
 * process-wide handler behind Handler(), which needs the object model set up first, while others
 * build a handler of their own from hand-made rows so that they can register wrong parameters or
 * switch delivery off. Delivered messages are observed through the shared TestEvents() list, which
 * is cleared before each fixture test.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Tests/Runtime/BaseClasses/TestComponents.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
class MessageTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override { TestEvents().clear(); }

    const MessageHandler& Handler() { return Vektu::GameObject::GetMessageHandler(); }
};

// The tests that register this callback ask only whether it is present in the tables, so it needs
// no effect.
void IgnoreMessage(void*, int, MessageData&) {}

TEST_F(MessageTest, MessageIDsFollowTheNameOrder)
{
    // Adding or removing a message shifts the numbers of the names sorted behind it, so the count
    // and the fixed IDs below have to be updated together. With 39 messages the valid IDs run from
    // 0 to 38.
    EXPECT_EQ(Handler().GetMessageCount(), 39);
    EXPECT_EQ(kForceRecreateCollider.messageID, 0);
    EXPECT_EQ(kPlayerFocus.messageID, 1);
    EXPECT_EQ(kTransformChanged.messageID, 32);
    EXPECT_EQ(kShiftLightmapIndex.messageID, 38);
    EXPECT_STREQ(Handler().MessageIDToName(32), "OnTransformChanged");
    EXPECT_EQ(Handler().MessageIDToParameter(32), ClassID(int));
    EXPECT_EQ(Handler().MessageIDToMessageIdentifier(38).messageID, 38);
    EXPECT_EQ(Handler().MessageNameToIndex("OnLayersChanged"), kLayerChanged.messageID);
    // A notification is not among the handler's messages, so its name is not found and the index
    // is -1.
    EXPECT_EQ(Handler().MessageNameToIndex("OnDestroyedComponent"), -1);
    // Starts at 1 because each name is compared with the one before it. The strict comparison also
    // rules out two IDs with the same name.
    for (int id = 1; id < Handler().GetMessageCount(); ++id)
        EXPECT_LT(std::string(Handler().MessageIDToName(id - 1)), Handler().MessageIDToName(id));
}

TEST_F(MessageTest, NotificationsAreNumberedByTheNotificationManager)
{
    const MessageIdentifier::SortedMessages notifications =
        MessageIdentifier::GetSortedMessages(true);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications.begin()->first, "OnDestroyedComponent");
    // Notifications are counted separately from messages, so this 0 does not clash with
    // kForceRecreateCollider, which also has ID 0. An ID is therefore meaningful only together
    // with the kind of identifier it came from.
    EXPECT_EQ(kDestroyedComponentNotification.messageID, 0);
}

TEST_F(MessageTest, ConflictingDefinitionsKeepTheFirst)
{
    MessageIdentifier first("OnSomething", MessageIdentifier::kDeliverToScripts, ClassID(int));
    MessageIdentifier sameAgain("OnSomething", MessageIdentifier::kDeliverToScripts, ClassID(int));
    MessageIdentifier otherParameter("OnSomething", MessageIdentifier::kDeliverToScripts,
                                     ClassID(float));
    MessageIdentifier otherOptions("OnSomething", MessageIdentifier::kNoOptions, ClassID(int));
    MessageIdentifier notification("OnSomething", MessageIdentifier::kNotificationOnly);
    // The identifiers of this test are not left in the process-wide list.
    MessageIdentifier::RegisteredMessages& registered = MessageIdentifier::GetRegisteredMessages();
    // The 5 must match the number of identifiers constructed above, as they are the newest
    // entries. The list is cut before the first assertion because a fatal failure would leave the
    // test early.
    registered.resize(registered.size() - 5);

    struct Case
    {
        const char* name;
        MessageIdentifier* second;
        const char* message;
    };
    // The first definition is expected to win in every row. The last row logs nothing although its
    // options differ, because a notification is not gathered when the flag passed to SortMessages
    // is false.
    const Case cases[] = {
        {"same definition", &sameAgain, nullptr},
        {"other parameter", &otherParameter,
         "There are conflicting definitions of the message: OnSomething. The parameter of one "
         "message has to be the same across all definitions of that message."},
        {"other options", &otherOptions,
         "There are conflicting options of the message: OnSomething"},
        {"notification", &notification, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh capture for each row keeps a message logged by one case from satisfying or
        // spoiling the next.
        LogCapture log;
        const MessageIdentifier::SortedMessages sorted =
            MessageIdentifier::SortMessages({&first, c.second}, false);
        ASSERT_EQ(sorted.size(), 1u);
        EXPECT_EQ(sorted.at("OnSomething").parameterClassId, ClassID(int));
        EXPECT_EQ(sorted.at("OnSomething").options, MessageIdentifier::kDeliverToScripts);
        if (c.message != nullptr)
            EXPECT_TRUE(log.Contains(c.message));
        else
            EXPECT_TRUE(log.Messages().empty());
    }
}

TEST_F(MessageTest, HandlersAreInheritedDownTheClassTree)
{
    struct Case
    {
        int classID;
        const MessageIdentifier& message;
        bool handled;
    };
    // TestListener's handler for kEnterTrigger also counts for DerivedTestListener, but
    // inheritance does not run upwards: its base Component stays without one.
    const Case cases[] = {
        {ClassID(TestListener), kEnterTrigger, true},
        {ClassID(DerivedTestListener), kEnterTrigger, true},
        {ClassID(DerivedTestListener), kTransformChanged, true},
        {ClassID(TestListener), kExitTrigger, false},
        {ClassID(Component), kEnterTrigger, false},
        {ClassID(GameObject), kLayerChanged, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.classID) + " " + c.message.messageName);
        EXPECT_EQ(Handler().HasMessageCallback(c.classID, c.message.messageID), c.handled);
    }
}

TEST_F(MessageTest, AllMessagesHandlerGetsOnlyScriptDeliveredMessages)
{
    int handled = 0;
    for (int id = 0; id < Handler().GetMessageCount(); ++id)
    {
        const MessageIdentifier& message = Handler().MessageIDToMessageIdentifier(id);
        // ScriptLikeComponent should handle a message exactly when the option bit for scripts is
        // set, so the expected answer comes from the message itself. The total of 31 out of 39
        // guards against the bit being lost or added on some message.
        const bool expected = (message.options & MessageIdentifier::kDeliverToScripts) != 0;
        EXPECT_EQ(Handler().HasMessageCallback(ClassID(ScriptLikeComponent), id), expected)
            << message.messageName;
        handled += expected ? 1 : 0;
    }
    EXPECT_EQ(handled, 31);

    ScriptLikeComponent* script = NewTestObject<ScriptLikeComponent>();
    EXPECT_TRUE(Handler().WillHandleMessage(script, ClassID(ScriptLikeComponent),
                                            kBecameVisible.messageID));
    // HasMessageCallback looks at the class alone, while WillHandleMessage also asks the object.
    // Clearing this field makes the same object turn down a message that it accepted just before.
    script->canHandle = false;
    EXPECT_FALSE(Handler().WillHandleMessage(script, ClassID(ScriptLikeComponent),
                                             kBecameVisible.messageID));
    EXPECT_FALSE(
        Handler().WillHandleMessage(script, ClassID(ScriptLikeComponent), kLayerChanged.messageID));
    DestroySingleObject(script);
}

TEST_F(MessageTest, HandlerWithTheWrongParameterIsReportedAndNotDispatched)
{
    // Rows are indexed by class ID, so the table needs one more row than the largest ID used, here
    // that of DerivedTestListener.
    MessageForwarders forwarders(ClassID(DerivedTestListener) + 1);
    forwarders[ClassID(TestListener)].RegisterMessageCallback(kEnterTrigger.messageID,
                                                              IgnoreMessage, ClassID(GameObject));
    forwarders[ClassID(TestListener)].RegisterMessageCallback(kLayerChanged.messageID,
                                                              IgnoreMessage, 0);
    // The derived row gets no callbacks of its own, so what it handles later can come only from
    // TestListener's row.
    forwarders[ClassID(DerivedTestListener)].AddBaseMessages(forwarders[ClassID(TestListener)]);

    // The capture has to exist before Initialize, which is where the mismatch is reported.
    LogCapture log;
    MessageHandler handler;
    handler.InitializeMessageIdentifiers();
    handler.Initialize(forwarders);
    EXPECT_TRUE(log.Contains("The message: OnTriggerEnter in the class with classID: " +
                             std::to_string(ClassID(TestListener)) +
                             " uses a parameter type that is different from the message's "
                             "parameter type: 1 != 56."));
    // The refused callback is gone for the derived class too, while kLayerChanged from the same
    // row survives. One bad handler therefore does not cost a class its other messages.
    EXPECT_FALSE(handler.HasMessageCallback(ClassID(TestListener), kEnterTrigger.messageID));
    EXPECT_FALSE(handler.HasMessageCallback(ClassID(DerivedTestListener), kEnterTrigger.messageID));
    EXPECT_TRUE(handler.HasMessageCallback(ClassID(DerivedTestListener), kLayerChanged.messageID));
}

TEST_F(MessageTest, DeliveryOfOneMessageToOneClassSwitchesOffAndBackOn)
{
    MessageForwarders forwarders(ClassID(DerivedTestListener) + 1);
    forwarders[ClassID(TestListener)].RegisterMessageCallback(kTransformChanged.messageID,
                                                              IgnoreMessage, ClassID(int));
    forwarders[ClassID(TestListener)].RegisterMessageCallback(kEnterTrigger.messageID,
                                                              IgnoreMessage, ClassID(GameObject));
    LogCapture log;
    MessageHandler handler;
    handler.InitializeMessageIdentifiers();
    handler.Initialize(forwarders);
    struct Case
    {
        const char* name;
        int classID;
        const MessageIdentifier& message;
        bool enabled;
        bool handled;
    };
    // The rows share one handler and run in order: the second undoes the first. Enabling only
    // lifts an earlier switch-off; it cannot create a callback that was never registered or bring
    // back one that Initialize refused.
    const Case cases[] = {
        {"switched off", ClassID(TestListener), kTransformChanged, false, false},
        {"switched on again", ClassID(TestListener), kTransformChanged, true, true},
        {"a class without a handler stays without", ClassID(Component), kTransformChanged, true,
         false},
        {"a handler of the wrong parameter stays refused", ClassID(TestListener), kEnterTrigger,
         true, false},
    };
    for (const Case& c : cases)
    {
        handler.SetMessageEnabled(c.classID, c.message.messageID, c.enabled);
        EXPECT_EQ(handler.HasMessageCallback(c.classID, c.message.messageID), c.handled) << c.name;
    }
    // These two calls have no result to check; they must simply return without touching the
    // tables. The message count is one past the last valid ID.
    handler.SetMessageEnabled(-1, kTransformChanged.messageID, true);
    handler.SetMessageEnabled(ClassID(TestListener), handler.GetMessageCount(), true);
}

// Class and message IDs come from stored component lists and from callers: outside the tables
// they handle nothing and index nothing.
TEST_F(MessageTest, IDsOutsideTheTablesHandleNothing)
{
    // Covers a negative ID, the first ID past the end and one far beyond it.
    const int classIDs[] = {-1, Handler().GetClassCount(), 100000};
    for (int classID : classIDs)
    {
        EXPECT_FALSE(Handler().HasMessageCallback(classID, kLayerChanged.messageID));
        EXPECT_FALSE(Handler().WillHandleMessage(nullptr, classID, kLayerChanged.messageID));
        MessageData data;
        // The object is null, so a callback reached by mistake would be handed a null receiver.
        Handler().HandleMessage(nullptr, classID, kLayerChanged.messageID, data);
    }
    EXPECT_FALSE(Handler().HasMessageCallback(ClassID(TestListener), -1));
    EXPECT_FALSE(Handler().HasMessageCallback(ClassID(TestListener), Handler().GetMessageCount()));
}

TEST_F(MessageTest, SendMessageDirectCallsOnlyAHandlingClass)
{
    TestListener* listener = NewTestObject<TestListener>();
    listener->label = "direct";
    Vektu::Component* plain = NewTestObject<Vektu::Component>();
    MessageData data;
    data.SetData(7, ClassID(int));
    Vektu::SendMessageDirect(*listener, kTransformChanged, data);
    Vektu::SendMessageDirect(*plain, kTransformChanged, data);
    Vektu::SendMessageDirect(*listener, kExitTrigger, data);
    // Three sends leave one event: the plain component has no handler for the message, and
    // TestListener has none for kExitTrigger.
    EXPECT_EQ(TestEvents(), std::vector<std::string>{"direct:OnTransformChanged"});
    EXPECT_EQ(listener->lastData.GetData<int>(), 7);
    EXPECT_EQ(listener->lastData.type, ClassID(int));
    DestroySingleObject(listener);
    DestroySingleObject(plain);
}

TEST(MessageDataTest, CarriesOneWordOfAnyKind)
{
    MessageData data;
    EXPECT_EQ(data.type, 0);
    EXPECT_EQ(data.data, 0);
    data.SetData(2.5f, ClassID(float));
    // The fraction matters: a value converted to an integer on its way in would come back as 2.
    EXPECT_EQ(data.GetData<float>(), 2.5f);
    data.SetData(true, ClassID(bool));
    EXPECT_TRUE(data.GetData<bool>());
    int value = 0;
    // The type is a label chosen by the caller and is not compared with the C++ type: here an int
    // pointer travels under the class ID of Component.
    data.SetData(&value, ClassID(Component));
    EXPECT_EQ(data.GetData<int*>(), &value);
    EXPECT_EQ(data.type, ClassID(Component));
}
} // namespace
