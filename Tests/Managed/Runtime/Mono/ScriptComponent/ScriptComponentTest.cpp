/*
 * Gives each script component test a fresh setting and removes it again: a manual clock, the
 * objects the test makes and a managed log of script events. SetUp installs the clock in the time
 * manager and empties the log. Script and MakeGameObject note the instance IDs of what they create
 * in m_Objects, and TearDown destroys those still alive. In between, Frame advances the clock
 * before the time manager reads it, runs the script updates, then the frame-end delayed calls.
 * Events fetches the log through CallStatic and clears it, so a call made just to drop old text is
 * meaningful.
 */
#include "ScriptComponentTest.h"

#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ScriptFramesForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

namespace
{
// The variable exists for its initialiser, which registers the environment before main runs the
// tests. googletest owns the object and deletes it.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

const char kFixtureNamespace[] = "VektuTests.ScriptComponent";
} // namespace

void ScriptComponentTest::SetUp()
{
    GetDelayedCallManager().ClearAll();
    GetTimeManager().SetRealtimeClock(&clock);
    GetTimeManager().ResetTime();
    Events();
}

// Walks the IDs backwards, so later objects go first and children precede the parents made before
// them. IDs are looked up again because a test may have destroyed an object itself.
void ScriptComponentTest::TearDown()
{
    for (auto id = m_Objects.rbegin(); id != m_Objects.rend(); ++id)
        if (Object* object = Object::IDToPointer(*id))
            DestroyObjectHighLevel(object, true);
    GetDelayedCallManager().ClearAll();
    // The clock is a member of this fixture, so the time manager must let go of it before the
    // fixture is destroyed.
    GetTimeManager().SetRealtimeClock(nullptr);
    GetTimeManager().ResetTime();
    ProcessQueuedCoroutineReleases();
}

MonoScript* ScriptComponentTest::Script(const char* className)
{
    MonoClass* klass =
        mono_class_from_name(GetManagedTestAssemblyImage(), kFixtureNamespace, className);
    EXPECT_NE(klass, nullptr) << className;
    MonoScript* script = CreateMonoScriptFromScriptingType(klass);
    script->SetName(className);
    // Script assets go to the front of the list, which TearDown reaches last: the game objects
    // whose components use them are destroyed before them. Each call makes a new asset, even for a
    // class name used before.
    m_Objects.insert(m_Objects.begin(), script->GetInstanceID());
    return script;
}

Vektu::GameObject& ScriptComponentTest::MakeGameObject(const char* name)
{
    Vektu::GameObject& gameObject = CreateGameObject(name, "Transform", nullptr);
    m_Objects.push_back(gameObject.GetInstanceID());
    return gameObject;
}

MonoBehaviour& ScriptComponentTest::AddScript(Vektu::GameObject& gameObject, const char* className)
{
    std::string error;
    Vektu::Component* component =
        AddComponent(gameObject, ClassID(MonoBehaviour), Script(className), &error);
    EXPECT_EQ(error, "");
    return *static_cast<MonoBehaviour*>(component);
}

MonoBehaviour& ScriptComponentTest::MakeScripted(const char* className)
{
    return AddScript(MakeGameObject(className), className);
}

void ScriptComponentTest::Frame(double seconds)
{
    // The clock must move first, since the time manager takes the frame's time from it.
    clock.now += seconds;
    GetTimeManager().Update();
    RunScriptUpdatesForTests();
    GetDelayedCallManager().Update(DelayedCallManager::kCallAtFrameEnd);
}

MonoObject* ScriptComponentTest::CallStatic(const char* className, const char* methodName,
                                            void** arguments)
{
    MonoClass* klass =
        mono_class_from_name(GetManagedTestAssemblyImage(), kFixtureNamespace, className);
    return CallStaticMonoMethod(klass, methodName, arguments);
}

std::string ScriptComponentTest::Events()
{
    return ScriptingStringToCpp(
        reinterpret_cast<MonoString*>(CallStatic("Events", "Take", nullptr)));
}
