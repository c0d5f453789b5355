/*
 * Turns a finished web stream, a download or an uncompressed file into a live AssetBundle, loads
 * assets out of it and takes it down again. The stream and file overloads collect the file names
 * and hand RegisterBundleFiles a callback that registers one file, then hand FinishExtraction a
 * callback that attaches the storage. That storage is the shared state: UnloadAssetBundle and
 * ReleaseAssetBundleStream learn from it which files to close. Files are registered and closed
 * under the persistent manager's lock, and they are closed before the stream they read from is
 * released.
 */
#include "Runtime/Misc/AssetBundleUtility.h"

#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/Export/WWWCached.h"
#include "Runtime/File/File.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/PreloadLevelOperation.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <functional>
#include <set>

namespace
{
const char kLevelBundlePrefix[] = "BuildPlayer-";
const char kAssetBundlePrefix[] = "CustomAssetBundle";
const char kNotAValidBundle[] = "The vektu3d file is not a valid asset bundle.";
// The option of files read in place from a bundle file.
const int kBundleFileOptions = 0x100;

// The callers test only the first file of a bundle, so later files may have other names.
// "BuildPlayer-Level1" passes and "Level1" does not.
bool HasBundlePrefix(const std::string& name)
{
    return BeginsWith(name, kLevelBundlePrefix) || BeginsWith(name, kAssetBundlePrefix);
}

void LogAlreadyLoaded(const std::string& source)
{
    ErrorString("The asset bundle '" + source +
                "' can't be loaded because another asset bundle with the same files are "
                "already loaded");
}

// Needs the persistent manager's lock held by the caller; otherwise another thread could register
// one of the names between this answer and its use.
bool AnyFileLoaded(PersistentManager& persistentManager, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        if (persistentManager.IsStreamLoaded(name))
            return true;
    return false;
}

// The callers hold the persistent manager's lock around this, so that other threads see the files
// go in one step.
void UnloadStreams(PersistentManager& persistentManager, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        persistentManager.UnloadStream(name);
}

// Registers every file under the persistent manager's lock, or none: the files registered
// before a failing one would point into storage no bundle keeps, and block later loads.
bool RegisterBundleFiles(const std::vector<std::string>& names, const std::string& source,
                         const std::function<bool(size_t)>& registerFile)
{
    PersistentManager* persistentManager = GetPersistentManager();
    if (persistentManager == nullptr)
    {
        ErrorString("Failed to load asset bundle");
        return false;
    }
    // The lock spans the name check and every registration, so no other thread can take one of the
    // names in between or see half a bundle. Each return below has to unlock first; the messages
    // are logged after that, outside the lock.
    persistentManager->Lock();
    if (AnyFileLoaded(*persistentManager, names))
    {
        persistentManager->Unlock();
        LogAlreadyLoaded(source);
        return false;
    }
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (registerFile(i))
            continue;
        // With files A, B and C and B refused, i is 1 and the range holds A alone. File i is left
        // out because its own registration failed.
        UnloadStreams(*persistentManager,
                      std::vector<std::string>(names.begin(), names.begin() + i));
        persistentManager->Unlock();
        ErrorString("The asset bundle '" + source +
                    "' can't be loaded because it was not built with the right version or "
                    "build target.");
        return false;
    }
    persistentManager->Unlock();
    return true;
}

// A new, empty bundle for a bundle of levels.
AssetBundle* CreateLevelBundle()
{
    AssetBundle* bundle = static_cast<AssetBundle*>(
        Object::Produce(ClassID(AssetBundle), 0, kMemBaseObject, kCreateOnMainThread));
    bundle->Reset();
    return bundle;
}

