// Native side of VektuEngine.PlayerPrefs: the preferences store, keys and strings as UTF-8.
#include "PlatformDependent/OSX/PlayerPrefs.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The store's success flag goes straight back, so a refused write shows up as false and the
// managed caller has to act on it.
MonoBoolean PlayerPrefs_CUSTOM_TrySetInt(MonoString* key, int value)
{
    return PlayerPrefs::SetInt(ScriptingStringToCpp(key), value);
}

MonoBoolean PlayerPrefs_CUSTOM_TrySetFloat(MonoString* key, float value)
{
    return PlayerPrefs::SetFloat(ScriptingStringToCpp(key), value);
}

// The doubled "Set" belongs to the registered name. The registrar line, the entry in kRegistrars
// and the managed declaration have to change together.
MonoBoolean PlayerPrefs_CUSTOM_TrySetSetString(MonoString* key, MonoString* value)
{
    return PlayerPrefs::SetString(ScriptingStringToCpp(key), ScriptingStringToCpp(value));
}

// The default is passed down and the store picks between it and the saved number; there is no key
// test here, unlike in GetString.
int PlayerPrefs_CUSTOM_GetInt(MonoString* key, int defaultValue)
{
    return PlayerPrefs::GetInt(ScriptingStringToCpp(key), defaultValue);
}

// A returned default looks the same as a stored value equal to it, so a script that must tell them
// apart calls HasKey.
float PlayerPrefs_CUSTOM_GetFloat(MonoString* key, float defaultValue)
{
    return PlayerPrefs::GetFloat(ScriptingStringToCpp(key), defaultValue);
}

// A null default comes back as null for a missing key, not as an empty string.
MonoString* PlayerPrefs_CUSTOM_GetString(MonoString* key, MonoString* defaultValue)
{
    // Converted once because both the key test and the read use it.
    const std::string name = ScriptingStringToCpp(key);
    // Both conditions are needed: a present key is read even when the default is null, and a
    // missing key with the default "abc" goes on to the read below and gives "abc".
    if (!PlayerPrefs::HasKey(name) && defaultValue == nullptr)
        return nullptr;
    // A default that is used passes through UTF-8 and is built again as a managed string, whereas
    // CredentialStore's GetString returns the caller's object.
    return CreateScriptingString(PlayerPrefs::GetString(name, ScriptingStringToCpp(defaultValue)));
}

MonoBoolean PlayerPrefs_CUSTOM_HasKey(MonoString* key)
{
    return PlayerPrefs::HasKey(ScriptingStringToCpp(key));
}

void PlayerPrefs_CUSTOM_DeleteKey(MonoString* key)
{
    PlayerPrefs::DeleteKey(ScriptingStringToCpp(key));
}

// Takes no key or prefix: the whole store is the target.
void PlayerPrefs_CUSTOM_DeleteAll()
{
    PlayerPrefs::DeleteAll();
}

// Scripts know this as Save, the store as Sync. It returns nothing, so the script learns no
// outcome from it.
void PlayerPrefs_CUSTOM_Save()
{
    PlayerPrefs::Sync();
}

// Each registrar line supplies a Register_VektuEngine_PlayerPrefs_ function named in kRegistrars,
// so a new binding needs a line in both places.
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, TrySetInt, PlayerPrefs_CUSTOM_TrySetInt)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, TrySetFloat, PlayerPrefs_CUSTOM_TrySetFloat)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, TrySetSetString, PlayerPrefs_CUSTOM_TrySetSetString)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, GetInt, PlayerPrefs_CUSTOM_GetInt)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, GetFloat, PlayerPrefs_CUSTOM_GetFloat)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, GetString, PlayerPrefs_CUSTOM_GetString)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, HasKey, PlayerPrefs_CUSTOM_HasKey)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, DeleteKey, PlayerPrefs_CUSTOM_DeleteKey)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, DeleteAll, PlayerPrefs_CUSTOM_DeleteAll)
VEKTU_ENGINE_REGISTRAR(PlayerPrefs, Save, PlayerPrefs_CUSTOM_Save)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_PlayerPrefs_TrySetInt,       Register_VektuEngine_PlayerPrefs_TrySetFloat,
    Register_VektuEngine_PlayerPrefs_TrySetSetString, Register_VektuEngine_PlayerPrefs_GetInt,
    Register_VektuEngine_PlayerPrefs_GetFloat,        Register_VektuEngine_PlayerPrefs_GetString,
    Register_VektuEngine_PlayerPrefs_HasKey,          Register_VektuEngine_PlayerPrefs_DeleteKey,
    Register_VektuEngine_PlayerPrefs_DeleteAll,       Register_VektuEngine_PlayerPrefs_Save,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
