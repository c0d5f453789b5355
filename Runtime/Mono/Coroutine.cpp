/*
 * Steps script enumerators and keeps their records alive while a wake-up is pending.
 * CreateCoroutine makes a record with one reference and runs its first step; Run calls MoveNext
 * and hands what Current returned to ProcessCoroutineCurrent, which either registers
 * ContinueCoroutine with a wake-up source or links the record to another coroutine, taking one
 * reference for it. ContinueCoroutine leads back to Run, so the cycle ends once a step arranges
 * nothing and the count falls to zero. A managed handle holds only the record's memory, through a
 * separate flag, and its release passes through a queue guarded by a mutex.
 */
#include "Runtime/Mono/Coroutine.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/WWWDelayCall.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingLog.h"
#include "Runtime/Scripting/ScriptingObjects.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Utilities/LogAssert.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
// After the next frame's Update (the frame guard keeps it out of the current frame).
const int kNextFrameMode =
    DelayedCallManager::kCallAfterUpdate | DelayedCallManager::kCallNotBeforeNextFrame;

// Records whose managed handle was finalized, waiting for the main thread.
Mutex gQueuedReleasesMutex;
// Guarded by gQueuedReleasesMutex. A queued record is still there when its turn comes, because
// ReleaseWhenDone deletes nothing while m_IsReferencedByMono is set.
std::vector<Coroutine*> gQueuedReleases;
// Lets the main thread skip the mutex when nothing is queued. It is written only under the mutex,
// together with the vector it describes.
std::atomic<bool> gHasQueuedReleases{false};

void LogCoroutineMessage(const char* message, MonoBehaviour* behaviour)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLog,
                      behaviour != nullptr ? behaviour->GetInstanceID() : 0);
}

// A class counts as its own subclass, and the false leaves interfaces out of the test. A yield
// class the manager does not have is null and matches nothing.
bool IsOfClass(MonoClass* klass, MonoClass* yieldClass)
{
    return yieldClass != nullptr && mono_class_is_subclass_of(klass, yieldClass, false);
}

// The first instance field of a yield instruction: the seconds, or the native record's address.
template <class T>
T ReadFirstField(MonoObject* object, MonoClass* declaringClass)
{
    // Zero-initialized, so a class without instance fields reads as 0 seconds or a null record.
    T value{};
    // Mono keeps its place in the iterator, which has to start as null. Only fields declared by
    // declaringClass itself are listed, so an object of a derived yield class still gives the
    // base's field.
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(declaringClass, &iterator))
    {
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            continue;
        mono_field_get_value(object, field, &value);
        break;
    }
    return value;
}
} // namespace

// Acts on the step's outcome in a fixed order: record ended, exception, enumerator finished,
// behaviour gone, then a new wait. Only the last can take a new reference on this record, so after
// the others the coroutine ends when its caller gives back the reference it holds.
void Coroutine::Run()
{
    MonoObject* exception = nullptr;
    // Held across MoveNext, because the script may stop its coroutines or destroy the behaviour
    // while it runs.
    ++m_RefCount;
    MonoObject* result =
        mono_runtime_invoke(m_MoveNext, m_CoroutineEnumerator, nullptr, &exception);
    // Read before the clean-up, which may delete the record. On the first step the count is 1 + 1
    // = 2, so one reference remains and the step goes on; a count of 1 means this was the last
    // one, and no member may be touched any more.
    const int count = m_RefCount;
    CleanupCoroutine(this);
    if (count == 1)
        return;

    // Read after MoveNext, since StopAllCoroutines called inside the step sets it to null.
    MonoBehaviour* behaviour = m_Behaviour;
    // A step that threw is not resumed, and neither is a coroutine waiting for this one:
    // ReleaseWhenDone later cuts that link and drops its reference.
    if (exception != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(exception),
                     behaviour != nullptr ? behaviour->GetInstanceID() : 0, "");
        return;
    }
    if (!MonoObjectToBool(result))
    {
        if (Coroutine* waiter = m_ContinueWhenFinished)
        {
            // Both links are cleared before the waiter runs, so that its next step can wait for
            // something else and ReleaseWhenDone does not release it a second time.
            waiter->m_WaitingFor = nullptr;
            m_ContinueWhenFinished = nullptr;
            if (waiter->m_Behaviour != nullptr)
                waiter->Run();
            // Gives back the reference WaitForCoroutine took for the link, whether or not the
            // waiter ran.
            CleanupCoroutine(waiter);
        }
        return;
    }
    // Stopped during its own step: there is no behaviour left to bind a wake-up to.
    if (behaviour == nullptr)
        return;

    MonoObject* current =
        mono_runtime_invoke(m_Current, m_CoroutineEnumerator, nullptr, &exception);
    if (exception != nullptr)
    {
        LogException(reinterpret_cast<MonoException*>(exception), behaviour->GetInstanceID(), "");
        return;
    }
    ProcessCoroutineCurrent(current);
}