// Steps after registration: the stored bundle object with both compatibility tests (a failure
// unloads the bundle with its objects), or a new bundle for levels. attach gives the bundle its
// storage.
AssetBundle* FinishExtraction(const std::string& firstFile, const std::string& source,
                              const std::function<void(AssetBundle&)>& attach)
{
    // The kind of bundle is decided here by content, not by the name prefix: a bundle of assets
    // has its AssetBundle object in the first file, and when none is found there the bundle is
    // taken as one of levels.
    AssetBundle* bundle = FindAssetBundleObject(firstFile);
    if (bundle == nullptr)
    {
        bundle = CreateLevelBundle();
        attach(*bundle);
        bundle->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
        PreventCleanupInPlaymodeWorkaround(bundle);
        return bundle;
    }
    // Both tests run before either result is used, so one attempt logs the class mismatches and
    // the script mismatches together.
    const bool classesMatch = TestRuntimeClassCompatibility(bundle->m_ClassCompatibility);
    const bool scriptsMatch = TestScriptCompatibility(bundle->m_ScriptCompatibility);
    // Attached even when a test failed, because UnloadAssetBundle below learns the files to close
    // from the storage. Without it the unload would find no files, report the bundle as already
    // unloaded and leave the names registered, which would block the next attempt.
    attach(*bundle);
    if (!classesMatch)
        ErrorString("The asset bundle '" + source +
                    "' couldn't be loaded because it contains run-time classes of incompatible "
                    "version. Rebuild the AssetBundle to fix this error.");
    if (!scriptsMatch)
        ErrorString("The asset bundle '" + source +
                    "' couldn't be loaded because it references scripts that are not compatible "
                    "with the currently loaded ones. Rebuild the AssetBundle to fix this error.");
    if (!classesMatch || !scriptsMatch)
    {
        UnloadAssetBundle(*bundle, true);
        return nullptr;
    }
    PreventCleanupInPlaymodeWorkaround(bundle);
    return bundle;
}

// Every file of a memory stream is read from its blocks; a stream written into the disk cache
// has none.
bool HoldsFilesInMemory(const FileStream& fileStream)
{
    // An empty list answers true; ExtractAssetBundle then tests for it separately and gives that
    // case its own message.
    for (const FileStream::Data& file : fileStream.GetFiles())
        if (file.blocks == nullptr)
            return false;
    return true;
}

// Takes the bundle's storage over, so that it outlives the bundle object; the stream is answered
// in *stream, still referenced.
std::vector<std::string> TakeBundleFiles(AssetBundle& bundle, VektuWebStream** stream)
{
    // A bundle without any storage leaves this list empty, which UnloadAssetBundle takes as
    // already unloaded.
    std::vector<std::string> files;
    if (bundle.m_CachedFiles != nullptr)
        files = bundle.m_CachedFiles->names;
    else if (bundle.m_UncompressedFiles != nullptr)
        for (const AssetBundle::UncompressedFileInfo& file : *bundle.m_UncompressedFiles)
            files.push_back(file.path);
    else if (bundle.m_VektuWebStream != nullptr)
        files = bundle.m_StreamFileNames;
    *stream = bundle.m_VektuWebStream;
    // Clearing the fields makes a second unload find no files and makes ReleaseAssetBundleStream
    // return at once for this bundle. The bundle's reference on the stream now belongs to the
    // caller, which must release it exactly once.
    bundle.m_CachedFiles.reset();
    bundle.m_UncompressedFiles.reset();
    bundle.m_VektuWebStream = nullptr;
    bundle.m_StreamFileNames.clear();
    return files;
}

