#include "Runtime/Export/WWWDelayCall.h"

#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/GameCode/DelayedCallManager.h"

namespace
{
// Runs in the pass after the scripts' update and late update, from the next frame on, at most
// once per frame; a negative repeat rate keeps it due at every pass.
const int kCallWhenDoneMode =
    DelayedCallManager::kCallAfterUpdate | DelayedCallManager::kCallNotBeforeNextFrame;
const float kEveryPass = -1.0F;
} // namespace

WWWDelayCall::WWWDelayCall(WWW* download, WWW::CallWhenDoneCallback* doneCallback, Object* target,
                           void* data, WWW::CleanupCallback* dataCleanup)
    : www(download)
    , callback(doneCallback)
    , object(target)
    , userData(data)
    , cleanup(dataCleanup)
{
    www->Retain();
}

void WWWDelayCall::Callback(Object* object, void* userData)
{
    WWWDelayCall* call = static_cast<WWWDelayCall*>(userData);
    if (!call->www->IsDone())
        return;
    call->callback(object, call->userData);
    // Frees the record through Cleanup, unless the callback has already cancelled it.
    CancelCallDelayed(PPtr<Object>(object), &WWWDelayCall::Callback, &WWWDelayCall::MatchForCancel,
                      call);
}

void WWWDelayCall::Cleanup(void* userData)
{
    WWWDelayCall* call = static_cast<WWWDelayCall*>(userData);
    call->www->Release();
    if (call->cleanup != nullptr)
        call->cleanup(call->userData);
    VEKTU_DELETE(call, kMemDefault);
}

bool WWWDelayCall::MatchForCancel(void* entryUserData, void* matchUserData)
{
    return entryUserData == matchUserData;
}

void WWW::CallWhenDone(CallWhenDoneCallback* callback, Object* object, void* userData,
                       CleanupCallback* cleanup)
{
    WWWDelayCall* call =
        VEKTU_NEW(WWWDelayCall, kMemDefault)(this, callback, object, userData, cleanup);
    CallDelayed(&WWWDelayCall::Callback, PPtr<Object>(object), 0.0F, call, kEveryPass,
                &WWWDelayCall::Cleanup, kCallWhenDoneMode);
}
