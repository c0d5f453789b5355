// Native side of VektuEngine.Caching: the bundle disk cache's front for scripts. The cache list is
// filled into records that have the managed CacheIndex layout.
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/GlobalCachingManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <cstddef>
#include <cstdint>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// VektuEngine.CacheIndex.
struct CacheIndexRecord
{
    // A managed reference, so a store into a record on the managed heap has to go through the
    // write barrier.
    MonoString* name;
    // 32 bits wide, so a larger cache size does not fit; Caching_Get_Custom_PropIndex narrows it.
    int32_t bytesUsed;
    int32_t expires;
};
// An 8-byte pointer and two 4-byte integers make 16. A build with 4-byte pointers would give 12
// and stop here.
static_assert(sizeof(CacheIndexRecord) == 16, "the script's record has the same bytes");
static_assert(offsetof(CacheIndexRecord, bytesUsed) == 8 &&
                  offsetof(CacheIndexRecord, expires) == 12,
              "the script's record has the same field offsets");

// Empties the current cache only, while the named form below picks the cache by name.
MonoBoolean Caching_CUSTOM_CleanCache()
{
    return GetCachingManager().GetCurrentCache().CleanCache();
}

MonoBoolean Caching_CUSTOM_CleanNamedCache(MonoString* name)
{
    return CachingManager::CleanCache(ScriptingStringToCpp(name));
}

MonoBoolean Caching_CUSTOM_DeleteFromCache(MonoString*)
{
    return false;
}

int Caching_CUSTOM_GetVersionFromCache(MonoString*)
{
    return -1;
}

// An entry is identified by its address and version together, so the same address with another
// version is a different question.
MonoBoolean Caching_CUSTOM_IsVersionCached(MonoString* url, int version)
{
    return GetCachingManager().IsCached(ScriptingStringToCpp(url), version);
}

MonoBoolean Caching_CUSTOM_MarkAsUsed(MonoString* url, int version)
{
    return GetCachingManager().MarkAsUsed(ScriptingStringToCpp(url), version);
}

// Returns nothing, so a script cannot tell from this call whether an entry was found.
void Caching_CUSTOM_SetNoBackupFlag(MonoString* url, int version)
{
    GetCachingManager().SetNoBackupFlag(ScriptingStringToCpp(url), version);
}

void Caching_CUSTOM_ResetNoBackupFlag(MonoString* url, int version)
{
    GetCachingManager().ResetNoBackupFlag(ScriptingStringToCpp(url), version);
}

// Builds a new array on every read, so a script that changes a record changes its own copy and not
// the cache.
MonoArray* Caching_Get_Custom_PropIndex()
{
    const GlobalCachingManager::Caches& caches = GetGlobalCachingManager().GetCacheIndices();
    MonoClass* recordClass = GetMonoManager().GetCommonClasses().cacheIndex;
    // Without the managed class no array can be made, so the script gets null and not an empty
    // list.
    if (recordClass == nullptr)
        return nullptr;
    MonoArray* records = mono_array_new(mono_domain_get(), recordClass, caches.size());
    // The elements are structs stored inline, so a script class of another size would put every
    // record after the first in the wrong place. On a mismatch the array goes back at full length
    // with its elements still zeroed.
    if (!CheckScriptingArrayElementSize(recordClass, sizeof(CacheIndexRecord)))
        return records;
    for (size_t i = 0; i < caches.size(); ++i)
    {
        // Record i starts i times 16 bytes after the first, so record 3 is at byte 48.
        CacheIndexRecord* record = reinterpret_cast<CacheIndexRecord*>(
            mono_array_addr_with_size(records, sizeof(CacheIndexRecord), i));
        // The record lies inside a managed array, so the new string is stored through the barrier
        // for the collector to see it.
        mono_gc_wbarrier_generic_store(
            &record->name, reinterpret_cast<MonoObject*>(MonoStringNew(caches[i]->GetName())));
        // Keeps the low 32 bits of the size: 1 GiB comes out as 1073741824, and 5 GiB gives the
        // same number.
        record->bytesUsed = static_cast<int32_t>(static_cast<uint32_t>(caches[i]->GetUsed()));
        record->expires = caches[i]->GetExpirationTime();
    }
    return records;
}

// Serves two script properties, spaceFree and spaceAvailable, so a change here shows in both.
int64_t Caching_Get_Custom_PropSpaceFree()
{
    return GetCachingManager().GetCachingDiskSpaceFree();
}

// Likewise stands behind both spaceUsed and spaceOccupied.
int64_t Caching_Get_Custom_PropSpaceUsed()
{
    return GetCachingManager().GetCachingDiskSpaceUsed();
}

int64_t Caching_Get_Custom_PropMaximumAvailableDiskSpace()
{
    return GetCachingManager().GetMaximumDiskSpaceAvailable();
}

// The limit is in bytes and 64 bits wide, so limits above 4 GiB pass through whole.
void Caching_Set_Custom_PropMaximumAvailableDiskSpace(int64_t bytes)
{
    GetCachingManager().SetMaximumDiskSpaceAvailable(bytes);
}

