/*
 * Exercises the checked calls from native code into managed methods: which arguments reach the
 * method, what comes back, and what gets logged when a call cannot be made or throws. The fixture
 * creates a managed target for the test and keeps it alive by a GC handle. A call goes in through
 * CallMethodChecked, its result is turned into text by AsText, and the target's static field
 * lastCall, read by LastCall, shows that managed code really ran. Log checks depend on a
 * LogCapture constructed before the call it watches.
 */
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

namespace
{
MonoClass* TargetClass()
{
    return mono_class_from_name(GetManagedTestAssemblyImage(), "VektuTests.Mono",
                                "CheckedCallTarget");
}

// The field is static, so it outlives the target object and keeps its value until another method
// writes it. A check says something about a call only when it directly follows that call.
std::string LastCall()
{
    MonoClassField* field = mono_class_get_field_from_name(TargetClass(), "lastCall");
    MonoString* value = nullptr;
    // Static fields belong to the class's vtable in one domain, not to an object, so the vtable is
    // passed. The field holds a reference, so the out value is the MonoString pointer itself.
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), TargetClass()), field, &value);
    return MonoStringToCpp(value);
}

// The cast is unchecked, so this suits only methods that return a string. A null result becomes
// the text "null", so a failed call shows up as a text mismatch.
std::string AsText(MonoObject* result)
{
    return result != nullptr ? MonoStringToCpp(reinterpret_cast<MonoString*>(result)) : "null";
}

class CheckedCallTest : public testing::Test
{
protected:
    void SetUp() override
    {
        target = mono_object_new(mono_domain_get(), TargetClass());
        // The second argument pins the object: the collector may neither free nor move it, which
        // keeps the raw pointer in target valid until TearDown.
        handle = mono_gchandle_new(target, 1);
    }
    void TearDown() override { mono_gchandle_free(handle); }

    MonoObject* Call(const char* method, MonoObject* argument)
    {
        return CallMethodChecked(target, method, argument, nullptr);
    }

    MonoObject* target = nullptr;
    uint32_t handle = 0;
};

// Boxing copies the value into a new managed object, so the address of the parameter need not
// outlive this function.
MonoObject* BoxInt(int value)
{
    return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
}

MonoObject* BoxFloat(float value)
{
    return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
}

TEST_F(CheckedCallTest, FittingArgumentsAreHandedOverDirectly)
{
    EXPECT_EQ(AsText(Call("TakesInt", BoxInt(7))), "int 7");
    EXPECT_EQ(AsText(Call("TakesString", reinterpret_cast<MonoObject*>(MonoStringNew("x")))),
              "string x");
    // Both calls write the field; the later one is what remains.
    EXPECT_EQ(LastCall(), "TakesString");
}

TEST_F(CheckedCallTest, ArgumentsThatDoNotFitGoThroughTheReflectionHelper)
{
    // An int for a double parameter: the class library's binder widens it.
    EXPECT_EQ(AsText(Call("TakesDouble", BoxInt(3))), "double 3");
    EXPECT_EQ(LastCall(), "TakesDouble");
    // The static form goes through the helper's static call.
    EXPECT_EQ(AsText(CallMethodChecked(
                  TargetClass(), nullptr,
                  mono_class_get_method_from_name(TargetClass(), "StaticTakesDouble", 1), BoxInt(5),
                  nullptr)),
              "static 5");

    // A float for an int parameter does not fit; the binder refuses to narrow it, which is logged.
    LogCapture capture;
    // Null alone would not prove a refusal, as a call that succeeds can return null too. The
    // logged exception is what tells them apart.
    EXPECT_EQ(Call("TakesInt", BoxFloat(1.5f)), nullptr);
    EXPECT_TRUE(capture.Contains("MissingMethodException")) << capture.Console();
}

TEST_F(CheckedCallTest, AMethodWithoutParametersIgnoresTheArgument)
{
    // The result is null although the call was made; LastCall is the proof that the method ran.
    EXPECT_EQ(Call("NoParameters", BoxInt(1)), nullptr);
    EXPECT_EQ(LastCall(), "NoParameters");
}

