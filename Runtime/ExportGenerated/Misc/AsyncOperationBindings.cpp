// Native side of VektuEngine.AsyncOperation: the operation behind the handle's address. The
// natives take the handle itself, as an operation is no engine object.
#include "Runtime/Misc/AsyncOperation.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Scripting.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// A handle with no operation behind it counts as done, so a script that polls isDone stops waiting
// instead of looping forever.
MonoBoolean AsyncOperation_Get_Custom_PropIsDone(MonoObject* self)
{
    AsyncOperation* operation = GetScriptingAsyncOperation(self);
    return operation == nullptr || operation->IsDone();
}

float AsyncOperation_Get_Custom_PropProgress(MonoObject* self)
{
    AsyncOperation* operation = GetScriptingAsyncOperation(self);
    // The fallback of 1.0 agrees with isDone: without an operation both natives describe finished
    // work.
    return operation != nullptr ? operation->GetProgress() : 1.0F;
}

int AsyncOperation_Get_Custom_PropPriority(MonoObject* self)
{
    AsyncOperation* operation = GetScriptingAsyncOperation(self);
    return operation != nullptr ? operation->GetPriority() : 0;
}

void AsyncOperation_Set_Custom_PropPriority(MonoObject* self, int value)
{
    // Without an operation the value is dropped silently, and the getter goes on answering 0.
    if (AsyncOperation* operation = GetScriptingAsyncOperation(self))
        operation->SetPriority(value);
}

// Called by the finalizer, on the runtime's finalizer thread.
void AsyncOperation_CUSTOM_InternalDestroy(MonoObject* self)
{
    if (AsyncOperation* operation = GetScriptingAsyncOperation(self))
    {
        // The handle is cleared before the operation is given up, so a later native call on it
        // finds null and takes its fallback, and a second InternalDestroy does nothing.
        SetScriptingAsyncOperation(self, nullptr);
        // This runs on the finalizer thread, so the operation is handed over for release and must
        // not be touched here afterwards.
        ReleaseAsyncOperationOnMainThread(operation);
    }
}

// Each line provides the Register_ function of the same member that kRegistrars lists below; a new
// native needs an entry in both places.
VEKTU_ENGINE_REGISTRAR(AsyncOperation, get_isDone, AsyncOperation_Get_Custom_PropIsDone)
VEKTU_ENGINE_REGISTRAR(AsyncOperation, get_progress, AsyncOperation_Get_Custom_PropProgress)
VEKTU_ENGINE_REGISTRAR(AsyncOperation, get_priority, AsyncOperation_Get_Custom_PropPriority)
VEKTU_ENGINE_REGISTRAR(AsyncOperation, set_priority, AsyncOperation_Set_Custom_PropPriority)
VEKTU_ENGINE_REGISTRAR(AsyncOperation, InternalDestroy, AsyncOperation_CUSTOM_InternalDestroy)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AsyncOperation_get_isDone,
    Register_VektuEngine_AsyncOperation_get_progress,
    Register_VektuEngine_AsyncOperation_get_priority,
    Register_VektuEngine_AsyncOperation_set_priority,
    Register_VektuEngine_AsyncOperation_InternalDestroy,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