// Chooses the wake-up by the class of the yielded object. Each delayed call made here takes its
// reference first and carries CleanupCoroutine as the way to return it. An object of no known
// class, such as a boxed number, waits for the next frame just as null does.
void Coroutine::ProcessCoroutineCurrent(MonoObject* current)
{
    PPtr<Object> behaviour(m_Behaviour);
    if (current == nullptr)
    {
        ++m_RefCount;
        CallDelayed(ContinueCoroutine, behaviour, 0.0F, this, 0.0F, CleanupCoroutine,
                    kNextFrameMode);
        return;
    }
    const CommonScriptingClasses& common = GetMonoManager().GetCommonClasses();
    MonoClass* klass = mono_object_get_class(current);
    if (IsOfClass(klass, common.waitForSeconds))
    {
        ++m_RefCount;
        // The frame guard in the mode applies as well, so a wait of 0 seconds resumes in a later
        // frame and not in the current one.
        const float seconds = ReadFirstField<float>(current, common.waitForSeconds);
        CallDelayed(ContinueCoroutine, behaviour, seconds, this, 0.0F, CleanupCoroutine,
                    kNextFrameMode);
    }
    else if (IsOfClass(klass, common.waitForFixedUpdate))
    {
        // The mode has no next-frame flag, so a fixed step still to come in this frame may resume
        // it.
        ++m_RefCount;
        CallDelayed(ContinueCoroutine, behaviour, 0.0F, this, 0.0F, CleanupCoroutine,
                    DelayedCallManager::kCallOnFixedStep);
    }
    else if (IsOfClass(klass, common.waitForEndOfFrame))
    {
        ++m_RefCount;
        CallDelayed(ContinueCoroutine, behaviour, 0.0F, this, 0.0F, CleanupCoroutine,
                    DelayedCallManager::kCallAtFrameEnd);
    }
    else if (IsOfClass(klass, common.coroutine))
        WaitForCoroutine(ReadFirstField<Coroutine*>(current, common.coroutine));
    else if (common.www != nullptr && IsOfClass(klass, common.www))
        WaitForDownload(ReadFirstField<WWW*>(current, common.www));
    else if (IsOfClass(klass, common.asyncOperation) &&
             ReadFirstField<AsyncOperation*>(current, common.asyncOperation) != nullptr)
        WaitForAsyncOperation(ReadFirstField<AsyncOperation*>(current, common.asyncOperation));
    else
    {
        ++m_RefCount;
        CallDelayed(ContinueCoroutine, behaviour, 0.0F, this, 0.0F, CleanupCoroutine,
                    kNextFrameMode);
    }
}

// Links the two records both ways, so that whichever ends first can clear the other's pointer. The
// waited-for side has a single pointer, hence the limit of one waiter.
void Coroutine::WaitForCoroutine(Coroutine* other)
{
    if (other == nullptr || other->m_DoneRunning)
    {
        // Continues at once, inside the current step and without a new reference. Each finished
        // coroutine yielded in a row therefore nests one more Run.
        ContinueCoroutine(m_Behaviour, this);
        return;
    }
    // The second waiter takes no reference, so it ends when the step's caller releases its own.
    if (other->m_ContinueWhenFinished != nullptr)
    {
        LogCoroutineMessage("Another coroutine is already waiting for this coroutine!\nCurrently "
                            "only one coroutine can wait for another coroutine!",
                            m_Behaviour);
        return;
    }
    other->m_ContinueWhenFinished = this;
    m_WaitingFor = other;
    // Belongs to the link and is returned where the link is cut: in Run, in ReleaseWhenDone of the
    // other record or in StopAllCoroutines.
    ++m_RefCount;
}

