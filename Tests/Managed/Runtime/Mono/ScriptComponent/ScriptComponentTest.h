#pragma once

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A clock the tests advance themselves.
class ManualClock : public RealtimeClock
{
public:
    double GetTime() override { return now; }
    void Sleep(double seconds) override { now += seconds; }
    double now = 0.0;
};

// Game objects with script components of the test assembly's fixture scripts, and the frame the
// player loop runs, stepped on a manual clock: frame-start delayed calls, the fixed steps with
// FixedUpdate and their delayed calls, Update, the after-update delayed calls, LateUpdate and
// the delayed calls again, then the frame-complete delayed calls. Every object a test made is
// destroyed after it, and the script events are read through the fixtures' Events class.
class ScriptComponentTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The script asset of a fixture class of namespace VektuTests.ScriptComponent.
    MonoScript* Script(const char* className);
    Vektu::GameObject& MakeGameObject(const char* name = "Scripted");
    MonoBehaviour& AddScript(Vektu::GameObject& gameObject, const char* className);
    // A game object with a transform and one script.
    MonoBehaviour& MakeScripted(const char* className);

    // One frame of the given length.
    void Frame(double seconds = 0.02);
    // The events since the last call.
    std::string Events();
    // The managed instance's class calls a static method of a fixture class.
    MonoObject* CallStatic(const char* className, const char* methodName, void** arguments);

    ManualClock clock;

private:
    std::vector<int> m_Objects;
};
