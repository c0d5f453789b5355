/*
 * Runs the script managers and the delayed calls in a fixed order, for a frame whose time is
 * already set.
 */
#include "Tests/Support/Runtime/ScriptFramesForTests.h"

#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Input/TimeManager.h"

void RunScriptUpdatesForTests()
{
    TimeManager& time = GetTimeManager();
    DelayedCallManager& delayed = GetDelayedCallManager();
    delayed.Update(DelayedCallManager::kCallAtFrameStart);
    // May run no times or several, depending on how many fixed steps are due.
    while (time.StepFixedTime())
    {
        GetFixedBehaviourManager().Update();
        delayed.Update(DelayedCallManager::kCallOnFixedStep);
    }
    GetBehaviourManager().Update();
    delayed.Update(DelayedCallManager::kCallAfterUpdate);
    GetLateBehaviourManager().Update();
    // The same kind of call is run a second time to catch what the late updates have queued.
    delayed.Update(DelayedCallManager::kCallAfterUpdate);
}