// Loads every object of the entry's preload range; a range outside the table is refused.
bool ForcePreload(const AssetBundle& bundle, const AssetBundle::AssetInfo& info)
{
    // The sum is made in 64 bits, since two large 32-bit values could overflow and slip past the
    // test. With a table of 10, index 8 and size 2 give 10 and pass, loading entries 8 and 9; size
    // 3 gives 11 and is refused. A size of 0 passes and loads nothing.
    const int64_t tableSize = static_cast<int64_t>(bundle.m_PreloadTable.size());
    if (info.preloadIndex < 0 || info.preloadSize < 0 ||
        static_cast<int64_t>(info.preloadIndex) + info.preloadSize > tableSize)
    {
        ErrorString("The asset bundle's preload range lies outside its preload table");
        return false;
    }
    // The cast does the work: turning a PPtr into a pointer loads the object when it is not in
    // memory. The pointer itself is not needed.
    for (int i = 0; i < info.preloadSize; ++i)
        static_cast<Object*>(bundle.m_PreloadTable[static_cast<size_t>(info.preloadIndex + i)]);
    return true;
}

// An asset without a managed object does not match. The type must not be null here;
// ProcessAssetBundleEntries returns early in that case.
bool IsTwinOfClass(Object& object, MonoClass* type)
{
    MonoObject* twin = ObjectToScriptingObjectImpl(&object);
    return twin != nullptr && mono_class_is_subclass_of(mono_object_get_class(twin), type, true);
}

// Appends matches to objects without clearing it first. An entry is tried as the asset itself and
// then, for a game object, through its components, so with stopAtFirst false one entry can add two
// objects: the game object and its first matching component. With stopAtFirst true the asset
// itself takes precedence.
void ProcessAssetBundleEntries(const AssetBundle& bundle, AssetBundle::Range range, MonoClass* type,
                               bool stopAtFirst, std::vector<Object*>& objects)
{
    if (type == nullptr)
        return;
    for (AssetBundle::AssetMap::const_iterator entry = range.first; entry != range.second; ++entry)
    {
        const AssetBundle::AssetInfo& info = entry->second;
        Object* asset = info.asset;
        if (asset == nullptr)
            continue;
        // The class test stands first so that the preload range is loaded only for a matching
        // entry. A refused range keeps the match out of the result.
        if (IsTwinOfClass(*asset, type) && ForcePreload(bundle, info))
        {
            objects.push_back(asset);
            if (stopAtFirst)
                return;
        }
        Vektu::GameObject* gameObject = dynamic_pptr_cast<Vektu::GameObject>(asset);
        if (gameObject == nullptr)
            continue;
        std::vector<Object*> components;
        GetComponentsOfTypeFromGameObject(*gameObject, type, true, false, false, true, components);
        // However many components match, only the first is added, and the preload range is loaded
        // before it is handed out.
        if (!components.empty() && ForcePreload(bundle, info))
        {
            objects.push_back(components.front());
            if (stopAtFirst)
                return;
        }
    }
}
} // namespace

// --- extraction --------------------------------------------------------------------------------

AssetBundle* ExtractAssetBundle(VektuWebStream* stream, const char* url)
{
    const std::string source = url != nullptr ? url : "";
    const FileStream* fileStream = stream != nullptr ? stream->GetFileStream() : nullptr;
    // A stream whose files are not all in memory is refused, because the registration below hands
    // the persistent manager their memory blocks.
    if (fileStream == nullptr || !HoldsFilesInMemory(*fileStream))
    {
        ErrorString("Failed to load asset bundle");
        return nullptr;
    }
    const FileStream::Files files = fileStream->GetFiles();
    if (files.empty())
    {
        ErrorString(kNotAValidBundle);
        return nullptr;
    }
    // Registering the same files again would fail while the first bundle holds their names, so a
    // bundle already made from this stream is answered instead. Once that bundle is destroyed the
    // ID leads to no object and the extraction goes on.
    if (AssetBundle* extracted =
            dynamic_pptr_cast<AssetBundle>(Object::IDToPointer(stream->GetAssetBundleID())))
        return extracted;
    if (!HasBundlePrefix(files.front().name))
    {
        ErrorString(kNotAValidBundle);
        return nullptr;
    }

    std::vector<std::string> names;
    for (const FileStream::Data& file : files)
        names.push_back(file.name);
    const bool registered = RegisterBundleFiles(
        names, source,
        [&](size_t i)
        {
            return GetPersistentManager()->LoadMemoryBlockStream(
                files[i].name, files[i].blocks, static_cast<size_t>(files[i].offset),
                static_cast<size_t>(files[i].end));
        });
    if (!registered)
        return nullptr;
    return FinishExtraction(names.front(), source,
                            [&](AssetBundle& bundle)
                            {
                                // The registered files read the stream's blocks, so the bundle
                                // takes a reference of its own. The ID stored in the stream is
                                // what a later call with the same stream looks up above. This also
                                // runs for a bundle that fails the compatibility tests; the unload
                                // that follows gives the reference back.
                                stream->Retain();
                                bundle.m_VektuWebStream = stream;
                                bundle.m_StreamFileNames = names;
                                stream->SetAssetBundleID(bundle.GetInstanceID());
                            });
}

