// Native side of VektuEngine.Resources: loading from the project's Resources folders and the
// built-in resources, the search through every loaded object, and unloading.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/UnloadUnusedAssetsOperation.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <string>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Passed as an argument to a "%s" format, so the text itself is never read as a format string.
const char kNullTypeMessage[] = "(null)";

// Load and LoadAll call this first, so a missing type raises even when there is no resource
// manager.
MonoClass* ClassOfType(MonoReflectionType* type)
{
    if (type == nullptr)
        RaiseNullException("%s", kNullTypeMessage);
    // The class can still be null for a type that is given; both callers test for that before they
    // use it.
    return GetScriptingClassFromScriptingTypeObject(type);
}

// The cast is unchecked and relies on the kResourceManager slot holding a ResourceManager. A null
// slot comes back as null, which the callers must test.
ResourceManager* GetResourceManagerIfAny()
{
    return static_cast<ResourceManager*>(
        GetManagerPtrFromContext(ManagerContext::kResourceManager));
}

// The entry's object (loaded if needed) when it is of the class, else its game object's
// component of the class; null when neither is. What it needs is loaded with it.
Object* MatchingObject(ResourceManager& resources, const PPtr<Object>& entry, MonoClass* klass)
{
    // This conversion resolves the entry, so merely testing an entry's class can already load its
    // object.
    Object* object = entry;
    // The class test needs the scripting object, as klass is a Mono class. An entry that gives no
    // object or no twin matches nothing.
    MonoObject* twin = object != nullptr ? ObjectToScriptingObjectImpl(object) : nullptr;
    if (twin == nullptr)
        return nullptr;
    Object* match = nullptr;
    // The last argument makes Mono count implemented interfaces too, so klass may be an interface
    // as well as a base class.
    if (mono_class_is_subclass_of(mono_object_get_class(twin), klass, true))
        match = object;
    else if (Vektu::GameObject* gameObject = dynamic_pptr_cast<Vektu::GameObject>(object))
    {
        std::vector<Object*> components;
        // A game object asked for by one of its component classes ends up here: the result is the
        // component itself, and only the first one found when several fit.
        GetComponentsOfTypeFromGameObject(*gameObject, klass, true, true, false, true, components);
        match = components.empty() ? nullptr : components.front();
    }
    // Dependencies are preloaded only once something has matched, and for the entry's own object
    // even when the match is one of its components.
    if (match != nullptr)
        resources.PreloadDependencies(object->GetInstanceID());
    return match;
}

// The first entry of exactly the path (case ignored) that matches.
MonoObject* Resources_CUSTOM_Load(MonoString* path, MonoReflectionType* systemTypeInstance)
{
    MonoClass* klass = ClassOfType(systemTypeInstance);
    ResourceManager* resources = GetResourceManagerIfAny();
    if (resources == nullptr || klass == nullptr)
        return nullptr;
    // Several entries can share a path. If a texture and a text asset both sit at "data/level" and
    // the text asset is asked for, the loop passes over the texture. An empty range falls through
    // to null.
    const ResourceManager::Range range = resources->GetPathRange(ScriptingStringToCpp(path));
    for (auto entry = range.first; entry != range.second; ++entry)
        if (Object* match = MatchingObject(*resources, entry->second, klass))
            return ObjectToScriptingObjectImpl(match);
    return nullptr;
}

// Every matching entry in the folder or below it, in the table's order: "enemies" takes
// "Enemies/Boss" and "enemies" itself but not "enemiesold"; an empty folder takes everything.
MonoArray* Resources_CUSTOM_LoadAll(MonoString* path, MonoReflectionType* systemTypeInstance)
{
    MonoClass* klass = ClassOfType(systemTypeInstance);
    std::vector<Object*> matches;
    ResourceManager* resources = GetResourceManagerIfAny();
    // Without a manager or a class the list stays empty, and the script receives an empty array,
    // not null.
    if (resources != nullptr && klass != nullptr)
    {
        const std::string folder = ScriptingStringToCpp(path);
        // The whole table is walked, and each entry in the folder is resolved before its class is
        // known, so a narrow type saves no loading of the others.
        for (const auto& [entryPath, entry] : resources->GetAll())
            if (StartsWithPath(entryPath, folder))
                if (Object* match = MatchingObject(*resources, entry, klass))
                    matches.push_back(match);
    }
    // The elements are typed as the common engine object class whatever type was asked for, so a
    // script has to cast them.
    return CreateScriptingArrayFromVektuObjects(matches,
                                                GetMonoManager().GetCommonClasses().engineObject);
}

MonoObject* Resources_CUSTOM_GetBuiltinResource(MonoReflectionType* type, MonoString* path)
{
    return GetMonoBuiltinResource(type, ScriptingStringToCpp(path));
}

// Both arguments are ignored and the answer is null for every path.
MonoObject* Resources_CUSTOM_LoadAssetAtPath(MonoString*, MonoReflectionType*)
{
    return nullptr;
}

void Resources_CUSTOM_UnloadAsset(MonoObject* assetToUnload)
{
    UnloadAssetFromScripting(Reference<Object>(assetToUnload).GetPtr());
}

// Only the kFindAnything mode is chosen here; the type goes on as it came, without the check in
// ClassOfType.
MonoArray* Resources_CUSTOM_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return ScriptingFindObjectsOfType(type, kFindAnything);
}

MonoObject* Resources_CUSTOM_UnloadUnusedAssets()
{
    // The operation is wrapped in a handle, which scripts can then poll through the AsyncOperation
    // natives for isDone and progress.
    return CreateScriptingAsyncOperation(UnloadUnusedAssetsOperation::UnloadUnusedAssets());
}

VEKTU_ENGINE_REGISTRAR(Resources, Load, Resources_CUSTOM_Load)
VEKTU_ENGINE_REGISTRAR(Resources, LoadAll, Resources_CUSTOM_LoadAll)
VEKTU_ENGINE_REGISTRAR(Resources, GetBuiltinResource, Resources_CUSTOM_GetBuiltinResource)
VEKTU_ENGINE_REGISTRAR(Resources, LoadAssetAtPath, Resources_CUSTOM_LoadAssetAtPath)
VEKTU_ENGINE_REGISTRAR(Resources, UnloadAsset, Resources_CUSTOM_UnloadAsset)
VEKTU_ENGINE_REGISTRAR(Resources, FindObjectsOfTypeAll, Resources_CUSTOM_FindObjectsOfTypeAll)
VEKTU_ENGINE_REGISTRAR(Resources, UnloadUnusedAssets, Resources_CUSTOM_UnloadUnusedAssets)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Resources_Load,
    Register_VektuEngine_Resources_LoadAll,
    Register_VektuEngine_Resources_GetBuiltinResource,
    Register_VektuEngine_Resources_LoadAssetAtPath,
    Register_VektuEngine_Resources_UnloadAsset,
    Register_VektuEngine_Resources_FindObjectsOfTypeAll,
    Register_VektuEngine_Resources_UnloadUnusedAssets,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
