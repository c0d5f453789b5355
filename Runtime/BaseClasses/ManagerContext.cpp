/*
 * Holds the single manager table and the functions that fill and read it. Pointers are null until
 * SetManagerPtrInContext stores one, and replacing a pointer does not delete the manager it
 * pointed to. Class IDs are looked up by name, so classes must be registered before
 * ManagerContextInitializeClasses runs.
 */
#include "Runtime/BaseClasses/ManagerContext.h"

#include "Runtime/BaseClasses/Object.h"

namespace
{
ManagerContext gContext;

// The order must match ManagerContext::Slot, because InitializeClasses uses the slot as the index
// here. A name out of place would give its slot another manager's class ID.
const char* const kManagerClassNames[ManagerContext::kManagerCount] = {
    "PlayerSettings",        "InputManager",       "TagManager",      "AudioManager",
    "ScriptMapper",          "MonoManager",        "RenderManager",   "TimeManager",
    "AnimationManager",      "DelayedCallManager", "PhysicsManager",  "BuildSettings",
    "NotificationManager",   "QualitySettings",    "ResourceManager", "NetworkManager",
    "MasterServerInterface", "NavMeshLayers",      "Scene",           "RenderSettings",
    "HaloManager",           "LightmapSettings",   "NavMeshSettings",
};
} // namespace

void ManagerContext::InitializeClasses()
{
    // An unregistered class gives -1.
    for (int slot = 0; slot < kManagerCount; ++slot)
        m_ManagerClassIDs[slot] = Object::StringToClassID(kManagerClassNames[slot]);
}

const ManagerContext& GetManagerContext()
{
    return gContext;
}

Object& GetManagerFromContext(int slot)
{
    return *gContext.m_Managers[slot];
}

Object* GetManagerPtrFromContext(int slot)
{
    return gContext.m_Managers[slot];
}

void SetManagerPtrInContext(int slot, Object* manager)
{
    gContext.m_Managers[slot] = manager;
}

Object* GetGameManagerIfExists(int slot)
{
    return gContext.m_Managers[slot];
}

void ManagerContextInitializeClasses()
{
    gContext.InitializeClasses();
}