AssetBundle* ExtractAssetBundle(WWW& www)
{
    // Tested before the wait: a download that is neither finished nor allowed to block answers
    // null at once, and the caller can ask again later.
    if (!www.HasDownloadedOrMayBlock())
        return nullptr;
    www.BlockUntilDone();
    // The type test is what makes the cast valid. A cached download supplies its bundle itself,
    // and the others go through their stream.
    if (www.GetType() == WWW::kTypeCached)
        return static_cast<WWWCached&>(www).GetAssetBundle();
    return ExtractAssetBundle(www.GetVektuWebStream(), www.GetUrl());
}

AssetBundle* ExtractAssetBundle(const std::string& path)
{
    File file;
    if (!file.Open(path, File::kReadPermission, File::kSilentReturnOnOpenFail))
        return nullptr;
    UncompressedAssetBundleHeader header;
    const UncompressedAssetBundleHeader::Result result =
        header.Read([&](uint64_t position, void* buffer, size_t size)
                    { return file.Read(static_cast<int64_t>(position), buffer, size); },
                    GetFileLength(path));
    // This handle serves only the header: the callback above uses it during Read, and the
    // registration below passes the path instead. Closing it here covers every outcome in the
    // switch.
    file.Close();
    switch (result)
    {
    case UncompressedAssetBundleHeader::kRead:
        break;
    case UncompressedAssetBundleHeader::kTooShort:
        ErrorString("Error while reading asset bundle header!");
        return nullptr;
    case UncompressedAssetBundleHeader::kWrongSignature:
        ErrorString("This asset bundle was not created with UncompressedAssetBundle flag, "
                    "expected id 'VektuRaw', got '" +
                    header.signature + "'");
        return nullptr;
    case UncompressedAssetBundleHeader::kFieldDoesNotFit:
        return nullptr;
    case UncompressedAssetBundleHeader::kBadDirectory:
        ErrorString("Failed to parsed asset bundle header");
        return nullptr;
    }
    // The empty test must stand first, since front() on an empty vector is undefined.
    if (header.files.empty() || !HasBundlePrefix(header.files.front().path))
    {
        ErrorString(kNotAValidBundle);
        return nullptr;
    }

    std::vector<std::string> names;
    for (const UncompressedAssetBundleFile& entry : header.files)
        names.push_back(entry.path);
    const bool registered = RegisterBundleFiles(
        names, path,
        [&](size_t i)
        {
            // Every file of the bundle is registered against the same file on disk, each under its
            // own name and at its own offset, so nothing is unpacked.
            return GetPersistentManager()->LoadExternalStream(
                names[i], path, kBundleFileOptions, static_cast<size_t>(header.files[i].offset));
        });
    if (!registered)
        return nullptr;
    return FinishExtraction(
        names.front(), path,
        [&](AssetBundle& bundle)
        {
            // The list is copied because header ends with this function, while the bundle needs
            // the paths later to close its files.
            bundle.m_UncompressedFiles =
                std::make_unique<std::vector<AssetBundle::UncompressedFileInfo>>(header.files);
        });
}

