#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/Support/Core/TemporaryFolder.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class MonoBehaviour;
class MonoManager;
class Transform;

// Builds into a data folder of its own, whose "Managed" links the build's engine and demo
// assemblies, with a fresh persistent manager, then reads the files back the way the player
// does: with the data folder as the current directory. Every stored object read is unloaded
// after the test.
class DataBuilderFixture : public testing::Test
{
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The description's mistakes; none when the folder was written.
    std::vector<std::string> Build(const std::string& text);
    // Checks that the description is refused with exactly these mistakes and nothing is written.
    void ExpectRefused(const std::string& text, const std::vector<std::string>& errors);

    template <class T = Object>
    T* Load(const std::string& file, int fileID)
    {
        return dynamic_pptr_cast<T>(
            PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID(file, fileID))
                .
                operator Object*());
    }

    // The main data's script manager, loaded (which wakes it and loads the assemblies it lists),
    // with the folder the current directory and the built-in resources read from it from now on
    // to the end of the test, so that script components read after it get their instances and
    // fields.
    MonoManager* LoadScriptManager();
    // The fields a FieldShow script component sees, by name, as its Describe gives them.
    static std::map<std::string, std::string> FieldsOf(MonoBehaviour& fieldShow);

    static std::string NameOf(Transform* transform);

    TemporaryFolder m_Folder;
    std::unique_ptr<PathNamePersistentManager> m_Manager;
    std::unique_ptr<ScopedCurrentDirectory> m_InFolder;
};
