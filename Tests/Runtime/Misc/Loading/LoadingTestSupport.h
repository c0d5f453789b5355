#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/TestClassIDs.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Stored classes of this test program, under class IDs the player does not use.

// An asset with a name and strong references to other objects; it counts its awake calls by
// name, so a test sees how often each asset was loaded.
class LinkedAsset : public NamedObject
{
    REGISTER_DERIVED_CLASS(LinkedAsset, NamedObject)
    DECLARE_OBJECT_SERIALIZE()

public:
    LinkedAsset(MemLabelId label, ObjectCreationMode mode);
    ~LinkedAsset() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(links, "m_Links", kMetaStrongReference);
    }

    std::vector<PPtr<Object>> links;

    // Awake calls by asset name since the last clear.
    static std::map<std::string, int> awakeCounts;
};

// A component of a scene object that uses an asset; it records the levels it was told of.
class AssetUser : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(AssetUser, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    AssetUser(MemLabelId label, ObjectCreationMode mode);
    ~AssetUser() override;

    static void InitializeClass();
    static void CleanupClass() {}

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(asset, "m_Asset", kMetaStrongReference);
    }

    PPtr<Object> asset;
    std::vector<int> levelsLoaded;
};

// A level manager of no manager slot.
class TestLevelManager : public LevelGameManager
{
    REGISTER_DERIVED_CLASS(TestLevelManager, LevelGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    TestLevelManager(MemLabelId label, ObjectCreationMode mode);
    ~TestLevelManager() override;
};

// A fresh persistent manager per test over a temporary folder, with the loading queue released
// and every object outside the manager slots unloaded after the test. The managers of the
// object model and a script manager that is never woken start every test in their slots.
class LoadingTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return m_Folder / name; }
    int IDOf(const std::string& path, int fileID)
    {
        return m_Manager->GetInstanceIDFromPathAndFileID(path, fileID);
    }
    // Writes linked assets at file IDs 1, 2, ... of the file; each links to the listed file IDs
    // of the same file. Answers the path.
    std::string WriteAssets(const std::string& name,
                            const std::vector<std::pair<std::string, std::vector<int>>>& assets);
    std::string Write(const std::string& name, const SerializedFileWriter& writer);
    // A scene game object with an asset user of the asset.
    Vektu::GameObject& MakeSceneObject(const std::string& name, Object* asset);
    // Pumps main-thread steps until everything queued is done.
    void FinishLoading();

    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
};

// Whether an object of that ID is in memory.
bool IsLoaded(int instanceID);
