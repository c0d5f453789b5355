#pragma once

class Object;

// The table of manager slots through which the engine reaches its singletons. Slots 0 to 17 hold
// the global managers of the main data file, 18 to 22 the managers of the loaded level. Each slot
// also records the class ID it holds (-1 when that class is not registered), by which the loader
// places the managers it reads. Main thread only.
struct ManagerContext
{
    enum Slot
    {
        kPlayerSettings = 0,
        kInputManager,
        kTagManager,
        kAudioManager,
        kScriptMapper,
        kMonoManager,
        kRenderManager,
        kTimeManager,
        kAnimationManager,
        kDelayedCallManager,
        kPhysicsManager,
        kBuildSettings,
        kNotificationManager,
        kQualitySettings,
        kResourceManager,
        kNetworkManager,
        kMasterServerInterface,
        kNavMeshLayers,
        kGlobalManagerCount,
        kScene = kGlobalManagerCount,
        kRenderSettings,
        kHaloManager,
        kLightmapSettings,
        kNavMeshSettings,
        kManagerCount,
    };

    Object* m_Managers[kManagerCount] = {};
    int m_ManagerClassIDs[kManagerCount] = {};

    // Sets every slot's class ID from the class name of its manager.
    void InitializeClasses();
};

// The context; its pointer array comes first.
const ManagerContext& GetManagerContext();
// Neither read checks the slot; the first is for managers that must exist, the second for
// managers that may be absent.
Object& GetManagerFromContext(int slot);
Object* GetManagerPtrFromContext(int slot);
void SetManagerPtrInContext(int slot, Object* manager);
Object* GetGameManagerIfExists(int slot);
void ManagerContextInitializeClasses();
