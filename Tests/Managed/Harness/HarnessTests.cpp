// The managed test harness reports what a managed test does: a pass, an assertion failure or an
// exception with its message and stack trace, a constructor that throws, a method of the wrong
// shape; and it registers exactly the marked methods.
#include "Tests/Support/Runtime/ManagedTestHarness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

namespace
{
// Looks up managed fixtures by name, runs their methods through the harness and checks what it
// reported. Failures that are expected are caught in a result array by a fake reporter, so they
// don't fail the case that provokes them. Static fields of the fixtures, read through the runtime,
// show that a method really ran and on which instance. The last case runs nothing and instead
// inspects the suites registered with GoogleTest.
MonoClass* FixtureClass(const char* name)
{
    return mono_class_from_name(GetManagedTestAssemblyImage(), "VektuTests.Harness", name);
}

MonoMethod* FixtureMethod(const char* className, const char* methodName, int parameterCount = 0)
{
    // The lookup matches the parameter count as well as the name, so a method with an argument is
    // found only when its count is passed.
    return mono_class_get_method_from_name(FixtureClass(className), methodName, parameterCount);
}

int StaticIntField(const char* className, const char* fieldName)
{
    MonoClass* klass = FixtureClass(className);
    // Static fields belong to a class within a domain, so they are read through the vtable of the
    // current domain.
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
    int value = 0;
    // The runtime copies the field's own size into value, so the field must be a 32-bit integer.
    mono_field_static_get_value(vtable, mono_class_get_field_from_name(klass, fieldName), &value);
    return value;
}

// Runs the method and keeps what it reported instead of failing the running test.
class CapturedRun
{
public:
    explicit CapturedRun(MonoMethod* method)
    {
        // The reporter intercepts only while it is in scope. It goes when the constructor ends, so
        // later expectations on the results reach the real test again.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &m_Results);
        RunManagedTestMethod(method);
    }
    const testing::TestPartResultArray& Results() const { return m_Results; }

private:
    testing::TestPartResultArray m_Results;
};

// Returns the message of the single failure, or an empty string when the number of results is not
// 1.
std::string OnlyFailure(const testing::TestPartResultArray& results)
{
    EXPECT_EQ(1, results.size());
    // EXPECT_EQ doesn't leave the function, and index 0 of an empty array would abort the program.
    if (results.size() != 1)
        return "";
    EXPECT_TRUE(results.GetTestPartResult(0).failed());
    return results.GetTestPartResult(0).message();
}
} // namespace

TEST(ManagedTestHarness, PassingMethodRunsAndReportsNothing)
{
    // The counter is static and may already have been raised by an earlier run, so the case
    // compares the difference and not a fixed number.
    const int before = StaticIntField("HarnessFixtures", "runs");
    const CapturedRun run(FixtureMethod("HarnessFixtures", "Passes"));
    EXPECT_EQ(0, run.Results().size());
    EXPECT_EQ(before + 1, StaticIntField("HarnessFixtures", "runs"));
}

TEST(ManagedTestHarness, AssertionFailureReportsItsMessageTraceAndSource)
{
    const CapturedRun run(FixtureMethod("HarnessFixtures", "FailsAnAssertion"));
    const std::string message = OnlyFailure(run.Results());
    EXPECT_NE(std::string::npos, message.find("VektuTesting.AssertionException"));
    EXPECT_NE(std::string::npos, message.find("counting: Expected 1, but was 2."));
    EXPECT_NE(std::string::npos,
              message.find("at VektuTests.Harness.HarnessFixtures.FailsAnAssertion ()"));
    EXPECT_NE(std::string::npos, message.find("HarnessFixtures.cs:"));
    // ASSERT stops the case here, since the next line needs a result at index 0.
    ASSERT_EQ(1, run.Results().size());
    const std::string file = run.Results().GetTestPartResult(0).file_name();
    EXPECT_NE(std::string::npos, file.find("Tests/Managed/Harness/HarnessFixtures.cs")) << file;
}

TEST(ManagedTestHarness, ExceptionReportsItsTypeAndMessage)
{
    // The temporary run lives until the end of the full statement, so the array behind Results is
    // still there while OnlyFailure copies the message out.
    const std::string message =
        OnlyFailure(CapturedRun(FixtureMethod("HarnessFixtures", "Throws")).Results());
    EXPECT_NE(std::string::npos,
              message.find("System.InvalidOperationException: thrown on purpose"));
    EXPECT_NE(std::string::npos, message.find("at VektuTests.Harness.HarnessFixtures.Throws ()"));
}

TEST(ManagedTestHarness, InstanceMethodRunsOnAFreshInstance)
{
    MonoMethod* run = FixtureMethod("InstanceFixture", "Run");
    EXPECT_EQ(0, CapturedRun(run).Results().size());
    const int first = StaticIntField("InstanceFixture", "lastSeen");
    EXPECT_EQ(0, CapturedRun(run).Results().size());
    EXPECT_EQ(first + 1, StaticIntField("InstanceFixture", "lastSeen"));
    // If first is 1, both fields must read 2 after the second run; an extra construction between
    // the runs would break the match.
    EXPECT_EQ(first + 1, StaticIntField("InstanceFixture", "constructed"));
}

TEST(ManagedTestHarness, ThrowingConstructorFailsTheCase)
{
    const std::string message =
        OnlyFailure(CapturedRun(FixtureMethod("ThrowingConstructorFixture", "Run")).Results());
    EXPECT_NE(std::string::npos, message.find("The test class's constructor threw"));
    EXPECT_NE(std::string::npos, message.find("no fixture today"));
}

TEST(ManagedTestHarness, MethodOfTheWrongShapeFailsAndSaysWhy)
{
    const std::string message =
        OnlyFailure(CapturedRun(FixtureMethod("HarnessFixtures", "TakesAnArgument", 1)).Results());
    EXPECT_NE(std::string::npos, message.find("A test method must take no parameters.")) << message;
}

TEST(ManagedTestHarness, OnlyMarkedMethodsAreRegisteredInDeclarationOrder)
{
    const testing::UnitTest* unitTest = testing::UnitTest::GetInstance();
    const testing::TestSuite* suite = nullptr;
    // The total counts also cover tests that a filter leaves out, so the suite is found even when
    // this case runs alone.
    for (int i = 0; i < unitTest->total_test_suite_count(); ++i)
        if (std::string(unitTest->GetTestSuite(i)->name()) == "VektuTests.Harness.DiscoveryFixture")
            suite = unitTest->GetTestSuite(i);
    ASSERT_NE(nullptr, suite);
    ASSERT_EQ(2, suite->total_test_count());
    // Sorting by name would put First ahead of Second, so this order tells declaration order from
    // alphabetical order.
    EXPECT_STREQ("Second", suite->GetTestInfo(0)->name());
    EXPECT_STREQ("First", suite->GetTestInfo(1)->name());
}