AssetBundle* FindAssetBundleObject(const std::string& fileName)
{
    PersistentManager& persistentManager = *GetPersistentManager();
    for (LocalIdentifierInFileType pathID : {1, 2})
    {
        // The class is asked for by path ID before the object is fetched, so an object of another
        // class is not loaded just to be rejected.
        if (persistentManager.GetClassIDFromPathAndFileID(fileName, pathID) != ClassID(AssetBundle))
            continue;
        const int instanceID = persistentManager.GetInstanceIDFromPathAndFileID(fileName, pathID);
        return dynamic_pptr_cast<AssetBundle>(PPtr<Object>(instanceID));
    }
    return nullptr;
}

// --- compatibility -----------------------------------------------------------------------------

bool TestRuntimeClassCompatibility(const std::vector<std::pair<int32_t, uint32_t>>& classInfos)
{
    const BuildSettings* settings = GetBuildSettingsPtr();
    bool compatible = true;
    for (const std::pair<int32_t, uint32_t>& info : classInfos)
    {
        // A hash of 0 means that there is nothing to compare with: a supported hash of 0 accepts
        // any stored value, while supported 0x10 against stored 0x20 is a mismatch. Without build
        // settings every class gets 0 and the test passes.
        const uint32_t supported = settings != nullptr ? settings->GetHashOfClass(info.first) : 0;
        if (supported == 0 || supported == info.second)
            continue;
        WarningString(Format("AssetBundle loading failed because the %s class serialization hash "
                             "does not match. Supported: %08x, loading: %08x\n",
                             Object::ClassIDToString(info.first).c_str(), supported, info.second));
        compatible = false;
    }
    return compatible;
}

bool TestScriptCompatibility(const std::vector<AssetBundle::ScriptInfo>& scriptInfos)
{
    ScriptingManager* scripting =
        static_cast<ScriptingManager*>(GetManagerPtrFromContext(ManagerContext::kMonoManager));
    // Without a scripting manager there are no loaded scripts to compare with, so the bundle
    // passes.
    if (scripting == nullptr)
        return true;
    bool compatible = true;
    for (const AssetBundle::ScriptInfo& info : scriptInfos)
    {
        const MonoScript* script = scripting->GetScriptManager().FindRuntimeScript(
            info.className, info.nameSpace, info.assemblyName);
        // A script that is not found is passed over, so a true result does not mean that all the
        // bundle's scripts are present.
        if (script == nullptr || script->GetPropertiesHash() == info.hash)
            continue;
        WarningString(Format("AssetBundle loading failed because the %s script serialization hash "
                             "does not match. Supported: %08x, loading: %08x\n",
                             script->GetScriptFullClassName().c_str(), script->GetPropertiesHash(),
                             info.hash));
        compatible = false;
    }
    return compatible;
}

// --- loading from a bundle ---------------------------------------------------------------------

void LoadAllFromAssetBundle(AssetBundle& bundle, MonoClass* type, std::vector<Object*>& objects)
{
    const AssetBundle::AssetMap& all = bundle.GetAll();
    // Covers the whole container without stopping at the first match. A null type leaves objects
    // unchanged.
    ProcessAssetBundleEntries(bundle, AssetBundle::Range(all.begin(), all.end()), type, false,
                              objects);
}

Object* LoadNamedObjectFromAssetBundle(AssetBundle& bundle, const std::string& name,
                                       MonoClass* type)
{
    std::vector<Object*> found;
    // Stopping at the first match also keeps the preload ranges of further entries with this name
    // from being loaded.
    ProcessAssetBundleEntries(bundle, bundle.GetPathRange(ToLower(name)), type, true, found);
    return found.empty() ? nullptr : found.front();
}

