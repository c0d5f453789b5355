/*
 * Keeps scheduled calls in a multiset ordered by due time and walks it from the front until it
 * meets one that is not yet due. The position of the walk lives in m_NextToRun, and
 * RemoveNoCleanup moves it off an entry being erased, so calls made during the walk can change the
 * set. New entries are stamped with m_UpdateCount, which lets a run recognise those added while it
 * is going on. User data is released through its clean-up after a one-time call, or when the
 * callback is dropped or cancelled.
 */
#include "Runtime/GameCode/DelayedCallManager.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"

#include <utility>
#include <vector>

IMPLEMENT_CLASS(DelayedCallManager)
IMPLEMENT_OBJECT_SERIALIZE(DelayedCallManager)

namespace
{
// A delay of exactly 0 is due one second early, so that it sorts before small positive delays.
const double kImmediateDueOffset = -1.0;
const int kDelayedDestroyMode =
    DelayedCallManager::kCallOnFixedStep | DelayedCallManager::kCallAfterUpdate;

typedef std::pair<DelayedCallManager::CleanupUserData*, void*> PendingCleanup;

void RunCleanups(const std::vector<PendingCleanup>& cleanups)
{
    for (const PendingCleanup& cleanup : cleanups)
        cleanup.first(cleanup.second);
}
} // namespace

DelayedCallManager::DelayedCallManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_NextToRun(m_Callbacks.end())
    , m_UpdateCount(0)
{
}

DelayedCallManager::~DelayedCallManager()
{
    ClearAll();
}

DelayedCallManager& GetDelayedCallManager()
{
    return static_cast<DelayedCallManager&>(
        GetManagerFromContext(ManagerContext::kDelayedCallManager));
}

DelayedCallManager* GetDelayedCallManagerPtr()
{
    return static_cast<DelayedCallManager*>(
        GetManagerPtrFromContext(ManagerContext::kDelayedCallManager));
}

void DelayedCallManager::Update(int mode)
{
    const TimeManager& time = GetTimeManager();
    const double now = time.GetCurTime();
    const int frameCount = time.GetFrameCount();
    // Counting first separates old entries from new: when the count goes from 5 to 6, an entry
    // stamped 5 may run, while one scheduled by a call in this run is stamped 6 and waits.
    ++m_UpdateCount;
    // A NaN due time stops the run as a later one does.
    for (Container::iterator entry = m_Callbacks.begin();
         entry != m_Callbacks.end() && entry->time <= now; entry = m_NextToRun)
    {
        // Advanced before the call because RunDue erases the entry. A due entry that belongs to
        // another frame point is stepped over and stays in the set.
        m_NextToRun = std::next(entry);
        const bool runsHere = (mode & entry->mode) != 0 && entry->timeStamp != m_UpdateCount &&
                              frameCount >= entry->frame;
        if (runsHere)
            RunDue(entry, frameCount);
    }
    m_NextToRun = m_Callbacks.end();
}

// The entry leaves the set before its call, so the call may add, cancel or run anything.
void DelayedCallManager::RunDue(Container::iterator entry, int frameCount)
{
    Object* object = Object::IDToPointer(entry->object.GetInstanceID());
    if (object == nullptr)
    {
        Remove(entry);
        return;
    }
    DelayedCall* call = entry->call;
    void* userData = entry->userData;
    if (entry->repeat)
    {
        Callback next = *entry;
        // Steps from the old due time, not from now, so lateness does not add up: due at 2.0 with
        // a rate of 0.5 and run at 2.1, it is next due at 2.5.
        next.time += next.repeatRate;
        if ((next.mode & kCallNotBeforeNextFrame) != 0)
            next.frame = frameCount + 1;
        // The successor is in the set before the call, so a callback can cancel its own
        // repetition. No clean-up runs here, as the successor still uses the same user data.
        m_Callbacks.insert(next);
        RemoveNoCleanup(entry);
        call(object, userData);
        return;
    }
    // Copied out because the entry is gone after the erase; the clean-up waits until the call has
    // finished with the user data.
    CleanupUserData* cleanup = entry->cleanup;
    RemoveNoCleanup(entry);
    call(object, userData);
    if (cleanup != nullptr && userData != nullptr)
        cleanup(userData);
}

void DelayedCallManager::RemoveNoCleanup(Container::iterator position)
{
    if (m_NextToRun == position)
        ++m_NextToRun;
    m_Callbacks.erase(position);
}

void DelayedCallManager::Remove(Container::iterator position)
{
    CleanupUserData* cleanup = position->cleanup;
    void* userData = position->userData;
    RemoveNoCleanup(position);
    if (cleanup != nullptr && userData != nullptr)
        cleanup(userData);
}