TEST_F(CheckedCallTest, CallsThatCannotBeMadeAreReported)
{
    // A row picks a method, whether a boxed 1 or null goes in as the argument, and whether the
    // instance is left out. The error is compared as a whole, so changed wording or line breaks
    // fail the row.
    struct Row
    {
        const char* method;
        bool withArgument;
        bool nullInstance;
        const char* error;
    } const rows[] = {
        {"TakesTwo", true, false,
         "Failed to call function TakesTwo of class CheckedCallTarget\nCalling function TakesTwo "
         "with 1 parameter but the function requires 2."},
        {"TakesInt", false, false,
         "Failed to call function TakesInt of class CheckedCallTarget\nCalling function TakesInt "
         "with no parameters but the function requires 1."},
        {"TakesInt", true, true, "Failed to call function TakesInt because the instance was null"},
    };
    for (const Row& row : rows)
    {
        LogCapture capture;
        // A parameter count of -1 matches any signature, so TakesTwo is found here although the
        // call then offers it just one argument.
        MonoMethod* method = mono_class_get_method_from_name(TargetClass(), row.method, -1);
        EXPECT_EQ(CallMethodChecked(TargetClass(), row.nullInstance ? nullptr : target, method,
                                    row.withArgument ? BoxInt(1) : nullptr, nullptr),
                  nullptr);
        // Exactly one message means the refusal is not followed by a second report, and it guards
        // the index below. The capture is made anew for the row, so earlier rows do not count.
        ASSERT_EQ(capture.Messages().size(), 1u) << row.error;
        EXPECT_EQ(capture.Messages()[0].text, row.error);
    }
    LogCapture capture;
    EXPECT_EQ(CallMethodChecked(TargetClass(), target, nullptr, nullptr, nullptr), nullptr);
    EXPECT_TRUE(capture.Contains("Failed to call function because it was null"));
}

TEST_F(CheckedCallTest, AThrownExceptionIsLoggedWithItsScriptFileAndLine)
{
    LogCapture capture;
    EXPECT_EQ(Call("Throws", nullptr), nullptr);
    EXPECT_EQ(LastCall(), "Throws");
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].logType, LogType_Exception);
    EXPECT_EQ(capture.Messages()[0].text, "InvalidOperationException: thrown on purpose");
    // The search text stops at "(at ", which leaves the path that follows out of the check.
    EXPECT_NE(capture.Messages()[0].strippedTrace.find(
                  "VektuTests.Mono.CheckedCallTarget.Throws () (at "),
              std::string::npos)
        << capture.Messages()[0].strippedTrace;
    // The console line names the script's file and the line that threw.
    const std::string console = capture.Console();
    // This ties the test to the position of the throw statement in the fixture file: lines added
    // above it there change the number expected here.
    EXPECT_NE(console.find("CheckedCallFixtures.cs Line: 20)"), std::string::npos) << console;
}

TEST_F(CheckedCallTest, StaticCallsByNameReportMissingMethods)
{
    LogCapture capture;
    EXPECT_EQ(CallStaticMonoMethod("StackTraceUtility", "NoSuchMethod", nullptr), nullptr);
    EXPECT_TRUE(capture.Contains(
        "Couldn't call method NoSuchMethod because the method NoSuchMethod couldn't be found."));
    // Given a MonoClass instead of a class name, the lookup failure is worded differently and
    // names the class.
    EXPECT_EQ(CallStaticMonoMethod(TargetClass(), "Missing", nullptr), nullptr);
    EXPECT_TRUE(capture.Contains(
        "Couldn't call method Missing in class CheckedCallTarget because it wasn't found."));

    MonoString* text = MonoStringNew("a\n\nb");
    MonoBoolean strip = 1;
    // Mono takes reference arguments as the object pointer and value types by address, in
    // parameter order; hence text as it is but &strip.
    void* arguments[] = {text, &strip};
    EXPECT_NE(CallStaticMonoMethod("StackTraceUtility", "PostprocessStacktrace", arguments),
              nullptr);
}
TEST(ObjectConstructionTest, AThrowingConstructorIsLogged)
{
    MonoClass* klass = mono_class_from_name(GetManagedTestAssemblyImage(), "VektuTests.Mono",
                                            "ThrowingConstructor");
    // This allocates without running the constructor, so a capture made afterwards still sees the
    // exception, which comes from the init call.
    MonoObject* object = mono_object_new(mono_domain_get(), klass);
    LogCapture capture;
    mono_runtime_object_init_log_exception(object);
    ASSERT_EQ(capture.Messages().size(), 1u);
    EXPECT_EQ(capture.Messages()[0].text, "ArgumentException: constructed on purpose");
    EXPECT_EQ(capture.Messages()[0].logType, LogType_Exception);
}
} // namespace
