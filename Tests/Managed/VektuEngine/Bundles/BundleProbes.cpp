// Native sides of VektuTests.Bundles.BundleProbe: a Library folder of the program's own for the
// bundle cache, a persistent manager, asset bundles written for the tests and served by a
// loopback server, the frame steps that move the loading queue and downloads, a cache's used
// bytes faked upwards, and the console.
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/GlobalCachingManager.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Export/WWW.h"
#include "Runtime/File/File.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingStrings.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ManagedTestBindings.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
struct BundleWorld
{
    TemporaryFolder library;
    ScopedEnvironment dataHome{"XDG_DATA_HOME", library.Path()};
    TemporaryFolder files;
    PathNamePersistentManager persistentManager{0, 2};
    LoopbackHttp http;
};
std::unique_ptr<BundleWorld> gWorld;

class BundleEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        LoadScriptManagerForTests();
        gWorld = std::make_unique<BundleWorld>();
    }
    void TearDown() override
    {
        ReleaseCachingManager();
        ReleasePreloadManager();
        gWorld.reset();
    }
};

testing::Environment* const kBundles = testing::AddGlobalTestEnvironment(new BundleEnvironment);

WWW*& Handle(MonoObject* www)
{
    return *reinterpret_cast<WWW**>(reinterpret_cast<char*>(www) + sizeof(MonoObject));
}

// The test bundle "CustomAssetBundle-<name>": the text assets "Readme" (the main asset) and
// "Notes", and the physic material "Ice".
std::vector<uint8_t> WriteBundle(const std::string& name, bool compressed)
{
    AssetBundleWriter writer(AssetBundleWriter::kAssets, name);
    TextAsset* readme = static_cast<TextAsset*>(writer.Make(0, ClassID(TextAsset)));
    readme->SetName("Readme");
    readme->SetScript("read me first");
    TextAsset* notes = static_cast<TextAsset*>(writer.Make(0, ClassID(TextAsset)));
    notes->SetName("Notes");
    notes->SetScript("mind the ice");
    PhysicMaterial* ice = static_cast<PhysicMaterial*>(writer.Make(0, ClassID(PhysicMaterial)));
    ice->SetName("Ice");
    ice->SetDynamicFriction(0.05F);
    writer.AddAsset("Readme", *readme);
    writer.AddAsset("Notes", *notes);
    writer.AddAsset("Ice", *ice);
    writer.SetMainAsset(*readme);
    return writer.Write(compressed);
}

MonoArray* BundleBytes(MonoString* name)
{
    const std::vector<uint8_t> bytes = WriteBundle(ScriptingStringToCpp(name), true);
    return CreateScriptingArray(bytes.data(), bytes.size(), mono_get_byte_class());
}

// The bundle written as a file into the program's file folder; the path.
MonoString* WriteBundleFile(MonoString* name, MonoBoolean compressed)
{
    const std::string bundleName = ScriptingStringToCpp(name);
    const std::vector<uint8_t> bytes = WriteBundle(bundleName, compressed);
    const std::string path = gWorld->files / (bundleName + ".bundle");
    EXPECT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
    return MonoStringNew(path);
}

// The compressed bundle served as "/files/<name>.bundle"; its URL.
MonoString* ServeBundle(MonoString* name)
{
    const std::string bundleName = ScriptingStringToCpp(name);
    const std::vector<uint8_t> bytes = WriteBundle(bundleName, true);
    gWorld->http.AddFixture(bundleName + ".bundle", std::string(bytes.begin(), bytes.end()));
    return MonoStringNew(gWorld->http.URL("/files/" + bundleName + ".bundle"));
}

// What the player's frame does for downloads and loads.
void Step()
{
    VektuWebStream::UpdateAllVektuWebStreams();
    GetPreloadManager().UpdatePreloading();
}

// One frame's steps, after a moment for the loading thread.
void LoadingStep()
{
    Thread::Sleep(0.001);
    Step();
}

MonoBoolean PumpUntilDone(MonoObject* www)
{
    WWW* download = Handle(www);
    return download != nullptr && PumpURLLoaderUntil(
                                      [download]
                                      {
                                          Step();
                                          return download->IsDone();
                                      });
}

MonoString* LibraryFolder()
{
    return MonoStringNew(gWorld->library / "vektu");
}

// The caching managers are made again on next use, reading the cache root anew.
void ReleaseCaches()
{
    ReleaseCachingManager();
}

// Indexes a folder of that many bytes in the listed cache of the name, once its walk is done.
MonoBoolean AddUsedBytes(MonoString* cacheName, int64_t bytes)
{
    const std::string name = ScriptingStringToCpp(cacheName);
    for (Cache* cache : GetGlobalCachingManager().GetCacheIndices())
    {
        if (cache->GetName() != name)
            continue;
        while (!cache->IsReady())
            Thread::Sleep(0.001);
        cache->AddToCache(cache->GetFolder("faked", true), static_cast<uint64_t>(bytes));
        return true;
    }
    return false;
}

#define VEKTU_PROBE_REGISTRAR(member)                                                              \
    VEKTU_TEST_PROBE_REGISTRAR(Bundles, BundleProbe, member, member)

VEKTU_TEST_PROBE_REGISTRAR(Bundles, BundleProbe, BeginConsole, BeginManagedConsoleCapture)
VEKTU_TEST_PROBE_REGISTRAR(Bundles, BundleProbe, EndConsole, EndManagedConsoleCapture)
VEKTU_PROBE_REGISTRAR(BundleBytes)
VEKTU_PROBE_REGISTRAR(WriteBundleFile)
VEKTU_PROBE_REGISTRAR(ServeBundle)
VEKTU_PROBE_REGISTRAR(LoadingStep)
VEKTU_PROBE_REGISTRAR(PumpUntilDone)
VEKTU_PROBE_REGISTRAR(LibraryFolder)
VEKTU_PROBE_REGISTRAR(ReleaseCaches)
VEKTU_PROBE_REGISTRAR(AddUsedBytes)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuTests_Bundles_BundleProbe_BeginConsole,
    Register_VektuTests_Bundles_BundleProbe_EndConsole,
    Register_VektuTests_Bundles_BundleProbe_BundleBytes,
    Register_VektuTests_Bundles_BundleProbe_WriteBundleFile,
    Register_VektuTests_Bundles_BundleProbe_ServeBundle,
    Register_VektuTests_Bundles_BundleProbe_LoadingStep,
    Register_VektuTests_Bundles_BundleProbe_PumpUntilDone,
    Register_VektuTests_Bundles_BundleProbe_LibraryFolder,
    Register_VektuTests_Bundles_BundleProbe_ReleaseCaches,
    Register_VektuTests_Bundles_BundleProbe_AddUsedBytes,
};
const BindingUnit kBundleProbeUnit = {"BundleProbes", kRegistrars, std::size(kRegistrars)};
const ManagedTestBindingUnit gBundleProbes(kBundleProbeUnit);
} // namespace
