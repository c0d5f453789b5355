// Native side of VektuEngine.Resources: loading from the project's Resources folders and the
// built-in resources, the search through every loaded object, and unloading.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Misc/ResourceManager.h"
#include "Runtime/Misc/UnloadUnusedAssetsOperation.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/Word.h"

#include <string>
#include <utility>
#include <vector>

namespace
{
// The twin of the object when it is of the class, else of its game object's component of the
// class; null when neither is.
MonoObject* TwinOfClass(Object& object, MonoClass* klass, MonoReflectionType* type)
{
    MonoObject* twin = ObjectToScriptingObjectImpl(&object);
    if (twin != nullptr && mono_class_is_subclass_of(mono_object_get_class(twin), klass, true))
        return twin;
    if (Vektu::GameObject* gameObject = dynamic_pptr_cast<Vektu::GameObject>(&object))
        return ScriptingGetComponentOfType(*gameObject, type, true);
    return nullptr;
}

// What the resource manager lists for the path: the entries of exactly that path, or of every
// path that begins with it.
std::vector<std::pair<int, MonoObject*>> FindResources(MonoString* path, MonoReflectionType* type,
                                                       bool pathPrefix)
{
    std::vector<std::pair<int, MonoObject*>> found;
    ResourceManager* resources =
        static_cast<ResourceManager*>(GetManagerPtrFromContext(ManagerContext::kResourceManager));
    MonoClass* klass = GetScriptingClassFromScriptingTypeObject(type);
    if (resources == nullptr || klass == nullptr)
        return found;
    const std::string lowerPath = ToLower(ScriptingStringToCpp(path));
    for (const auto& [entryPath, pointer] : resources->GetAll())
    {
        const bool matches = pathPrefix ? entryPath.compare(0, lowerPath.size(), lowerPath) == 0
                                        : entryPath == lowerPath;
        Object* object = matches ? static_cast<Object*>(pointer) : nullptr;
        MonoObject* twin = object != nullptr ? TwinOfClass(*object, klass, type) : nullptr;
        if (twin == nullptr)
            continue;
        found.emplace_back(object->GetInstanceID(), twin);
        if (!pathPrefix)
            break;
    }
    for (const auto& entry : found)
        resources->PreloadDependencies(entry.first);
    return found;
}

MonoObject* Resources_CUSTOM_Load(MonoString* path, MonoReflectionType* systemTypeInstance)
{
    if (systemTypeInstance == nullptr)
        RaiseNullException("(null)");
    const auto found = FindResources(path, systemTypeInstance, false);
    return found.empty() ? nullptr : found.front().second;
}

MonoArray* Resources_CUSTOM_LoadAll(MonoString* path, MonoReflectionType* systemTypeInstance)
{
    if (systemTypeInstance == nullptr)
        RaiseNullException("(null)");
    const auto found = FindResources(path, systemTypeInstance, true);
    std::vector<MonoObject*> twins;
    for (const auto& entry : found)
        twins.push_back(entry.second);
    return CreateScriptingArrayFromScriptingObjects(
        twins.data(), twins.size(), GetScriptingClassFromScriptingTypeObject(systemTypeInstance));
}

MonoObject* Resources_CUSTOM_GetBuiltinResource(MonoReflectionType* type, MonoString* path)
{
    return GetMonoBuiltinResource(type, ScriptingStringToCpp(path));
}

MonoObject* Resources_CUSTOM_LoadAssetAtPath(MonoString*, MonoReflectionType*)
{
    return nullptr;
}

void Resources_CUSTOM_UnloadAsset(MonoObject* assetToUnload)
{
    UnloadAssetFromScripting(Reference<Object>(assetToUnload).GetPtr());
}

MonoArray* Resources_CUSTOM_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return ScriptingFindObjectsOfType(type, kFindAnything);
}

MonoObject* Resources_CUSTOM_UnloadUnusedAssets()
{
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
} // namespace

VEKTU_BINDING_UNIT(kRegistrars);
