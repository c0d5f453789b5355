#include "Runtime/Misc/EngineInitialization.h"

#include "External/shadeform/Library/shadeform.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifier.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Misc/CaptureScreenshot.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFileHeader.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShadeFormRuntime.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"

#include <vector>

namespace
{
const size_t kMainThreadTemporaryAllocatorSize = 0x40000;

bool gEngineGraphicsInitialized = false;

// A fresh list of every live object; each is looked up again when its turn comes, so objects
// that an earlier destruction took along are skipped.
std::vector<int> ListAllObjects()
{
    std::vector<int> instanceIDs;
    Object::FindAllDerivedObjects(ClassID(Object), &instanceIDs, false);
    return instanceIDs;
}

bool IsNotSaved(const Object& object)
{
    return (object.GetHideFlags() & Object::kNotSaved) != 0;
}

// Destroys every game object that is not persistent and, unless `includeNotSaved`, not marked
// not-saved, through the destruction scripts see (components and children go with it).
void DestroySceneGameObjects(bool includeNotSaved)
{
    for (int instanceID : ListAllObjects())
    {
        Object* object = Object::IDToPointer(instanceID);
        if (object == nullptr || !object->IsDerivedFrom(ClassID(GameObject)) ||
            object->IsPersistent() || (!includeNotSaved && IsNotSaved(*object)))
            continue;
        DestroyObjectHighLevel(object, false);
    }
}

// Deletes, without messages, every object but the game managers and, unless
// `includeNotSaved`, those marked not-saved. The object-creation lock is held.
void DeleteObjectsButManagers(bool includeNotSaved)
{
    for (int instanceID : ListAllObjects())
    {
        Object* object = Object::IDToPointerNoThreadCheck(instanceID);
        if (object == nullptr || object->IsDerivedFrom(ClassID(GameManager)) ||
            (!includeNotSaved && IsNotSaved(*object)))
            continue;
        delete_object_internal(object);
    }
}

// Detaches the managers of slots 22 to 1 from their files. Done before the object-creation lock
// is taken: the persistent manager's mutex comes first in the lock order.
void DetachManagersFromFiles()
{
    PersistentManager* persistent = GetPersistentManager();
    if (persistent == nullptr)
        return;
    for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; --slot)
        if (Object* manager = GetManagerPtrFromContext(slot))
            persistent->MakeObjectUnpersistent(manager->GetInstanceID(), kDontDestroyFromFile);
}

// The managers of slots 22 to 1 (a manager's destructor empties its slot); slot 0's manager goes
// with the remaining objects. The object-creation lock is held.
void DeleteManagersFromContext()
{
    for (int slot = ManagerContext::kManagerCount - 1; slot >= 1; --slot)
        if (Object* manager = GetManagerPtrFromContext(slot))
            delete_object_internal(manager);
}

// Materials drop their runtime sheets before any object goes, so no sheet outlives the textures
// and shaders it refers to.
void ClearAllMaterialProperties()
{
    std::vector<Object*> materials;
    Object::FindObjectsOfType(ClassID(Material), &materials, false);
    for (Object* material : materials)
        static_cast<Vektu::Material*>(material)->ClearProperties();
}

void DeleteAllRemainingObjects()
{
    for (int instanceID : ListAllObjects())
        delete_object_internal(Object::IDToPointerNoThreadCheck(instanceID));
}
} // namespace

bool InitializeEngineNoGraphics()
{
    GetMemoryManager().ThreadInitialize(kMainThreadTemporaryAllocatorSize);
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    InitializeObjectModelClasses();
    RenderBufferManager::InitRenderBufferManager();
    InitScreenManager();
    InitGUIManager();
    InitGUIClipGlobals();
    return true;
}

bool InitializeEngineGraphics(bool)
{
    if (gEngineGraphicsInitialized)
        return true;
    printf_console("Initialize engine version: %s\n", kSerializedFileEngineVersion);
    CreateJobScheduler();
    ShadeForm::InitShadeForm();
    InitializeObjectModelHandlers();
    GetBuiltinResourceManager().InitializeAllResources();
    Shader::GetDefault();
    gEngineGraphicsInitialized = true;
    return true;
}

void CleanupEngine()
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->FinishRendering();
    TextMeshGenerator2::Flush();
    CleanupAllObjects(false);
    MessageIdentifier::Cleanup();
    Object::CleanupAllClasses();
    CleanupShaders();
    RenderBufferManager::CleanupRenderBufferManager();
    CleanupGUIManager();
    DestroyJobScheduler();
    ReleaseGUIClipGlobals();
    ReleaseScreenManager();
    ReleaseLogHandlers();
}

void CleanupAllObjects(bool)
{
    DestroySceneGameObjects(false);
    DestroySceneGameObjects(true);

    Renderer::CleanupStaticObjects();
    DetachManagersFromFiles();
    LockObjectCreation();
    TextMeshGenerator2::Flush();
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->Cleanup();
    ShadeForm::Pass::DidClearAllTempRenderTextures();
    ClearAllMaterialProperties();

    DeleteObjectsButManagers(false);
    DeleteObjectsButManagers(true);
    DeleteManagersFromContext();
    DeleteAllRemainingObjects();

    FinishAllCaptureScreenshot();
    UnlockObjectCreation();
    GetMemoryManager().ThreadCleanup();
}
