#pragma once

#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tools/AssetBundleWriter/AssetBundleWriter.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

class MonoScript;
class VektuWebStream;

// What the standard test bundle holds: the text asset "Readme" (the main asset, also listed),
// the game object "Crate" with its transform (listed with the texture of its preload range, a
// text asset "Crate Label"), and the script asset of the script class the tests register.
struct TestBundleContents
{
    static constexpr const char* kReadmeText = "read me first";
    static constexpr const char* kScriptClass = "Crate";
    static constexpr const char* kScriptNamespace = "Depot";
    static constexpr const char* kScriptAssembly = "Depot.dll";
};

// A fresh persistent manager per test; the object model, the script runtime and a script
// manager over the engine assembly (with one runtime script, Depot.Crate) once per process.
// After each test every asset bundle is unloaded, the loading queue released and every stored
// object unloaded.
class AssetBundleTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The standard asset bundle "CustomAssetBundle-<name>" as container bytes; adjust may
    // change the writer before it writes.
    std::vector<uint8_t>
    AssetBundleBytes(const std::string& name, bool compressed,
                     const std::function<void(AssetBundleWriter&)>& adjust = nullptr,
                     int64_t bundlePathID = 1);
    // Fills the writer with the standard bundle's objects.
    void AddStandardContents(AssetBundleWriter& writer);
    // A level bundle of the level: a game object "Spawn" in its level file and a text asset in
    // its shared assets file.
    std::vector<uint8_t> LevelBundleBytes(const std::string& level, bool compressed);
    // A memory stream fed the bytes, decoded; the test holds its reference.
    VektuWebStream* DecodedStream(const std::vector<uint8_t>& bytes);
    // The bytes written into the test folder; answers the path.
    std::string WriteFile(const std::string& name, const std::vector<uint8_t>& bytes);

    // The script asset registered as a runtime script.
    static MonoScript& RuntimeScript();
    static MonoClass* EngineClass(const char* name);
    // Build settings in their manager slot whose class hashes are these (class ID, hash) pairs;
    // destroyed after the test.
    void InstallBuildSettings(const std::vector<std::pair<int32_t, uint32_t>>& hashes);

    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::vector<VektuWebStream*> m_Streams;
    Object* m_BuildSettings = nullptr;
};

// A script asset named by the test bundle's script class, with the properties hash.
void ReadTestScript(MonoScript& script, uint32_t propertiesHash);

// The text of a text asset, or "" for anything else.
std::string TextOf(Object* object);
