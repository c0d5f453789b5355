#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

#include <unistd.h>

ManagedDataFolderForTests::ManagedDataFolderForTests(const std::vector<std::string>& assemblyPaths)
{
    const std::string managed = m_Folder / "Managed";
    CreateDirectory(managed);
    for (const std::string& path : assemblyPaths)
    {
        const std::string link = managed + "/" + GetLastPathNameComponent(path);
        if (symlink(path.c_str(), link.c_str()) != 0)
            ADD_FAILURE() << "cannot link " << path << " as " << link;
    }
}

std::string ManagedDataFolderForTests::EngineAssemblyPath()
{
    return GetEngineAssemblyFolder() + "/VektuEngine.dll";
}

ScopedCurrentDirectory::ScopedCurrentDirectory(const std::string& path)
    : m_Previous(File::GetCurrentDirectory())
{
    File::SetCurrentDirectory(path);
}

ScopedCurrentDirectory::~ScopedCurrentDirectory()
{
    File::SetCurrentDirectory(m_Previous);
}

MonoManager* ProduceScriptManagerForTests(const std::vector<std::string>& assemblyNames)
{
    MonoManager* manager = static_cast<MonoManager*>(
        Object::Produce(ClassID(MonoManager), 0, kMemBaseObject, kCreateOnMainThread));
    manager->GetAssemblyNames() = assemblyNames;
    return manager;
}

namespace
{
std::string gLoadConsole;
} // namespace

MonoManager& LoadScriptManagerForTests()
{
    static MonoManager* manager = nullptr;
    if (manager != nullptr)
        return *manager;

    InitializeObjectModelForTests();
    const std::string testAssembly = mono_image_get_filename(GetManagedTestAssemblyImage());
    static ManagedDataFolderForTests folder(
        {ManagedDataFolderForTests::EngineAssemblyPath(), testAssembly});
    ScopedCurrentDirectory current(folder.Path());
    LogCapture capture;
    manager =
        ProduceScriptManagerForTests({"VektuEngine.dll", GetLastPathNameComponent(testAssembly)});
    manager->AwakeFromLoad(kDidLoadFromDisk);
    gLoadConsole = capture.Console();
    return *manager;
}

const std::string& GetScriptManagerLoadConsole()
{
    return gLoadConsole;
}

void ScriptManagerTestEnvironment::SetUp()
{
    LoadScriptManagerForTests();
}
