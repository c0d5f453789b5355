// Native side of VektuEngine.CredentialStore: the process's sealed credentials, names and values
// as UTF-8.
#include "Platform/System/CredentialStore.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// All the bindings below go through this accessor, so they act on the one store that GetStandard
// returns.
platform::CredentialStore& Store()
{
    return platform::CredentialStore::GetStandard();
}

// The lookup's flag decides the result, not the text: a key found with an empty value yields an
// empty string, not the default.
MonoString* CredentialStore_CUSTOM_GetString(MonoString* key, MonoString* defaultValue)
{
    std::string value;
    if (Store().GetString(ScriptingStringToCpp(key), &value))
        return CreateScriptingString(value);
    // The caller's own string object goes back without a trip through UTF-8, so a null default
    // stays null.
    return defaultValue;
}

// A failed write reaches the script as false; nothing is raised here.
MonoBoolean CredentialStore_CUSTOM_TrySetString(MonoString* key, MonoString* value)
{
    return Store().SetString(ScriptingStringToCpp(key), ScriptingStringToCpp(value));
}

MonoBoolean CredentialStore_CUSTOM_HasKey(MonoString* key)
{
    return Store().HasKey(ScriptingStringToCpp(key));
}

// No result is reported; a script that needs to know asks HasKey.
void CredentialStore_CUSTOM_DeleteKey(MonoString* key)
{
    Store().DeleteKey(ScriptingStringToCpp(key));
}

void CredentialStore_CUSTOM_DeleteAll()
{
    Store().DeleteAll();
}

// The last argument must match the managed declaration's signature, since the script runtime calls
// it through a plain function pointer.
VEKTU_ENGINE_REGISTRAR(CredentialStore, GetString, CredentialStore_CUSTOM_GetString)
VEKTU_ENGINE_REGISTRAR(CredentialStore, TrySetString, CredentialStore_CUSTOM_TrySetString)
VEKTU_ENGINE_REGISTRAR(CredentialStore, HasKey, CredentialStore_CUSTOM_HasKey)
VEKTU_ENGINE_REGISTRAR(CredentialStore, DeleteKey, CredentialStore_CUSTOM_DeleteKey)
VEKTU_ENGINE_REGISTRAR(CredentialStore, DeleteAll, CredentialStore_CUSTOM_DeleteAll)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_CredentialStore_GetString,
    Register_VektuEngine_CredentialStore_TrySetString,
    Register_VektuEngine_CredentialStore_HasKey,
    Register_VektuEngine_CredentialStore_DeleteKey,
    Register_VektuEngine_CredentialStore_DeleteAll,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Hands the table over from outside the local namespace that holds it.
VEKTU_BINDING_UNIT(kRegistrars);
