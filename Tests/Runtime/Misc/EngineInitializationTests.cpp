/*
 * Brings the engine up, fills it with a small scene, a kept object and four managers, cleans up
 * and reports whatever is left. It runs in the child process of a death test, so the global state
 * it creates and tears down does not reach other tests. The findings come back as text on stderr
 * and as the exit code.
 */
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Tests/Support/Core/LogCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Runs in a process of its own: the engine comes up as the player brings it up, gets scene
// objects, objects kept across levels and the global managers, and is cleaned up. Answers what
// went wrong, empty when nothing did.
std::string InitializeAndCleanUpEngine()
{
    std::string problems;
    InitializeEngineNoGraphics();
    {
        LogCapture capture;
        InitializeEngineGraphics(false);
        if (!capture.Contains("Initialize engine version: "))
            problems += "the first graphics initialisation printed no version\n";
    }
    {
        // A repeated call must stay silent, so any console output at all counts as a problem.
        LogCapture capture;
        InitializeEngineGraphics(false);
        if (!capture.Console().empty())
            problems += "the second graphics initialisation printed " + capture.Console() + "\n";
    }

    // The class to produce comes from the context's own table, indexed by the same slot that
    // receives the manager.
    for (int slot : {ManagerContext::kPlayerSettings, ManagerContext::kTimeManager,
                     ManagerContext::kDelayedCallManager, ManagerContext::kQualitySettings})
        SetManagerPtrInContext(slot, Object::Produce(GetManagerContext().m_ManagerClassIDs[slot], 0,
                                                     kMemBaseObject, kCreateOnMainThread));
    Vektu::GameObject& scene = CreateGameObject("Scene", "Transform", nullptr);
    Vektu::GameObject& child = CreateGameObject("Child", "Transform", nullptr);
    child.GetComponentT<Transform>().SetParent(&scene.GetComponentT<Transform>());
    CreateGameObjectWithHideFlags("Kept", true, Object::kNotSaved, "Transform", nullptr);

    CleanupAllObjects(false);

    std::vector<int> remaining;
    // Asking for the base class covers everything made above, including "Kept", which the clean-up
    // must not spare.
    Object::FindAllDerivedObjects(ClassID(Object), &remaining, false);
    if (!remaining.empty())
        problems += std::to_string(remaining.size()) + " objects outlived the clean-up\n";
    for (int slot = 0; slot < ManagerContext::kManagerCount; ++slot)
        if (GetManagerPtrFromContext(slot) != nullptr)
            problems += "manager slot " + std::to_string(slot) + " still names a manager\n";
    return problems;
}
} // namespace

TEST(EngineInitializationDeathTest, CleanUpDeletesEveryObjectAndLeavesEveryManagerSlotEmpty)
{
    // This style runs the test binary again for the child, so the engine starts in a fresh process
    // and does not inherit this one's threads and memory through a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string problems = InitializeAndCleanUpEngine();
            std::fputs(problems.c_str(), stderr);
            std::exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
