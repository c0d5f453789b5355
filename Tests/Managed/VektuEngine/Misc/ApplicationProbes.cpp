// Native sides of VektuTests.Misc.ApplicationProbe: messages logged on threads the script
// runtime does not know, with and without room in its table of attached threads, operations
// behind script handles, the input manager's quit request, and the console.
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/ScopedThreadAttach.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
// Registered before main, so GoogleTest sets up the script manager before the first test runs.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

void LogOnANewThread(MonoString* message)
{
    // The script string is read here, on a thread the runtime knows; the new thread sees only the
    // native copy.
    const std::string text = ScriptingStringToCpp(message);
    std::thread logger([&] { LogString(text); });
    // Joining keeps text alive for the lambda, which holds it by reference, and means the message
    // has been logged when the script call returns.
    logger.join();
}

// Every entry of the attached-thread table is held by a waiting thread while another thread
// logs; then the holders detach.
void LogOnANewThreadWhileTheTableIsFull(MonoString* message)
{
    const std::string text = ScriptingStringToCpp(message);
    std::mutex mutex;
    std::condition_variable changed;
    // Both variables are guarded by mutex. The one condition variable serves two waits: this
    // thread waits for the count, the holders for the release.
    int attached = 0;
    bool release = false;
    std::vector<std::thread> holders;
    for (int i = 0; i < kMaxAttachedMonoThreads; ++i)
        holders.emplace_back(
            [&]
            {
                // Attaching happens outside the lock, and the thread is counted only after it
                // returns. A count of kMaxAttachedMonoThreads thus means that every holder has
                // finished attaching.
                const Thread::ThreadID thread = AttachMonoThread(mono_get_root_domain());
                std::unique_lock<std::mutex> lock(mutex);
                ++attached;
                changed.notify_all();
                // The wait gives up the mutex, so the next holder can count itself. The condition
                // is tested again on each wake-up, since the notifications of other holders also
                // arrive here.
                changed.wait(lock, [&] { return release; });
                // Unlocked first, so holders do not wait for one another while detaching.
                lock.unlock();
                DetachMonoThread(thread);
            });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return attached == kMaxAttachedMonoThreads; });
    }
    // Started only once the table is full, and joined before the release, so no entry can come
    // free while it logs.
    std::thread logger([&] { LogString(text); });
    logger.join();
    {
        std::lock_guard<std::mutex> lock(mutex);
        release = true;
    }
    // All holders wait on the same variable; waking just one would leave the others asleep and the
    // joins below stuck.
    changed.notify_all();
    // After the joins the holders have detached and nothing refers to the local variables any
    // more.
    for (std::thread& holder : holders)
        holder.join();
}

// An operation halfway done that keeps the base class's priority; it notes its deletion.
class HalfwayOperation : public AsyncOperation
{
public:
    // It never finishes and its progress stays at one half, so a script sees the same state
    // whenever it asks.
    bool IsDone() override { return false; }
    float GetProgress() override { return 0.5F; }
    ~HalfwayOperation() override { gDeleted = true; }

    // Static because it is read after the object is gone. All operations share it, so a test can
    // follow only one at a time.
    static bool gDeleted;
};
bool HalfwayOperation::gDeleted = false;

MonoObject* MakeHalfwayOperation()
{
    // Cleared before creation, so a deletion in an earlier test is not taken for this one's.
    HalfwayOperation::gDeleted = false;
    // No native pointer is kept here; afterwards only the flag tells what became of the operation.
    return CreateScriptingAsyncOperation(VEKTU_NEW(HalfwayOperation, kMemDefault)());
}

MonoBoolean IsHalfwayOperationDeleted()
{
    return HalfwayOperation::gDeleted;
}

// Works off the queued releases, which a script can follow by asking IsHalfwayOperationDeleted.
void EndFrame()
{
    ProcessQueuedAsyncOperationReleases();
}

// An input manager in its slot, as the main data file gives the player one.
void ProvideInputManager()
{
    // A manager already in the slot is kept together with its state, so repeated calls do not
    // replace it.
    if (GetInputManagerPtr() == nullptr)
        SetManagerPtrInContext(
            ManagerContext::kInputManager,
            Object::Produce(ClassID(InputManager), 0, kMemBaseObject, kCreateOnMainThread));
}

// Needs an input manager in its slot, so ProvideInputManager comes first.
MonoBoolean IsQuitRequested()
{
    return GetInputManager().ShouldQuit();
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Misc, ApplicationProbe, member, member)

// The console probes are shared functions with longer names than their script methods, hence the
// long form.
VEKTU_TEST_PROBE_REGISTRAR(Misc, ApplicationProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Misc, ApplicationProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(LogOnANewThread)
VEKTU_PROBE_REGISTRAR(LogOnANewThreadWhileTheTableIsFull)
VEKTU_PROBE_REGISTRAR(MakeHalfwayOperation)
VEKTU_PROBE_REGISTRAR(IsHalfwayOperationDeleted)
VEKTU_PROBE_REGISTRAR(EndFrame)
VEKTU_PROBE_REGISTRAR(ProvideInputManager)
VEKTU_PROBE_REGISTRAR(IsQuitRequested)
#undef VEKTU_PROBE_REGISTRAR

const InternalCallRegistrar kApplicationProbesRegistrars[] = {
    Register_VektuTests_Misc_ApplicationProbe_BeginConsole,
    Register_VektuTests_Misc_ApplicationProbe_EndConsole,
    Register_VektuTests_Misc_ApplicationProbe_LogOnANewThread,
    Register_VektuTests_Misc_ApplicationProbe_LogOnANewThreadWhileTheTableIsFull,
    Register_VektuTests_Misc_ApplicationProbe_MakeHalfwayOperation,
    Register_VektuTests_Misc_ApplicationProbe_IsHalfwayOperationDeleted,
    Register_VektuTests_Misc_ApplicationProbe_EndFrame,
    Register_VektuTests_Misc_ApplicationProbe_ProvideInputManager,
    Register_VektuTests_Misc_ApplicationProbe_IsQuitRequested,
};
const BindingUnit kApplicationProbeUnit = {"ApplicationProbes", kApplicationProbesRegistrars,
                                           std::size(kApplicationProbesRegistrars)};
const ManagedTestBindingUnit gApplicationProbes(kApplicationProbeUnit);
} // namespace
