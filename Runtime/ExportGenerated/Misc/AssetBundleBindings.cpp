// Native sides of VektuEngine.AssetBundle and its two requests: bundles made from bytes or read
// from a bundle file, their assets loaded by name and type at once or on the loading thread,
// and their unloading.
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleCreateRequest.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Utilities/Word.h"

#include <string>
#include <vector>

// The bundle argument is resolved before any native string is made: a raise skips destructors.
namespace VEKTU_BINDING_UNIT_LOCAL
{
// Passed as an argument to a "%s" format, so the text is not itself read as a format string.
const char kNullTypeMessage[] = "(null)";

// A null type raises and does not come back, so the last line can rely on type being set. As the
// raise skips destructors, callers use this before they create strings or vectors.
MonoClass* ClassOfType(MonoReflectionType* type)
{
    if (type == nullptr)
        RaiseNullException("%s", kNullTypeMessage);
    return GetScriptingClassFromScriptingTypeObject(type);
}

// A field that the class does not have is skipped silently, so a misspelt name leaves the script
// field unset without any error. For a reference field Mono expects the object pointer itself, not
// the address of a variable holding it.
void SetReferenceField(MonoObject* instance, MonoClass* klass, const char* name, MonoObject* value)
{
    if (MonoClassField* field = mono_class_get_field_from_name(klass, name))
        mono_field_set_value(instance, field, value);
}

MonoObject* AssetBundle_CUSTOM_CreateFromMemory(MonoArray* binary)
{
    // A null array gives a null request and no exception, unlike a null type in Load.
    if (binary == nullptr)
        return nullptr;
    const int size = static_cast<int>(mono_array_length_safe(binary));
    // An empty array has no element 0 whose address could be taken, so the request then gets a
    // null pointer with size 0. The 1 is the element size of a byte array.
    const void* bytes = size != 0 ? mono_array_addr_with_size(binary, 1, 0) : nullptr;
    AssetBundleCreateRequest* request = VEKTU_NEW(AssetBundleCreateRequest, kMemFile)(bytes, size);
    // The script object is created around the native request; the finished bundle is fetched from
    // it later through get_assetBundle.
    return CreateScriptingObjectFromNativeStruct(
        GetMonoManager().GetCommonClasses().assetBundleCreateRequest, request);
}

// Returns the bundle itself, where CreateFromMemory returns a request to wait on.
MonoObject* AssetBundle_CUSTOM_CreateFromFile(MonoString* path)
{
    return ObjectToScriptingObjectImpl(ExtractAssetBundle(ScriptingStringToCpp(path)));
}

MonoObject* AssetBundle_Get_Custom_PropMainAsset(Reference<AssetBundle> self)
{
    return ObjectToScriptingObjectImpl(LoadMainObjectFromAssetBundle(self.GetReference()));
}

MonoBoolean AssetBundle_CUSTOM_Contains(Reference<AssetBundle> self, MonoString* name)
{
    // Resolved on a line of its own, ahead of the string conversion, to keep the rule stated at
    // the top of this unit.
    AssetBundle& bundle = self.GetReference();
    // The name is lowered before the lookup, so the case a script uses does not matter. The result
    // is a pair of ends; equal ends mean that no entry has this name.
    const AssetBundle::Range range = bundle.GetPathRange(ToLower(ScriptingStringToCpp(name)));
    return range.first != range.second;
}

MonoObject* AssetBundle_CUSTOM_Load(Reference<AssetBundle> self, MonoString* name,
                                    MonoReflectionType* type)
{
    // The type and then the bundle are checked, both before the name becomes a std::string. With
    // both invalid, the null type is the error raised.
    MonoClass* klass = ClassOfType(type);
    AssetBundle& bundle = self.GetReference();
    return ObjectToScriptingObjectImpl(
        LoadNamedObjectFromAssetBundle(bundle, ScriptingStringToCpp(name), klass));
}

MonoArray* AssetBundle_CUSTOM_LoadAll(Reference<AssetBundle> self, MonoReflectionType* type)
{
    MonoClass* klass = ClassOfType(type);
    AssetBundle& bundle = self.GetReference();
    // Created after the last check that can raise, since a skipped destructor would leak its
    // storage.
    std::vector<Object*> objects;
    LoadAllFromAssetBundle(bundle, klass, objects);
    // The element class is the common engine object class and not klass, so a caller that wants a
    // typed array has to convert the elements.
    return CreateScriptingArrayFromVektuObjects(objects,
                                                GetMonoManager().GetCommonClasses().engineObject);
}

MonoObject* AssetBundle_CUSTOM_LoadAsync(Reference<AssetBundle> self, MonoString* name,
                                         MonoReflectionType* type)
{
    // The type is not checked here and takes no part in starting the load; it is stored in the
    // request below.
    AssetBundle& bundle = self.GetReference();
    MonoClass* requestClass = GetMonoManager().GetCommonClasses().assetBundleRequest;
    MonoObject* request = CreateScriptingObjectFromNativeStruct(
        requestClass, PreloadLevelOperation::LoadAssetBundle(bundle, ScriptingStringToCpp(name)));
    // Without a script object there is nothing to store the fields in.
    if (request == nullptr)
        return nullptr;
    // The three fields keep what the script side needs to pick the asset later, and they hold the
    // bundle, name and type reachable for the garbage collector while the request lives. Their
    // names must match the script class.
    SetReferenceField(request, requestClass, "m_AssetBundle", self.GetScriptingObject());
    // Mono strings and reflection types are themselves Mono objects, which is what makes these
    // pointer casts valid.
    SetReferenceField(request, requestClass, "m_Path", reinterpret_cast<MonoObject*>(name));
    SetReferenceField(request, requestClass, "m_Type", reinterpret_cast<MonoObject*>(type));
    return request;
}

// The flag decides about objects already loaded from the bundle; it is passed on as a C++ bool.
void AssetBundle_CUSTOM_Unload(Reference<AssetBundle> self, MonoBoolean unloadAllLoadedObjects)
{
    UnloadAssetBundle(self.GetReference(), unloadAllLoadedObjects != 0);
}

MonoObject* AssetBundleCreateRequest_Get_Custom_PropAssetBundle(MonoObject* self)
{
    // The downcast is unchecked: self has to be an AssetBundleCreateRequest, which holds as long
    // as this stays registered for that class alone. A script object with no native operation
    // gives null.
    auto* request = static_cast<AssetBundleCreateRequest*>(GetScriptingAsyncOperation(self));
    return request != nullptr ? ObjectToScriptingObjectImpl(request->GetAssetBundle()) : nullptr;
}

// Two script classes share this table; the last entry belongs to the request and not to the
// bundle.
VEKTU_ENGINE_REGISTRAR(AssetBundle, CreateFromMemory, AssetBundle_CUSTOM_CreateFromMemory)
VEKTU_ENGINE_REGISTRAR(AssetBundle, CreateFromFile, AssetBundle_CUSTOM_CreateFromFile)
VEKTU_ENGINE_REGISTRAR(AssetBundle, get_mainAsset, AssetBundle_Get_Custom_PropMainAsset)
VEKTU_ENGINE_REGISTRAR(AssetBundle, Contains, AssetBundle_CUSTOM_Contains)
VEKTU_ENGINE_REGISTRAR(AssetBundle, Load, AssetBundle_CUSTOM_Load)
VEKTU_ENGINE_REGISTRAR(AssetBundle, LoadAll, AssetBundle_CUSTOM_LoadAll)
VEKTU_ENGINE_REGISTRAR(AssetBundle, LoadAsync, AssetBundle_CUSTOM_LoadAsync)
VEKTU_ENGINE_REGISTRAR(AssetBundle, Unload, AssetBundle_CUSTOM_Unload)
VEKTU_ENGINE_REGISTRAR(AssetBundleCreateRequest, get_assetBundle,
                       AssetBundleCreateRequest_Get_Custom_PropAssetBundle)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_AssetBundle_CreateFromMemory,
    Register_VektuEngine_AssetBundle_CreateFromFile,
    Register_VektuEngine_AssetBundle_get_mainAsset,
    Register_VektuEngine_AssetBundle_Contains,
    Register_VektuEngine_AssetBundle_Load,
    Register_VektuEngine_AssetBundle_LoadAll,
    Register_VektuEngine_AssetBundle_LoadAsync,
    Register_VektuEngine_AssetBundle_Unload,
    Register_VektuEngine_AssetBundleCreateRequest_get_assetBundle,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