int Caching_Get_Custom_PropExpirationDelay()
{
    return GetCachingManager().GetExpirationDelay();
}

// The delay is set on the current cache, while the getter asks the manager. Other caches are not
// changed by this call.
void Caching_Set_Custom_PropExpirationDelay(int seconds)
{
    GetCachingManager().GetCurrentCache().SetExpirationDelay(seconds);
}

MonoBoolean Caching_Get_Custom_PropEnabled()
{
    return GetCachingManager().GetEnabled();
}

void Caching_Set_Custom_PropEnabled(MonoBoolean enabled)
{
    // The script's boolean is a byte, and any nonzero value counts as true.
    GetCachingManager().SetEnabled(enabled != 0);
}

MonoBoolean Caching_Get_Custom_PropReady()
{
    return GetCachingManager().GetIsReady();
}

// Twenty script names are bound to eighteen functions, since two of the space functions are
// registered under two names each.
VEKTU_ENGINE_REGISTRAR(Caching, CleanCache, Caching_CUSTOM_CleanCache)
VEKTU_ENGINE_REGISTRAR(Caching, CleanNamedCache, Caching_CUSTOM_CleanNamedCache)
VEKTU_ENGINE_REGISTRAR(Caching, DeleteFromCache, Caching_CUSTOM_DeleteFromCache)
VEKTU_ENGINE_REGISTRAR(Caching, GetVersionFromCache, Caching_CUSTOM_GetVersionFromCache)
VEKTU_ENGINE_REGISTRAR(Caching, IsVersionCached, Caching_CUSTOM_IsVersionCached)
VEKTU_ENGINE_REGISTRAR(Caching, MarkAsUsed, Caching_CUSTOM_MarkAsUsed)
VEKTU_ENGINE_REGISTRAR(Caching, SetNoBackupFlag, Caching_CUSTOM_SetNoBackupFlag)
VEKTU_ENGINE_REGISTRAR(Caching, ResetNoBackupFlag, Caching_CUSTOM_ResetNoBackupFlag)
VEKTU_ENGINE_REGISTRAR(Caching, get_index, Caching_Get_Custom_PropIndex)
VEKTU_ENGINE_REGISTRAR(Caching, get_spaceFree, Caching_Get_Custom_PropSpaceFree)
VEKTU_ENGINE_REGISTRAR(Caching, get_spaceAvailable, Caching_Get_Custom_PropSpaceFree)
VEKTU_ENGINE_REGISTRAR(Caching, get_spaceUsed, Caching_Get_Custom_PropSpaceUsed)
VEKTU_ENGINE_REGISTRAR(Caching, get_spaceOccupied, Caching_Get_Custom_PropSpaceUsed)
VEKTU_ENGINE_REGISTRAR(Caching, get_maximumAvailableDiskSpace,
                       Caching_Get_Custom_PropMaximumAvailableDiskSpace)
VEKTU_ENGINE_REGISTRAR(Caching, set_maximumAvailableDiskSpace,
                       Caching_Set_Custom_PropMaximumAvailableDiskSpace)
VEKTU_ENGINE_REGISTRAR(Caching, get_expirationDelay, Caching_Get_Custom_PropExpirationDelay)
VEKTU_ENGINE_REGISTRAR(Caching, set_expirationDelay, Caching_Set_Custom_PropExpirationDelay)
VEKTU_ENGINE_REGISTRAR(Caching, get_enabled, Caching_Get_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Caching, set_enabled, Caching_Set_Custom_PropEnabled)
VEKTU_ENGINE_REGISTRAR(Caching, get_ready, Caching_Get_Custom_PropReady)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_Caching_CleanCache,
    Register_VektuEngine_Caching_CleanNamedCache,
    Register_VektuEngine_Caching_DeleteFromCache,
    Register_VektuEngine_Caching_GetVersionFromCache,
    Register_VektuEngine_Caching_IsVersionCached,
    Register_VektuEngine_Caching_MarkAsUsed,
    Register_VektuEngine_Caching_SetNoBackupFlag,
    Register_VektuEngine_Caching_ResetNoBackupFlag,
    Register_VektuEngine_Caching_get_index,
    Register_VektuEngine_Caching_get_spaceFree,
    Register_VektuEngine_Caching_get_spaceAvailable,
    Register_VektuEngine_Caching_get_spaceUsed,
    Register_VektuEngine_Caching_get_spaceOccupied,
    Register_VektuEngine_Caching_get_maximumAvailableDiskSpace,
    Register_VektuEngine_Caching_set_maximumAvailableDiskSpace,
    Register_VektuEngine_Caching_get_expirationDelay,
    Register_VektuEngine_Caching_set_expirationDelay,
    Register_VektuEngine_Caching_get_enabled,
    Register_VektuEngine_Caching_set_enabled,
    Register_VektuEngine_Caching_get_ready,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Passes on the array above, so a registrar takes effect only when it is listed there.
VEKTU_BINDING_UNIT(kRegistrars);
