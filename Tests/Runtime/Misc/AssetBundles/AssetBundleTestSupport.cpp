/*
 * Builds the bundles, streams and engine state that the asset bundle tests share. The script
 * runtime and script manager are started once and kept for the process, while each test gets its
 * own persistent manager. Bundle bytes come from a writer filled with real objects, and scripts
 * and build settings are made by reading hand-built serialized bytes into fresh objects. TearDown
 * takes things apart in dependency order: queue, bundles, streams, stored objects and finally the
 * manager.
 */
#include "Tests/Runtime/Misc/AssetBundles/AssetBundleTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Scripting/MonoScriptManager.h"
#include "Tests/Runtime/Misc/SettingsTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <cstdio>

namespace
{
// Non-null also means that the process-wide setup has run; SetUpTestSuite tests it for that.
MonoManager* gScriptManager = nullptr;
MonoScript* gRuntimeScript = nullptr;

TextAsset* MakeText(AssetBundleWriter& writer, size_t file, const char* name, const char* text)
{
    TextAsset* asset = static_cast<TextAsset*>(writer.Make(file, ClassID(TextAsset)));
    asset->SetName(name);
    asset->SetScript(text);
    return asset;
}

Vektu::GameObject* MakeGameObject(AssetBundleWriter& writer, size_t file, const char* name)
{
    Vektu::GameObject* gameObject =
        static_cast<Vektu::GameObject*>(writer.Make(file, ClassID(GameObject)));
    gameObject->SetName(name);
    Transform* transform = static_cast<Transform*>(writer.Make(file, ClassID(Transform)));
    // The link is set in both directions by hand: the component list lets
    // GetComponentT<Transform>() find the transform, and the transform points back to its game
    // object.
    gameObject->GetComponentContainerInternal().push_back(
        Vektu::GameObject::ComponentPair(ClassID(Transform), transform));
    transform->GetGameObjectPtrInternal() = gameObject;
    return gameObject;
}
} // namespace

// The bytes follow the order in which a script asset is read, so each append must stay in its
// place. The class name appears twice, first as the asset's own name and later as the script's
// class. The closing single byte is filled up to four.
void ReadTestScript(MonoScript& script, uint32_t propertiesHash)
{
    ByteBuilder bytes;
    AppendString(bytes, TestBundleContents::kScriptClass);
    bytes.Int32(0).Int32(static_cast<int32_t>(propertiesHash));
    AppendString(bytes, TestBundleContents::kScriptClass);
    AppendString(bytes, TestBundleContents::kScriptNamespace);
    AppendString(bytes, TestBundleContents::kScriptAssembly);
    bytes.UInt8(0).Zeros(3);
    ReadObject(script, bytes.Array());
}

void AssetBundleTest::SetUpTestSuite()
{
    // The test framework calls this once per test suite, and several suites share this fixture, so
    // later calls keep the state of the first.
    if (gScriptManager != nullptr)
        return;
    InitializeObjectModelForTests();
    ASSERT_TRUE(StartScriptingRuntimeForTests());
    // The folder is static because it has to outlast this call; the change of current directory
    // ends with the function.
    static ManagedDataFolderForTests folder({ManagedDataFolderForTests::EngineAssemblyPath()});
    ScopedCurrentDirectory current(folder.Path());
    LogCapture quiet;
    gScriptManager = ProduceScriptManagerForTests({"VektuEngine.dll"});
    gScriptManager->AwakeFromLoad(kDidLoadFromDisk);
    gRuntimeScript = static_cast<MonoScript*>(
        Object::Produce(ClassID(MonoScript), 0, kMemBaseObject, kCreateOnMainThread));
    // The script is filled before it is registered, so that its class, namespace and assembly are
    // known by then. The hash 0x5eed is the one that mismatch messages print as 00005eed.
    ReadTestScript(*gRuntimeScript, 0x5eed);
    gScriptManager->GetScriptManager().RegisterRuntimeScript(*gRuntimeScript);
}

MonoScript& AssetBundleTest::RuntimeScript()
{
    return *gRuntimeScript;
}

MonoClass* AssetBundleTest::EngineClass(const char* name)
{
    return gScriptManager->GetBuiltinMonoClass(name, false);
}

void AssetBundleTest::SetUp()
{
    m_Manager = std::make_unique<PathNamePersistentManager>(0, 2);
}

