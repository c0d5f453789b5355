#pragma once

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Utilities/memory_pool_allocator.h"

#include <cmath>
#include <set>

// Runs callbacks on objects after a delay, once or repeatedly, at fixed points of the frame. Each
// callback names its target by instance ID and the frame points at which it may run; when the
// target is gone by the time the callback is due, the callback is dropped with its clean-up.
// Callbacks with equal due times run in the order they were added; a callback added during a
// run never runs in that run; callbacks may cancel others, or themselves, while a run goes on.
// Due times are kept in double precision, so short repeat rates keep advancing after long
// uptimes. The global manager of slot 9; main thread only.
class DelayedCallManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(DelayedCallManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    typedef void DelayedCall(Object* object, void* userData);
    typedef void CleanupUserData(void* userData);
    typedef bool ShouldCancelCall(void* entryUserData, void* matchUserData);

    // The frame points (also the mode passed to Update), and one restriction.
    enum Mode
    {
        // Inside each fixed time step.
        kCallOnFixedStep = 1,
        // After the Update pass and after the LateUpdate pass.
        kCallAfterUpdate = 2,
        // At the start of the frame, after input.
        kCallAtFrameStart = 4,
        // Not a frame point: the callback may not run before the next frame.
        kCallNotBeforeNextFrame = 8,
        // After a level or the main data finished loading.
        kCallAfterLevelLoad = 16,
        // When the frame is complete.
        kCallAtFrameEnd = 32,
    };

    struct Callback
    {
        // Due time on the time manager's clock.
        double time;
        // The earliest frame count at which it may run; -1 for any.
        int frame;
        float repeatRate;
        bool repeat;
        void* userData;
        DelayedCall* call;
        CleanupUserData* cleanup;
        PPtr<Object> object;
        int mode;
        // The manager's update count when it was made.
        int timeStamp;

        // A NaN due time (a NaN delay or repeat rate from a script) sorts after every number,
        // so it is never due and never holds back the callbacks added after it.
        bool operator<(const Callback& other) const
        {
            return time < other.time || (!std::isnan(time) && std::isnan(other.time));
        }
    };
    typedef std::multiset<Callback, std::less<Callback>, memory_pool_allocator<Callback>> Container;

    DelayedCallManager(MemLabelId label, ObjectCreationMode mode);
    // Runs every pending clean-up once.
    ~DelayedCallManager() override;

    // Runs the due callbacks of one frame point.
    virtual void Update(int mode);
    // Runs cleanup(userData) for every callback that has both, then forgets them all.
    void ClearAll();
    // Erase one entry, with or without its clean-up; a running Update continues after it.
    void Remove(Container::iterator position);
    void RemoveNoCleanup(Container::iterator position);
    const Container& GetCallbacks() const { return m_Callbacks; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

private:
    friend void CallDelayed(DelayedCall* call, PPtr<Object> object, float delay, void* userData,
                            float repeatRate, CleanupUserData* cleanup, int mode);
    friend void CancelCallDelayed(PPtr<Object> object, DelayedCall* call, ShouldCancelCall* match,
                                  void* matchUserData);
    friend void CancelCallDelayed2(PPtr<Object> object, DelayedCall* call1, DelayedCall* call2);
    friend void CancelAllCallDelayed(PPtr<Object> object);

    template <class Predicate>
    void CancelMatching(Predicate matches);
    void RunDue(Container::iterator entry, int frameCount);

    Container m_Callbacks;
    Container::iterator m_NextToRun;
    int m_UpdateCount;
};

// The manager of slot 9.
DelayedCallManager& GetDelayedCallManager();
// Null while slot 9 is empty (before the global managers are loaded).
DelayedCallManager* GetDelayedCallManagerPtr();

// Schedules call(object, userData) after the delay in seconds (a delay of exactly 0 is due at
// once, before callbacks with small positive delays); repeats every repeatRate seconds unless it
// is 0. With kCallNotBeforeNextFrame in the mode it runs at the earliest in the next frame.
void CallDelayed(DelayedCallManager::DelayedCall* call, PPtr<Object> object, float delay,
                 void* userData, float repeatRate, DelayedCallManager::CleanupUserData* cleanup,
                 int mode);
// Remove, with clean-up, the object's callbacks of that function for which match is null or
// answers true; of either function; or all of them.
void CancelCallDelayed(PPtr<Object> object, DelayedCallManager::DelayedCall* call,
                       DelayedCallManager::ShouldCancelCall* match, void* matchUserData);
void CancelCallDelayed2(PPtr<Object> object, DelayedCallManager::DelayedCall* call1,
                        DelayedCallManager::DelayedCall* call2);
void CancelAllCallDelayed(PPtr<Object> object);
bool HasDelayedCall(PPtr<Object> object, DelayedCallManager::DelayedCall* call,
                    DelayedCallManager::ShouldCancelCall* match, void* matchUserData);

// Destroys the object (DestroyObjectHighLevel) in the first fixed-step or after-update run at or
// after the delay; nothing when it is gone by then.
void DestroyObjectDelayed(Object* object, float delay);
void DelayedDestroyCallback(Object* object, void* userData);
