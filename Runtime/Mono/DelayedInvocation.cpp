/*
 * Turns named script calls into delayed calls on the behaviour, each with its own copy of the name
 * as user data. ForwardInvokeDelayed looks the method up only when the call falls due; queries and
 * cancellations find entries by that callback and, if given, by name.
 */
#include "Runtime/Mono/DelayedInvocation.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Scripting/ScriptingExceptions.h"

#include <cstring>

namespace
{
const int kInvokeMode = DelayedCallManager::kCallOnFixedStep | DelayedCallManager::kCallAfterUpdate;
const float kMinimumRepeatRate = 0.00001F;

bool ShouldCancelInvoke(void* entryName, void* name)
{
    return strcmp(static_cast<const char*>(entryName), static_cast<const char*>(name)) == 0;
}

char* CopyName(const char* name)
{
    const size_t size = strlen(name) + 1;
    char* copy = static_cast<char*>(VEKTU_MALLOC(kMemMono, size));
    memcpy(copy, name, size);
    return copy;
}
} // namespace

void InvokeDelayed(MonoBehaviour& behaviour, const char* name, float time, float rate)
{
    // The negated comparison refuses NaN as well, and 0.00001 itself; 0 passes and means a single
    // run.
    if (!(rate > kMinimumRepeatRate) && rate != 0.0F)
        RaiseMonoException("Invoke repeat rate has to be larger than 0.00001F)");
    // The name is copied because the caller's string need not last until the call, and
    // ForwardInvokeDelayedCleanup frees the copy from the same label.
    CallDelayed(ForwardInvokeDelayed, PPtr<Object>(&behaviour), time, CopyName(name), rate,
                ForwardInvokeDelayedCleanup, kInvokeMode);
}

bool IsInvoking(MonoBehaviour& behaviour)
{
    return HasDelayedCall(PPtr<Object>(&behaviour), ForwardInvokeDelayed, nullptr, nullptr);
}

bool IsInvoking(MonoBehaviour& behaviour, const char* name)
{
    return HasDelayedCall(PPtr<Object>(&behaviour), ForwardInvokeDelayed, ShouldCancelInvoke,
                          const_cast<char*>(name));
}

void CancelInvoke(MonoBehaviour& behaviour)
{
    CancelCallDelayed(PPtr<Object>(&behaviour), ForwardInvokeDelayed, nullptr, nullptr);
}

void CancelInvoke(MonoBehaviour& behaviour, const char* name)
{
    CancelCallDelayed(PPtr<Object>(&behaviour), ForwardInvokeDelayed, ShouldCancelInvoke,
                      const_cast<char*>(name));
}

void ForwardInvokeDelayed(Object* object, void* name)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(object);
    // Without an instance, or without a parameterless method of that name, the call passes
    // silently.
    if (behaviour->GetInstance() != nullptr)
        behaviour->CallMethodInactive(static_cast<const char*>(name));
}

void ForwardInvokeDelayedCleanup(void* name)
{
    VEKTU_FREE(kMemMono, name);
}
