#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>

class AsyncOperation;
class MonoBehaviour;
class Object;
class WWW;

// One running script coroutine: a managed enumerator that its behaviour steps one MoveNext at a
// time, resuming when what the step yielded says (a later frame, seconds, the next fixed step,
// the end of the frame, another coroutine's end, a download's or an asynchronous operation's
// completion). The record is reference counted: creation and every pending wake-up hold one
// reference, and the coroutine ends when the last is released. A managed Coroutine handle keeps the
// record (not the coroutine) alive; its finalizer's release is queued and done on the main thread,
// so counting never runs on two threads. Main thread only otherwise.
class Coroutine
{
public:
    Coroutine() = default;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;

    // One step: MoveNext, then arranges the wake-up for what Current yielded.
    void Run();
    // Arranges the wake-up for what a step yielded.
    void ProcessCoroutineCurrent(MonoObject* current);
    void RemoveFromList() { m_CoroutineListNode.RemoveFromList(); }
    bool IsDone() const { return m_DoneRunning; }
    // Whether the coroutine was made by calling the named method.
    static bool CompareCoroutineMethodName(void* callbackUserData, void* name);

    // The delayed-call callback that resumes a waiting coroutine.
    static void ContinueCoroutine(Object* object, void* userData);
    // Releases one reference.
    static void CleanupCoroutine(void* userData);
    // The release of a managed handle's finalizer: may run on any thread, queued to the main
    // thread (ProcessQueuedCoroutineReleases).
    static void CleanupCoroutineGC(void* userData);

    MonoObject* m_CoroutineEnumerator = nullptr;
    uint32_t m_CoroutineEnumeratorGCHandle = 0;
    MonoMethod* m_CoroutineMethod = nullptr;
    MonoMethod* m_MoveNext = nullptr;
    MonoMethod* m_Current = nullptr;
    MonoBehaviour* m_Behaviour = nullptr;
    int m_RefCount = 1;
    int m_IsReferencedByMono = 0;
    bool m_DoneRunning = false;
    Coroutine* m_WaitingFor = nullptr;
    Coroutine* m_ContinueWhenFinished = nullptr;
    AsyncOperation* m_AsyncOperation = nullptr;
    ListNode<Coroutine> m_CoroutineListNode{this};

private:
    void WaitForCoroutine(Coroutine* other);
    void WaitForDownload(WWW* download);
    void WaitForAsyncOperation(AsyncOperation* operation);
    void ReleaseWhenDone();
    static void ReleaseFromManagedHandle(Coroutine* coroutine);
    friend void ProcessQueuedCoroutineReleases();
};

// Runs the finalizer releases queued since the last call; the frame and every coroutine stop call
// it on the main thread.
void ProcessQueuedCoroutineReleases();

// The managed VektuEngine.Coroutine for the record (null for null); marks it as referenced.
MonoObject* CreateManagedWrapperForCoroutine(Coroutine* coroutine);
