#pragma once

#include "Runtime/Serialize/LocalSerializedObjectIdentifier.h"

class Object;

// What to do with the stored copy of an object that stops being persistent.
enum UnpersistMode
{
    kDontDestroyFromFile = 0,
    kDestroyFromFile = 1,
};

// Owner of every open asset file: binds instance IDs to stored objects and loads them on demand
// or on the loading thread. The object store itself lands with the serialized file reader; until
// then the player has no persistent manager, no object is bound to a file and the object model
// reaches this class only through GetPersistentManager, which answers null.
class PersistentManager
{
public:
    virtual ~PersistentManager();

    // The object with that instance ID, read from its file when it is not in memory; null when no
    // stored object is bound to the ID. Main thread only.
    Object* ReadObject(int instanceID);
    // On the loading thread: the object waiting for integration, or read from its file and queued
    // for integration; null when the ID has no file behind it.
    Object* ReadObjectThreaded(int instanceID);
    // Whether an object that is not in memory could be loaded.
    bool IsObjectAvailable(int instanceID);
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode);
    void LocalSerializedObjectIdentifierToInstanceID(const LocalSerializedObjectIdentifier& local,
                                                     int& instanceID);
    void InstanceIDToLocalSerializedObjectIdentifier(int instanceID,
                                                     LocalSerializedObjectIdentifier& local);
};

// The global persistent manager, or null when none exists.
PersistentManager* GetPersistentManager();
