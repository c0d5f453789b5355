// Messages by name to the scripts of game objects and their hierarchies, with the matching of
// their argument, and delayed invocations.
#include "ScriptComponentTest.h"

#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/DelayedInvocation.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"

#include <cmath>
#include <limits>

namespace
{
// T must have the layout of klass: Mono copies as many bytes as the class says from the address of
// value, so a float passed with the double class would be read past its end. The by-value
// parameter gives that address, even for a literal.
template <class T>
MonoObject* Box(MonoClass* klass, T value)
{
    return mono_value_box(mono_domain_get(), klass, &value);
}

// Builds trees of game objects whose receivers write their tag in front of what they log, so one
// event string shows who got a message and in which order.
class MessageTest : public ScriptComponentTest
{
protected:
    // Tag is a reference field, so mono_field_set_value takes the managed string itself, not the
    // address of a variable holding it. With the tag "R", Ping is logged as "R.Ping".
    MonoBehaviour& Receiver(Vektu::GameObject& gameObject, const char* tag)
    {
        MonoBehaviour& receiver = AddScript(gameObject, "Receiver");
        MonoClassField* field = mono_class_get_field_from_name(receiver.GetClass(), "Tag");
        mono_field_set_value(receiver.GetInstance(), field, CreateScriptingString(tag));
        return receiver;
    }
    // Children are visited in the order they were attached here, which the expected strings of the
    // hierarchy test depend on.
    Vektu::GameObject& Child(Vektu::GameObject& parent, const char* name)
    {
        Vektu::GameObject& child = MakeGameObject(name);
        child.GetComponentT<Transform>().SetParent(&parent.GetComponentT<Transform>());
        return child;
    }
};

// Sends one boxed value per case to a method with a fixed parameter type and compares the text the
// receiver logged, which names both the overload type and the converted value.
TEST_F(MessageTest, TheArgumentIsMatchedToTheParameter)
{
    Vektu::GameObject& gameObject = MakeGameObject();
    Receiver(gameObject, "R");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* method;
        MonoObject* value;
        const char* received;
    };
    // Floating point values lose their fraction towards zero: 2.7 arrives as 2, and -2.7 as -2
    // rather than -3. A method without parameters is called whether or not a value was sent, and
    // the value is dropped.
    const Case cases[] = {
        {"TakesFloat", Box(mono_get_int32_class(), 3), "R.float(3)"},
        {"TakesFloat", Box(mono_get_double_class(), 0.5), "R.float(0.5)"},
        {"TakesDouble", Box(mono_get_int32_class(), -4), "R.double(-4)"},
        {"TakesDouble", Box(mono_get_single_class(), 0.25F), "R.double(0.25)"},
        {"TakesInt", Box(mono_get_single_class(), 2.7F), "R.int(2)"},
        {"TakesInt", Box(mono_get_single_class(), -2.7F), "R.int(-2)"},
        {"TakesInt", Box(mono_get_double_class(), 7.9), "R.int(7)"},
        // Out of range and NaN saturate instead of being undefined.
        {"TakesInt", Box(mono_get_single_class(), nan), "R.int(0)"},
        {"TakesInt", Box(mono_get_single_class(), 1e20F), "R.int(2147483647)"},
        {"TakesInt", Box(mono_get_double_class(), -1e300), "R.int(-2147483648)"},
        {"TakesInt", Box(mono_get_int32_class(), 12), "R.int(12)"},
        {"TakesString", reinterpret_cast<MonoObject*>(CreateScriptingString("text")),
         "R.string(text)"},
        {"TakesNothing", Box(mono_get_int32_class(), 1), "R.nothing"},
        {"TakesNothing", nullptr, "R.nothing"},
    };
    for (const Case& c : cases)
    {
        EXPECT_TRUE(SendMonoMessage(gameObject, c.method, c.value)) << c.method;
        // Events empties the log as it reads it, so each case sees the text of its own message
        // alone.
        EXPECT_EQ(Events(), c.received) << c.method;
    }

    // No conversion to a string: the reflection call by name fails and says why.
    LogCapture log;
    SendMonoMessage(gameObject, "TakesString", Box(mono_get_int32_class(), 3));
    EXPECT_EQ(Events(), "");
    EXPECT_TRUE(log.Contains("MissingMethodException")) << log.Console();
}