Object* LoadMainObjectFromAssetBundle(AssetBundle& bundle)
{
    // Checked by instance ID, because converting the PPtr would itself load the main asset, ahead
    // of the rest of its preload range.
    if (Object::IDToPointer(bundle.m_MainAsset.asset.GetInstanceID()) == nullptr)
        PreloadLevelOperation::PreloadBundleSync(bundle, std::string());
    return bundle.m_MainAsset.asset;
}

// --- unloading ---------------------------------------------------------------------------------

void DestroyAllAtPath(const std::string& path)
{
    PersistentManager& persistentManager = *GetPersistentManager();
    std::set<int> loaded;
    // The IDs are gathered into a set of their own first, since each deletion below changes what
    // is loaded at the path.
    persistentManager.GetLoadedInstanceIDsAtPath(path, &loaded);
    // No object can be created while the set is worked through; the lock must be given back before
    // the second query and the message.
    LockObjectCreation();
    for (int id : loaded)
        delete_object_internal(Object::IDToPointerNoThreadCheck(id));
    UnlockObjectCreation();
    // Asking again shows whether anything survived. That is only reported: the file's object table
    // is removed all the same.
    std::set<int> remaining;
    persistentManager.GetLoadedInstanceIDsAtPath(path, &remaining);
    if (!remaining.empty())
        ErrorString("UnloadAssetBundle failed");
    persistentManager.RemoveObjectsFromPath(path);
}

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllLoadedObjects)
{
    // The bundle object is one of its files' objects: with them it may be gone below.
    const int bundleID = bundle.GetInstanceID();
    // Preloading is held off from before the storage is taken until the files are closed, so that
    // no loading operation works on a file that is going away. The early return below has to
    // unlock as well.
    PreloadManager& preloadManager = GetPreloadManager();
    preloadManager.LockPreloading();
    VektuWebStream* stream = nullptr;
    const std::vector<std::string> files = TakeBundleFiles(bundle, &stream);
    if (files.empty())
    {
        ErrorString("Resource file has already been unloaded.");
        preloadManager.UnlockPreloading();
        // The stream may be set even when no file names were recorded, and its reference was
        // already taken from the bundle, so it must be released on this path too.
        if (stream != nullptr)
            stream->Release();
        return;
    }
    PersistentManager& persistentManager = *GetPersistentManager();
    for (const std::string& file : files)
    {
        // Both branches end with the file's object table removed; DestroyAllAtPath does that
        // itself after destroying the objects.
        if (unloadAllLoadedObjects)
            DestroyAllAtPath(file);
        else
            persistentManager.RemoveObjectsFromPath(file);
    }
    // Goes by ID because the bundle reference may be dangling by now: with unloadAllLoadedObjects
    // a stored bundle object was destroyed in the loop above. Otherwise this call destroys it. A
    // bundle made by CreateLevelBundle belongs to none of the files, so it goes here in both
    // cases.
    DestroyWithoutLoadingButDontDestroyFromFile(bundleID);
    persistentManager.Lock();
    UnloadStreams(persistentManager, files);
    persistentManager.Unlock();
    // The files read the stream's blocks until they are closed.
    if (stream != nullptr)
        stream->Release();
    preloadManager.UnlockPreloading();
}

void ReleaseAssetBundleStream(AssetBundle& bundle)
{
    VektuWebStream* stream = bundle.m_VektuWebStream;
    // Also the way out for a bundle that went through UnloadAssetBundle, which has cleared this
    // field already.
    if (stream == nullptr)
        return;
    // Without a persistent manager there are no registered files to close, and only the reference
    // is given back.
    if (PersistentManager* persistentManager = GetPersistentManager())
    {
        persistentManager->Lock();
        UnloadStreams(*persistentManager, bundle.m_StreamFileNames);
        persistentManager->Unlock();
    }
    // Cleared before the release, so that the bundle does not point at a stream that may be gone.
    bundle.m_VektuWebStream = nullptr;
    bundle.m_StreamFileNames.clear();
    stream->Release();
}
