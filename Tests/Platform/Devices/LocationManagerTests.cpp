/*
 * Checks the location manager on a system without a location service: the switch is off, headings
 * never come and each standing start fails with one error. A failure isn't reported inside
 * StartUpdatingLocation but on a later turn of the main run loop, so the tests call Turn before
 * they look at AnswerLog. Stopping, starting again or destroying the manager in between drops the
 * pending answer. The last two tests do without the fixture, to cover a factory that returns null
 * and a process with no main run loop.
 */
#include "Platform/Devices/LocationManager.h"
#include "Platform/Shell/Application.h"
#include "Platform/Shell/ManualShellClock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Keeps every answer as text in the order it came, so one comparison shows both which answers
// arrived and how many.
class AnswerLog : public platform::LocationManagerDelegate
{
public:
    void DidUpdateToLocation(const platform::LocationFix&, const platform::LocationFix*) override
    {
        answers.push_back("fix");
    }
    void DidUpdateHeading(const platform::HeadingReading&) override
    {
        answers.push_back("heading");
    }
    void DidFailWithError(int error) override
    {
        answers.push_back("error " + std::to_string(error));
    }
    bool ShouldDisplayHeadingCalibration() override { return false; }

    std::vector<std::string> answers;
};

shell::ShellOptions Headless()
{
    shell::ShellOptions options;
    options.headless = true;
    return options;
}

// Member order matters here: the application with its run loop exists before the manager, and the
// manager is destroyed before the log it reports to.
class NoLocationServiceTest : public ::testing::Test
{
protected:
    NoLocationServiceTest()
        : m_Application(m_Clock, Headless())
        , m_Manager(platform::CreateLocationManager())
    {
        m_Manager->SetDelegate(&m_Log);
    }

    void Turn()
    {
        // A timeout of 0 never waits. The loop runs until a turn handles no source, so everything
        // already queued has been delivered when this returns.
        while (m_Application.GetRunLoop().RunOnce(0.0) == shell::kRunLoopHandledSource)
        {
        }
    }

    shell::ManualShellClock m_Clock;
    shell::Application m_Application;
    AnswerLog m_Log;
    std::unique_ptr<platform::LocationManager> m_Manager;
};

TEST_F(NoLocationServiceTest, TheSwitchIsOffAndThereIsNoCompass)
{
    EXPECT_FALSE(m_Manager->LocationServicesEnabled());
    EXPECT_FALSE(m_Manager->HeadingAvailable());
    m_Manager->StartUpdatingHeading();
    Turn();
    EXPECT_TRUE(m_Log.answers.empty()) << "no heading ever arrives";
}

TEST_F(NoLocationServiceTest, AStartFailsOnTheNextTurnOfTheRunLoop)
{
    m_Manager->SetDesiredAccuracy(10.0);
    m_Manager->StartUpdatingLocation();
    EXPECT_TRUE(m_Log.answers.empty()) << "never inside the call";
    Turn();
    EXPECT_EQ(m_Log.answers, std::vector<std::string>{"error 1"});
    Turn();
    EXPECT_EQ(m_Log.answers.size(), 1u) << "once per start";
}

TEST_F(NoLocationServiceTest, AFailureIsDroppedOnceItsStartNoLongerStands)
{
    m_Manager->StartUpdatingLocation();
    m_Manager->StopUpdatingLocation();
    Turn();
    EXPECT_TRUE(m_Log.answers.empty()) << "stopped before the answer";

    m_Manager->StartUpdatingLocation();
    // The second start replaces the first, so two starts give one error and not two.
    m_Manager->StartUpdatingLocation();
    Turn();
    EXPECT_EQ(m_Log.answers, std::vector<std::string>{"error 1"}) << "the later start answers";

    m_Manager->StartUpdatingLocation();
    m_Manager.reset();
    Turn();
    // The one entry is the earlier error. The answer still queued when the manager was destroyed
    // must neither arrive nor touch the freed manager.
    EXPECT_EQ(m_Log.answers.size(), 1u) << "the manager is gone";
}

std::unique_ptr<platform::LocationManager> MakeNothing()
{
    return nullptr;
}

TEST(LocationManager, AFactoryThatMakesNoManagerLeavesNoLocationService)
{
    platform::SetLocationManagerFactory(&MakeNothing);
    std::unique_ptr<platform::LocationManager> manager = platform::CreateLocationManager();
    // The factory is global, so it is put back before the first assertion that could leave the
    // test early.
    platform::SetLocationManagerFactory(nullptr);
    // Callers get a manager they can use without a null check, even when the factory makes none.
    ASSERT_NE(manager, nullptr);
    EXPECT_FALSE(manager->LocationServicesEnabled());
}

TEST(LocationManager, WithoutAMainRunLoopAFailureHasNowhereToGo)
{
    // A precondition: no application is alive in this test, so there is no loop to carry the
    // failure, and the start must simply stay silent.
    ASSERT_EQ(shell::RunLoop::GetMain(), nullptr);
    AnswerLog log;
    std::unique_ptr<platform::LocationManager> manager = platform::CreateLocationManager();
    manager->SetDelegate(&log);
    manager->StartUpdatingLocation();
    EXPECT_TRUE(log.answers.empty());
}
} // namespace