// A download disposed before the yield wakes nothing: the coroutine ends.
void Coroutine::WaitForDownload(WWW* download)
{
    if (download == nullptr)
        return;
    ++m_RefCount;
    download->CallWhenDone(ContinueCoroutine, m_Behaviour, this, CleanupCoroutine);
}

// Takes the reference up front because all three outcomes register a wake-up: a next-frame call if
// the operation is done or already has a waiter, otherwise the operation's own callback.
void Coroutine::WaitForAsyncOperation(AsyncOperation* operation)
{
    ++m_RefCount;
    PPtr<Object> behaviour(m_Behaviour);
    if (operation->IsDone())
    {
        CallDelayed(ContinueCoroutine, behaviour, 0.0F, this, 0.0F, CleanupCoroutine,
                    kNextFrameMode);
        return;
    }
    // Unlike a second waiter in WaitForCoroutine, this coroutine is not ended: after the error it
    // goes on in the next frame.
    if (operation->HasCoroutineCallback())
    {
        ErrorString("This asynchronous operation is already being yielded from another "
                    "coroutine. An asynchronous operation can only be yielded once.");
        CallDelayed(ContinueCoroutine, behaviour, 0.0F, this, 0.0F, CleanupCoroutine,
                    kNextFrameMode);
        return;
    }
    operation->SetCoroutineCallback(ContinueCoroutine, m_Behaviour, this, CleanupCoroutine);
    // Retained so that the pointer stays usable until ReleaseWhenDone removes the callback through
    // it.
    m_AsyncOperation = operation;
    operation->Retain();
}

// Compares with the name of the method that returned the enumerator. A coroutine started from an
// enumerator directly has no method and never matches, so it cannot be stopped by name.
bool Coroutine::CompareCoroutineMethodName(void* callbackUserData, void* name)
{
    Coroutine* coroutine = static_cast<Coroutine*>(callbackUserData);
    return coroutine->m_CoroutineMethod != nullptr &&
           strcmp(mono_method_get_name(coroutine->m_CoroutineMethod),
                  static_cast<const char*>(name)) == 0;
}

void Coroutine::ContinueCoroutine(Object* object, void* userData)
{
    // Cannot delete the record about to run: its wake-up still holds a reference, and for such a
    // record ReleaseFromManagedHandle only clears the flag.
    ProcessQueuedCoroutineReleases();
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    // StopAllCoroutines clears m_Behaviour, so a wake-up that still arrives afterwards ends in the
    // error and steps nothing.
    if (object != nullptr && object == coroutine->m_Behaviour)
        coroutine->Run();
    else
        ErrorString("Coroutine continue failure");
}

// The record may be gone on return, so callers read what they still need, such as the count,
// beforehand.
void Coroutine::CleanupCoroutine(void* userData)
{
    Coroutine* coroutine = static_cast<Coroutine*>(userData);
    if (--coroutine->m_RefCount > 0)
        return;
    coroutine->ReleaseWhenDone();
}

// Runs when the count reaches zero. The pointers that a waiter, a waited-for coroutine, the
// behaviour's list and an operation hold to this record are cut before its memory can go.
void Coroutine::ReleaseWhenDone()
{
    // A managed handle may be yielded after the coroutine's end; WaitForCoroutine sees this flag
    // and lets the yielding coroutine go on at once.
    m_DoneRunning = true;
    if (Coroutine* waiter = m_ContinueWhenFinished)
    {
        // A waiter still linked here was not resumed by Run, for instance because this coroutine
        // threw. Both pointers are cleared first, since the release may run ReleaseWhenDone on the
        // waiter, which would otherwise reach back into this record.
        m_ContinueWhenFinished = nullptr;
        waiter->m_WaitingFor = nullptr;
        CleanupCoroutine(waiter);
    }
    if (Coroutine* waited = m_WaitingFor)
    {
        waited->m_ContinueWhenFinished = nullptr;
        m_WaitingFor = nullptr;
    }
    RemoveFromList();
    if (AsyncOperation* operation = m_AsyncOperation)
    {
        m_AsyncOperation = nullptr;
        // The callback's user data is this record, so it is removed before the record can be
        // deleted, and before the operation itself is let go.
        operation->SetCoroutineCallback(nullptr, nullptr, nullptr, nullptr);
        operation->Release();
    }
    // Freed at the coroutine's end, so that a managed handle kept by a script does not keep the
    // enumerator alive too.
    if (m_CoroutineEnumeratorGCHandle != 0)
        mono_gchandle_free(m_CoroutineEnumeratorGCHandle);
    m_CoroutineEnumeratorGCHandle = 0;
    m_CoroutineEnumerator = nullptr;
    // A managed handle keeps the record; its finalizer's release deletes it.
    if (m_IsReferencedByMono == 0)
        VEKTU_DELETE(this, kMemMono);
}

