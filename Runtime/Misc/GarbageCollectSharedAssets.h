#pragma once

#include "Runtime/Serialize/TransferFunctions/GenerateIDFunctor.h"

#include <cstdint>
#include <vector>

class Object;

// The mark phase of the unused-asset collection over the engine's object references: every
// object found from the roots is queued, and reachable once its references have been followed
// (depth first, with an explicit stack). References to objects that are not loaded are neither
// followed nor loaded. Objects that ignore dependency tracking are reachable when found, but
// what they refer to is kept only when something else reaches it. The marks live in the
// objects' temporary flags and mean something only during a collection.
class GarbageCollector : public GenerateIDFunctor
{
public:
    enum Mark
    {
        kQueued = 1 << 0,
        kReachable = 1 << 1,
        kManagedInstanceLost = 1 << 2,
        kAllMarks = kQueued | kReachable | kManagedInstanceLost,
    };

    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags metaFlags) override;
    void AddNeedsProcessingInternal(Object& object);
    // With expandGameObjects, a root that is a scene game object is kept without following its
    // own references: its components are followed, its transform is only kept.
    void CollectWithRoots(const std::vector<Object*>& roots, bool expandGameObjects);

private:
    void ExpandSceneGameObject(Object& gameObject);

    std::vector<Object*> m_Stack;
    Object* m_Processing = nullptr;
};

bool HasGarbageMark(const Object& object, int mark);
void SetGarbageMark(Object& object, int mark);

// Deletes the loaded objects that nothing needed reaches any more: the roots are scene game
// objects, objects marked not-saved, asset bundles, the managers of the manager context, and
// objects whose managed twins scripts still hold after a full managed collection. Reports the
// number unloaded on the console. Main thread only, while nothing is being integrated.
void GarbageCollectSharedAssets(bool includeManagedReferences);
// Deletes each listed object that still exists, derives from classID and is neither reachable
// nor marked not-saved.
void UnloadUnused(const std::vector<int>& instanceIDs, int classID);
// Seconds since start, a value of the system's absolute clock.
float GetElapsedTimeInSeconds(uint64_t start);