// Clean-ups run after every matching entry is gone, so a clean-up that cancels or schedules
// callbacks cannot disturb the walk.
template <class Predicate>
void DelayedCallManager::CancelMatching(Predicate matches)
{
    std::vector<PendingCleanup> cleanups;
    for (Container::iterator entry = m_Callbacks.begin(); entry != m_Callbacks.end();)
    {
        Container::iterator next = std::next(entry);
        // The predicate runs in mid-walk and must not change the set: erasing the entry held in
        // next would leave the walk on a dead iterator.
        if (matches(*entry))
        {
            if (entry->cleanup != nullptr && entry->userData != nullptr)
                cleanups.push_back(PendingCleanup(entry->cleanup, entry->userData));
            RemoveNoCleanup(entry);
        }
        entry = next;
    }
    RunCleanups(cleanups);
}

void DelayedCallManager::ClearAll()
{
    // Swapping empties the live set before the clean-ups run, so callbacks they schedule land in
    // it and survive.
    Container pending;
    pending.swap(m_Callbacks);
    // The old position belongs to the entries swapped out; a running Update has to find the end of
    // the live set here in order to stop.
    m_NextToRun = m_Callbacks.end();
    std::vector<PendingCleanup> cleanups;
    for (const Callback& callback : pending)
        if (callback.cleanup != nullptr && callback.userData != nullptr)
            cleanups.push_back(PendingCleanup(callback.cleanup, callback.userData));
    pending.clear();
    RunCleanups(cleanups);
}

void CallDelayed(DelayedCallManager::DelayedCall* call, PPtr<Object> object, float delay,
                 void* userData, float repeatRate, DelayedCallManager::CleanupUserData* cleanup,
                 int mode)
{
    DelayedCallManager& manager = GetDelayedCallManager();
    const TimeManager& time = GetTimeManager();
    DelayedCallManager::Callback callback;
    // At time 10.0 a delay of 0 gives 9.0 and a delay of 0.01 gives 10.01.
    callback.time = time.GetCurTime() + (delay == 0.0F ? kImmediateDueOffset : delay);
    callback.frame =
        (mode & DelayedCallManager::kCallNotBeforeNextFrame) != 0 ? time.GetFrameCount() + 1 : -1;
    callback.repeatRate = repeatRate;
    callback.repeat = repeatRate != 0.0F;
    callback.userData = userData;
    callback.call = call;
    callback.cleanup = cleanup;
    callback.object = object;
    callback.mode = mode;
    callback.timeStamp = manager.m_UpdateCount;
    manager.m_Callbacks.insert(callback);
}

void CancelCallDelayed(PPtr<Object> object, DelayedCallManager::DelayedCall* call,
                       DelayedCallManager::ShouldCancelCall* match, void* matchUserData)
{
    GetDelayedCallManager().CancelMatching(
        [&](const DelayedCallManager::Callback& callback)
        {
            return callback.object == object && callback.call == call &&
                   (match == nullptr || match(callback.userData, matchUserData));
        });
}

void CancelCallDelayed2(PPtr<Object> object, DelayedCallManager::DelayedCall* call1,
                        DelayedCallManager::DelayedCall* call2)
{
    GetDelayedCallManager().CancelMatching(
        [&](const DelayedCallManager::Callback& callback) {
            return callback.object == object && (callback.call == call1 || callback.call == call2);
        });
}

void CancelAllCallDelayed(PPtr<Object> object)
{
    GetDelayedCallManager().CancelMatching([&](const DelayedCallManager::Callback& callback)
                                           { return callback.object == object; });
}

// A one-time callback has left the set when its call runs, so asking from inside that call does
// not count it; a repeating one is found through its successor.
bool HasDelayedCall(PPtr<Object> object, DelayedCallManager::DelayedCall* call,
                    DelayedCallManager::ShouldCancelCall* match, void* matchUserData)
{
    for (const DelayedCallManager::Callback& callback : GetDelayedCallManager().GetCallbacks())
        if (callback.object == object && callback.call == call &&
            (match == nullptr || match(callback.userData, matchUserData)))
            return true;
    return false;
}

void DestroyObjectDelayed(Object* object, float delay)
{
    CallDelayed(DelayedDestroyCallback, PPtr<Object>(object), delay, nullptr, 0.0F, nullptr,
                kDelayedDestroyMode);
}

// The address of this function identifies pending destructions, so they can be cancelled or
// queried like other callbacks.
void DelayedDestroyCallback(Object* object, void*)
{
    DestroyObjectHighLevel(object, false);
}
