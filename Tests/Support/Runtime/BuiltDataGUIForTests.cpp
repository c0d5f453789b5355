/*
 * Sets up what the script GUI draws with, from a built Data folder, and unloads it at the end. The
 * built-in resources need the persistent manager with its path remap, so that comes first; the
 * destructor unloads the objects before it drops that manager.
 */
#include "Tests/Support/Runtime/BuiltDataGUIForTests.h"

#include "Runtime/Filters/Misc/TextMeshGenerator2.h"
#include "Runtime/GUI/GUIManager.h"
#include "Runtime/Graphics/GeneratedTextures.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Support/Core/TestFolders.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <filesystem>
#include <string>

BuiltDataGUIForTests::BuiltDataGUIForTests(int width, int height)
    : BuiltDataGUIForTests(width, height, GetBuildFolderForTests() + "/bin/Data")
{
}

BuiltDataGUIForTests::BuiltDataGUIForTests(int width, int height, const std::string& dataFolder)
{
    const std::string data = std::filesystem::absolute(dataFolder);
    m_Files = std::make_unique<PathNamePersistentManager>(0, 2);
    m_Files->SetPathRemap(PersistentManager::kBuiltinResourcesPath,
                          data + "/vektu default resources");
    GetBuiltinResourceManager().InitializeResources();
    builtintex::GenerateBuiltinTextures();
    // The destructor leaves the screen manager in place, so a later object finds it here and only
    // sets the new size.
    if (GetScreenManagerPtr() == nullptr)
        InitScreenManager();
    GetScreenManager().SetupScreenManagerEditor(width, height);
    InitGUIManager();
}

BuiltDataGUIForTests::~BuiltDataGUIForTests()
{
    TextMeshGenerator2::Flush();
    UnloadStoredObjectsForTests();
    Shader::CleanupDefaultShader();
    m_Files.reset();
    // Set up once more now that m_Files is gone.
    GetBuiltinResourceManager().InitializeResources();
}