void AssetBundleTest::TearDown()
{
    // The queue goes first, so that no pending load is left to work on bundles while they are
    // unloaded.
    ReleasePreloadManager();
    std::vector<Object*> bundles;
    Object::FindObjectsOfType(ClassID(AssetBundle), &bundles, false);
    {
        LogCapture quiet;
        for (Object* bundle : bundles)
            UnloadAssetBundle(static_cast<AssetBundle&>(*bundle), true);
    }
    // The list is searched afresh, since the unloading above may have destroyed the objects it
    // pointed to. Bundles that are still there are destroyed directly.
    bundles.clear();
    Object::FindObjectsOfType(ClassID(AssetBundle), &bundles, false);
    for (Object* bundle : bundles)
        DestroySingleObject(bundle);
    // The streams follow the bundles because a loaded bundle reads its files from its stream.
    for (VektuWebStream* stream : m_Streams)
        stream->Release();
    if (m_BuildSettings != nullptr)
        DestroySingleObject(m_BuildSettings);
    // Stored objects are unloaded while the manager that maps them to their files still exists.
    UnloadStoredObjectsForTests();
    m_Manager.reset();
}

// m_BuildSettings is overwritten without destroying the earlier object, so a test that calls this
// more than once destroys the previous settings first.
void AssetBundleTest::InstallBuildSettings(const std::vector<std::pair<int32_t, uint32_t>>& hashes)
{
    ByteBuilder bytes;
    bytes.Int32(0);
    bytes.UInt8(1).UInt8(0).Zeros(2);
    AppendString(bytes, "1.6.0");
    // The hash table is a count followed by two 4-byte values per entry: one pair takes 4 + 8 = 12
    // bytes. The cast to a signed value keeps the hash's bits.
    bytes.Int32(static_cast<int32_t>(hashes.size()));
    for (const auto& [classID, hash] : hashes)
        bytes.Int32(classID).Int32(static_cast<int32_t>(hash));
    m_BuildSettings =
        Object::Produce(ClassID(BuildSettings), 0, kMemBaseObject, kCreateOnMainThread);
    ReadObject(*m_BuildSettings, bytes.Array());
    m_BuildSettings->AwakeFromLoad(kDidLoadFromDisk);
    SetManagerPtrInContext(ManagerContext::kBuildSettings, m_BuildSettings);
}

std::vector<uint8_t>
AssetBundleTest::AssetBundleBytes(const std::string& name, bool compressed,
                                  const std::function<void(AssetBundleWriter&)>& adjust,
                                  int64_t bundlePathID)
{
    AssetBundleWriter writer(AssetBundleWriter::kAssets, name, bundlePathID);
    AddStandardContents(writer);
    // Calling an empty std::function would throw, so the default argument is skipped here.
    if (adjust)
        adjust(writer);
    return writer.Write(compressed);
}

// The order of creation fixes the path IDs that tests rely on: with the bundle at 1, the readme is
// 2, the label 3, the crate 4 and its transform 5. New objects belong after these, or those
// constants have to change as well.
void AssetBundleTest::AddStandardContents(AssetBundleWriter& writer)
{
    TextAsset* readme = MakeText(writer, 0, "Readme", TestBundleContents::kReadmeText);
    TextAsset* label = MakeText(writer, 0, "Crate Label", "fragile");
    Vektu::GameObject* crate = MakeGameObject(writer, 0, "Crate");
    MonoScript* script = static_cast<MonoScript*>(writer.Make(0, ClassID(MonoScript)));
    // The script carries the registered runtime script's hash, so the standard bundle passes the
    // script check unless a test changes it.
    ReadTestScript(*script, RuntimeScript().GetPropertiesHash());
    writer.AddAsset("Readme", *readme);
    writer.AddAsset("Crate", *crate, {&crate->GetComponentT<Transform>(), label});
    writer.SetMainAsset(*readme);
}

std::vector<uint8_t> AssetBundleTest::LevelBundleBytes(const std::string& level, bool compressed)
{
    AssetBundleWriter writer(AssetBundleWriter::kLevel, level);
    MakeGameObject(writer, 0, "Spawn");
    MakeText(writer, 1, "Briefing", "hold the line");
    return writer.Write(compressed);
}

VektuWebStream* AssetBundleTest::DecodedStream(const std::vector<uint8_t>& bytes)
{
    VektuWebStream* stream = VEKTU_NEW(VektuWebStream, kMemFile)(nullptr, 0);
    // This reference belongs to the fixture and is given back in TearDown, so callers do not
    // release the stream.
    stream->Retain();
    m_Streams.push_back(stream);
    stream->FeedDownloadData(bytes.data(), static_cast<int>(bytes.size()), true);
    stream->WaitForThreadDecompression();
    return stream;
}

std::string AssetBundleTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes)
{
    const std::string path = m_Folder / name;
    // Opening for writing empties an existing file, so tests can reuse one name for several
    // contents. Binary mode keeps the bytes from being translated.
    FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file == nullptr)
        return path;
    EXPECT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    std::fclose(file);
    return path;
}

// An empty text asset and an object of another class both give "", so the tests compare with texts
// that are not empty.
std::string TextOf(Object* object)
{
    TextAsset* text = dynamic_pptr_cast<TextAsset>(object);
    return text != nullptr ? std::string(text->GetScript().c_str()) : std::string();
}
