#pragma once

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>
#include <utility>

// The object model started once for the fuzz process, after the classes of the target, with
// the console sent to /dev/null so that refused inputs do not flood the run's output.
template <class RegisterTargetClasses>
void StartQuietObjectModel(RegisterTargetClasses registerTargetClasses)
{
    static FILE* quiet = std::fopen("/dev/null", "w");
    gConsoleFile = quiet;
    static const bool started = [&]
    {
        registerTargetClasses();
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        return true;
    }();
    (void)started;
}

inline void StartQuietObjectModel()
{
    StartQuietObjectModel([] {});
}

// A new object of the entry's class read from its stored bytes through its own read transfer in
// file form; null for a class that cannot be produced.
inline Object* ReadStoredObject(CacheReaderBase& source,
                                const SerializedObjectMap::value_type& entry)
{
    Object* object = Object::Produce(entry.second.classID, 0, kMemBaseObject, kCreateOnMainThread);
    if (object == nullptr)
        return nullptr;
    StreamedBinaryRead<false> transfer(kTransferFileForm);
    CachedReader& reader = transfer.GetCachedReader();
    reader.InitRead(source, static_cast<size_t>(entry.second.byteStart),
                    static_cast<size_t>(entry.second.byteSize));
    object->VirtualRedirectTransfer(transfer);
    reader.End();
    return object;
}

// The managers that components and game objects reach, started once: time, notifications and
// delayed calls.
inline void StartFuzzManagers()
{
    static const bool started = []
    {
        for (const auto& [slot, classID] :
             {std::pair<int, int>{ManagerContext::kNotificationManager,
                                  ClassID(NotificationManager)},
              {ManagerContext::kTimeManager, ClassID(TimeManager)},
              {ManagerContext::kDelayedCallManager, ClassID(DelayedCallManager)}})
            SetManagerPtrInContext(
                slot, Object::Produce(classID, 0, kMemBaseObject, kCreateOnMainThread));
        return true;
    }();
    (void)started;
}