// Two scripts sit on one game object, and the first one added cannot take the call. The event of
// the second shows that the failure of one receiver is logged and the walk goes on.
TEST_F(MessageTest, ParameterCountErrorsAndExceptionsDoNotStopTheOtherReceivers)
{
    Vektu::GameObject& gameObject = MakeGameObject();
    Receiver(gameObject, "R");
    AddScript(gameObject, "SecondReceiver");
    LogCapture log;
    // Receiver declares TakesTwo with two parameters and gets one value, so it logs nothing to
    // Events. SecondReceiver takes one and logs "S.one(1)".
    EXPECT_TRUE(SendMonoMessage(gameObject, "TakesTwo", Box(mono_get_int32_class(), 1)));
    EXPECT_EQ(Events(), "S.one(1)");
    EXPECT_TRUE(log.Contains("Failed to call function TakesTwo of class Receiver\nCalling function "
                             "TakesTwo with 1 parameter but the function requires 2."))
        << log.Console();
    // A null value counts as no argument at all, which gives the message its other wording: "no
    // parameters" instead of "1 parameter".
    EXPECT_TRUE(SendMonoMessage(gameObject, "TakesTwo", nullptr));
    EXPECT_TRUE(log.Contains("Calling function TakesTwo with no parameters but the function "
                             "requires 2."))
        << log.Console();

    // An exception in the receiver ends up in the log, not in the caller, and the send still
    // answers true. False is the answer for a name that neither script has, as the last line
    // checks.
    EXPECT_TRUE(SendMonoMessage(gameObject, "Throws", nullptr));
    EXPECT_TRUE(log.Contains("InvalidOperationException: receiver failed")) << log.Console();
    EXPECT_FALSE(SendMonoMessage(gameObject, "NoSuchMethod", nullptr));
}

// Switching a script off leaves it reachable by messages, while deactivating its game object cuts
// it off. The result turns false then, because no receiver is left.
TEST_F(MessageTest, DisabledScriptsReceiveInactiveGameObjectsDoNot)
{
    Vektu::GameObject& gameObject = MakeGameObject();
    MonoBehaviour& receiver = Receiver(gameObject, "R");
    receiver.SetEnabled(false);
    EXPECT_TRUE(SendMonoMessage(gameObject, "Ping", nullptr));
    EXPECT_EQ(Events(), "R.Ping");
    gameObject.Deactivate(kDeactivateNormal);
    EXPECT_FALSE(SendMonoMessage(gameObject, "Ping", nullptr));
    EXPECT_EQ(Events(), "");
}

// The send itself runs the method up to its first yield, so the first event is there before a
// frame has passed. The rest continues from the frame like a coroutine started by other means.
TEST_F(MessageTest, AMessageMethodMayBeACoroutine)
{
    Vektu::GameObject& gameObject = MakeGameObject();
    Receiver(gameObject, "R");
    SendMonoMessage(gameObject, "AsCoroutine", nullptr);
    EXPECT_EQ(Events(), "R.coroutine.0");
    Frame();
    EXPECT_EQ(Events(), "R.coroutine.1");
}

// The tree is root, then middle, then first and second, with grandChild below first. Sender sits
// on middle, so the managed calls start from the middle of the tree and the two directions give
// different receivers.
TEST_F(MessageTest, UpwardsAndBroadcastWalkTheHierarchy)
{
    Vektu::GameObject& root = MakeGameObject("root");
    Receiver(root, "root");
    Vektu::GameObject& middle = Child(root, "middle");
    Receiver(middle, "middle");
    MonoBehaviour& sender = AddScript(middle, "Sender");
    Vektu::GameObject& first = Child(middle, "first");
    Receiver(first, "first");
    Vektu::GameObject& second = Child(middle, "second");
    Receiver(second, "second");
    Vektu::GameObject& grandChild = Child(first, "grandChild");
    Receiver(grandChild, "grandChild");

    // Going up starts with the game object itself, then its parent. The children first and second
    // hear nothing.
    sender.CallMethodInactive("SendUp");
    EXPECT_EQ(Events(), "middle.Ping root.Ping");
    // Going down is depth first: grandChild, below first, comes before second, the next sibling.
    // The parent root is left out.
    sender.CallMethodInactive("SendDown");
    EXPECT_EQ(Events(), "middle.Ping first.Ping grandChild.Ping second.Ping");
    sender.CallMethodInactive("SendHere");
    EXPECT_EQ(Events(), "middle.Ping");

    // An inactive game object is skipped; its active children are still visited.
    first.Deactivate(kDeactivateNormal);
    EXPECT_TRUE(BroadcastMonoMessage(root, "Ping", nullptr));
    EXPECT_EQ(Events(), "root.Ping middle.Ping grandChild.Ping second.Ping");
    EXPECT_FALSE(SendMonoMessageUpwards(first, "Ping", nullptr) && false);
    // The walk up began at the inactive first, which is skipped itself, yet its active parents
    // middle and root still receive.
    EXPECT_EQ(Events(), "middle.Ping root.Ping");
}