// Leaves the record's fields alone, because the main thread may be changing its count at this
// moment.
void Coroutine::CleanupCoroutineGC(void* userData)
{
    Mutex::AutoLock lock(gQueuedReleasesMutex);
    gQueuedReleases.push_back(static_cast<Coroutine*>(userData));
    gHasQueuedReleases.store(true, std::memory_order_release);
}

// The count and the flag decide together who deletes the record: whichever of them reaches zero
// last. A record whose flag is already 0 is left alone.
void Coroutine::ReleaseFromManagedHandle(Coroutine* coroutine)
{
    if (coroutine->m_IsReferencedByMono == 0)
        return;
    if (coroutine->m_RefCount > 0)
    {
        // Still running: the last release deletes it.
        coroutine->m_IsReferencedByMono = 0;
        return;
    }
    // ReleaseWhenDone takes an ended record off the list, so this is not expected; without the
    // removal the behaviour's list would keep a node in freed memory.
    if (coroutine->m_CoroutineListNode.IsInList())
    {
        AssertString("coroutine->m_Node.is_attached()");
        coroutine->RemoveFromList();
    }
    VEKTU_DELETE(coroutine, kMemMono);
}

void ProcessQueuedCoroutineReleases()
{
    if (!gHasQueuedReleases.load(std::memory_order_acquire))
        return;
    std::vector<Coroutine*> releases;
    {
        Mutex::AutoLock lock(gQueuedReleasesMutex);
        // Swapped out so that the deletions run without the lock. A release queued meanwhile lands
        // in the emptied vector and sets the flag again for the next call.
        releases.swap(gQueuedReleases);
        gHasQueuedReleases.store(false, std::memory_order_release);
    }
    for (Coroutine* coroutine : releases)
        Coroutine::ReleaseFromManagedHandle(coroutine);
}

MonoObject* CreateManagedWrapperForCoroutine(Coroutine* coroutine)
{
    if (coroutine == nullptr)
        return nullptr;
    MonoClass* klass = GetMonoManager().GetCommonClasses().coroutine;
    // No handle is made and the flag stays 0, so the record is deleted at the coroutine's end as
    // usual.
    if (klass == nullptr)
        return nullptr;
    coroutine->m_IsReferencedByMono = 1;
    MonoObject* handle = mono_object_new(mono_domain_get(), klass);
    void* iterator = nullptr;
    // The record's address goes into the first instance field, the one ReadFirstField reads when a
    // script yields the handle.
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
            continue;
        mono_field_set_value(handle, field, &coroutine);
        break;
    }
    return handle;
}

// --- the behaviour's coroutine operations --------------------------------------------------------

Coroutine* MonoBehaviour::CreateCoroutine(MonoObject* enumerator, MonoMethod* method)
{
    ProcessQueuedCoroutineReleases();
    MonoClass* klass = mono_object_get_class(enumerator);
    MonoMethod* moveNext = FindMethodWithoutArgumentsByName(klass, "MoveNext");
    // C# iterators implement Current explicitly, so the method's full name carries the interface
    // in front, as in System.Collections.IEnumerator.get_Current; only the end of the name is
    // compared.
    MonoMethod* current = FindGetMethodSubstringEndsWith(klass, "get_Current");
    if (moveNext == nullptr || current == nullptr)
    {
        if (method != nullptr)
        {
            char text[1024];
            snprintf(text, sizeof(text), "Coroutine '%s' couldn't be started!",
                     mono_method_get_name(method));
            LogCoroutineMessage(text, this);
        }
        else
            LogCoroutineMessage("Coroutine couldn't be started!", this);
        return nullptr;
    }
    Coroutine* coroutine = VEKTU_NEW(Coroutine, kMemMono)();
    coroutine->m_CoroutineEnumerator = enumerator;
    // Pinned by the 1: m_CoroutineEnumerator is a raw pointer in native memory, which would
    // neither keep the object alive nor follow it if the collector moved it.
    coroutine->m_CoroutineEnumeratorGCHandle = mono_gchandle_new(enumerator, 1);
    coroutine->m_CoroutineMethod = method;
    coroutine->m_MoveNext = moveNext;
    coroutine->m_Current = current;
    coroutine->m_Behaviour = this;
    // Listed before the first step, so that a StopAllCoroutines inside that step reaches this
    // record too.
    m_ActiveCoroutines.push_back(coroutine->m_CoroutineListNode);

    coroutine->Run();
    // If the first step left a wait pending the count is 1 + 1 = 2 and the record is returned. If
    // it is 1, the clean-up ends the record, so null is returned and not a pointer that may be
    // dangling.
    const int count = coroutine->m_RefCount;
    Coroutine::CleanupCoroutine(coroutine);
    return count > 1 ? coroutine : nullptr;
}

