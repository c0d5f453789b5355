#include "Runtime/Serialize/PersistentManager.h"

// No persistent manager is made before the serialized file reader lands, so these members are
// never reached; they answer as for an instance ID that no file is bound to.

PersistentManager::~PersistentManager() = default;

Object* PersistentManager::ReadObject(int)
{
    return nullptr;
}

Object* PersistentManager::ReadObjectThreaded(int)
{
    return nullptr;
}

bool PersistentManager::IsObjectAvailable(int)
{
    return false;
}

void PersistentManager::MakeObjectUnpersistent(int, UnpersistMode) {}

void PersistentManager::LocalSerializedObjectIdentifierToInstanceID(
    const LocalSerializedObjectIdentifier&, int& instanceID)
{
    instanceID = 0;
}

void PersistentManager::InstanceIDToLocalSerializedObjectIdentifier(
    int, LocalSerializedObjectIdentifier& local)
{
    local = LocalSerializedObjectIdentifier();
}

PersistentManager* GetPersistentManager()
{
    return nullptr;
}