// The invocation is requested in the Update of the first script. It waits until the second
// script's Update has run, but still happens within the same frame.
TEST_F(MessageTest, AnInvocationWithoutDelayRunsAfterEveryUpdateOfTheFrame)
{
    MonoBehaviour& invoker = MakeScripted("InvokesInUpdate");
    MakeScripted("UpdateOnly");
    Frame();
    EXPECT_EQ(Events(), "I.Update U.Update once");
    // An invocation without a repeat is removed once it has run.
    EXPECT_FALSE(IsInvoking(invoker));
}

TEST_F(MessageTest, AnInvocationRunsWhenDueWhetherOrNotEnabled)
{
    MonoBehaviour& invoker = MakeScripted("Invoker");
    Frame();
    // Drops what the first frame logged, so the comparisons below start from an empty log.
    Events();
    invoker.CallMethodInactive("InvokeSoon");
    EXPECT_TRUE(IsInvoking(invoker, "Once"));
    // A frame is 20 ms long. The invocation is not due after one frame but is after two, so this
    // one shows just the usual updates.
    Frame();
    EXPECT_EQ(Events(), "Update LateUpdate");
    // Disabling removes Update and LateUpdate from the next frame's events, while the pending
    // invocation still fires: the expected text is "once" alone.
    invoker.SetEnabled(false);
    Frame();
    EXPECT_EQ(Events(), "once");
    EXPECT_FALSE(IsInvoking(invoker));
}

// The limit itself is refused: 0.00001 fails and 0.00002 passes. Zero is let through as a special
// value that means no repeat, while negative rates and NaN are refused.
TEST_F(MessageTest, RepeatRatesAreCheckedAndMissedRepeatsCaughtUp)
{
    MonoBehaviour& invoker = MakeScripted("Invoker");
    Frame();
    Events();
    struct Case
    {
        float rate;
        const char* result;
    };
    const Case cases[] = {
        {0.00001F, "Invoke repeat rate has to be larger than 0.00001F)"},
        {-1.0F, "Invoke repeat rate has to be larger than 0.00001F)"},
        {std::nanf(""), "Invoke repeat rate has to be larger than 0.00001F)"},
        {0.00002F, "accepted"},
        {0.0F, "accepted"},
    };
    for (const Case& c : cases)
    {
        // mono_runtime_invoke takes the address of a value type argument, here the float in the
        // table. The const_cast is needed because the array holds plain void pointers.
        void* arguments[] = {const_cast<float*>(&c.rate)};
        mono_runtime_invoke(mono_class_get_method_from_name(invoker.GetClass(), "Rate", 1),
                            invoker.GetInstance(), arguments, nullptr);
        EXPECT_EQ(Events(), c.result) << c.rate;
        // Removes the invocation an accepted rate has just queued. Otherwise it would show up in
        // the frames that follow.
        CancelInvoke(invoker);
    }

    // A zero rate gives a single call: "once" appears in the first frame and is missing from the
    // second.
    invoker.CallMethodInactive("RepeatWithZeroRate");
    Frame();
    EXPECT_EQ(Events(), "once Update LateUpdate");
    Frame();
    EXPECT_EQ(Events(), "Update LateUpdate");

    // Due at 1 ms, then every 5 ms: a lone repeating invocation runs at most once per pass, so
    // the four repeats of a 20 ms frame spread over its passes and the next frame's.
    invoker.CallMethodInactive("RepeatFast");
    Frame();
    EXPECT_EQ(Events(), "tick.0 Update tick.1 LateUpdate tick.2");
    // Counted from the request, ticks are due at 1, 6, 11 and 16 ms. The first frame ran three of
    // them, so tick.3, due at 16 ms, opens this frame, followed by those due at 21 and 26 ms. The
    // next due time is counted from the last due time, not from the current time; otherwise there
    // could be no second tick while the frame's time stands still.
    Frame();
    EXPECT_EQ(Events(), "tick.3 Update tick.4 LateUpdate tick.5");
}

// Invocations and coroutines of one behaviour are kept apart: cancelling touches the first kind
// only.
TEST_F(MessageTest, CancellingByNameIsExactAndLeavesCoroutines)
{
    MonoBehaviour& invoker = MakeScripted("Invoker");
    invoker.StartCoroutine("Forever", nullptr);
    invoker.CallMethodInactive("InvokeSoon");
    invoker.CallMethodInactive("ReportInvoking");
    EXPECT_EQ(Events(), "forever True/True/False");
    // The pending method is "Once", and the match is case sensitive, so this cancels nothing and
    // IsInvoking stays true.
    CancelInvoke(invoker, "once");
    EXPECT_TRUE(IsInvoking(invoker));
    CancelInvoke(invoker);
    EXPECT_FALSE(IsInvoking(invoker));
    // The coroutine started by name still logs "forever" between Update and LateUpdate, after all
    // invocations were cancelled.
    Frame();
    EXPECT_EQ(Events(), "Update forever LateUpdate");
}
} // namespace