// Goes by the declared return type, not by the returned object's class: a method declared to
// return object starts no coroutine even if it returns an enumerator.
Coroutine* MonoBehaviour::HandleCoroutineReturnValue(MonoMethod* method, MonoObject* returned)
{
    MonoClass* enumerator = GetMonoManager().GetCommonClasses().iEnumerator;
    if (returned == nullptr || enumerator == nullptr ||
        GetReturnTypeFromScriptingMethod(method) != enumerator)
        return nullptr;
    return CreateCoroutine(returned, method);
}

Coroutine* MonoBehaviour::StartCoroutine(const char* name, MonoObject* value)
{
    char text[1024];
    if (!IsActive())
    {
        snprintf(text, sizeof(text),
                 "Coroutine '%s' couldn't be started because the the game object '%s' is "
                 "inactive!",
                 name, GetName());
        ErrorStringObjectID(text, GetInstanceID());
        return nullptr;
    }
    MonoMethod* method = FindMethod(name);
    if (method == nullptr)
    {
        snprintf(text, sizeof(text), "Coroutine '%s' couldn't be started!", name);
        ErrorStringObjectID(text, GetInstanceID());
        return nullptr;
    }
    return InvokeMethodOrCoroutineChecked(method, value);
}

MonoObject* MonoBehaviour::StartCoroutineManaged(const char* name, MonoObject* value)
{
    // A coroutine that finished within its first step gives a null record and so a null handle.
    return CreateManagedWrapperForCoroutine(StartCoroutine(name, value));
}

MonoObject* MonoBehaviour::StartCoroutineManaged2(MonoObject* enumerator)
{
    if (!IsActive())
    {
        char text[1024];
        snprintf(text, sizeof(text),
                 "Coroutine couldn't be started because the the game object '%s' is inactive!",
                 GetName());
        ErrorStringObjectID(text, GetInstanceID());
        return nullptr;
    }
    return CreateManagedWrapperForCoroutine(CreateCoroutine(enumerator, nullptr));
}

// Works on the delayed calls bound to this behaviour; a coroutine linked to another coroutine or
// to an operation's callback has no such call.
void MonoBehaviour::StopCoroutine(const char* name)
{
    CancelCallDelayed(PPtr<Object>(this), Coroutine::ContinueCoroutine,
                      Coroutine::CompareCoroutineMethodName, const_cast<char*>(name));
}

void MonoBehaviour::StopAllCoroutines()
{
    if (m_ActiveCoroutines.empty())
        return;
    // Covers coroutines waiting for time, frames or downloads. What is left on the list waits for
    // another coroutine or an operation, or is in the middle of a step.
    CancelCallDelayed2(PPtr<Object>(this), Coroutine::ContinueCoroutine, WWWDelayCall::Callback);
    // Starts from the front each time, because a clean-up can end further coroutines and take them
    // off the list as well.
    while (!m_ActiveCoroutines.empty())
    {
        Coroutine& coroutine = *m_ActiveCoroutines.front().GetData();
        coroutine.RemoveFromList();
        coroutine.m_Behaviour = nullptr;
        if (Coroutine* waited = coroutine.m_WaitingFor)
        {
            // No delayed call exists to return the link's reference, so it is returned by hand
            // once the other record can no longer wake this one.
            waited->m_ContinueWhenFinished = nullptr;
            coroutine.m_WaitingFor = nullptr;
            Coroutine::CleanupCoroutine(&coroutine);
        }
        else if (coroutine.m_AsyncOperation != nullptr)
            Coroutine::CleanupCoroutine(&coroutine);
    }
}
