/*
 * Puts symbolic links to built assemblies into a temporary data folder, then produces a script
 * manager and wakes it while that folder is the current directory, so bare file names are enough
 * to find them. The order of the paths becomes the order of the names given to the manager.
 * LoadScriptManagerForTests adds the test program's own assembly list, a log capture and a cached
 * result on top of that.
 */
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

ManagedDataFolderForTests::ManagedDataFolderForTests(const std::vector<std::string>& assemblyPaths)
{
    const std::string managed = m_Folder / "Managed";
    CreateDirectory(managed);
    for (const std::string& path : assemblyPaths)
    {
        // The link keeps only the last path component, so two paths with the same file name clash
        // and the second symlink call fails. A relative target would be resolved from "Managed"
        // and not from the caller's directory, so pass absolute paths.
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
    // The current directory belongs to the whole process, so nested scopes have to end in reverse
    // order for the first directory to come back.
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
    // The names must be in place before AwakeFromLoad, which the caller runs.
    manager->GetAssemblyNames() = assemblyNames;
    return manager;
}

namespace
{
std::string gLoadConsole;
} // namespace

std::vector<std::string> ReferencedLibraryAssemblies(MonoImage* image)
{
    std::vector<std::string> files;
    const MonoTableInfo* references = mono_image_get_table_info(image, MONO_TABLE_ASSEMBLYREF);
    const int count = mono_table_info_get_rows(references);
    for (int row = 0; row < count; ++row)
    {
        uint32_t columns[MONO_ASSEMBLYREF_SIZE];
        mono_metadata_decode_row(references, row, columns, MONO_ASSEMBLYREF_SIZE);
        const std::string file =
            std::string(mono_metadata_string_heap(image, columns[MONO_ASSEMBLYREF_NAME])) + ".dll";
        // References carry no extension, so one named "Foo" is looked up as "Foo.dll". The engine
        // assembly is skipped because LoadScriptManagerForTests already puts it first in its list.
        if (file != "VektuEngine.dll" && IsFileCreated(GetEngineAssemblyFolder() + "/" + file))
            files.push_back(file);
    }
    return files;
}

MonoManager* WakeScriptManagerForTests(const std::vector<std::string>& assemblyPaths)
{
    static std::vector<std::unique_ptr<ManagedDataFolderForTests>> folders;
    InitializeObjectModelForTests();
    folders.push_back(std::make_unique<ManagedDataFolderForTests>(assemblyPaths));
    // Stays current through AwakeFromLoad below and is restored on return; the names passed on are
    // bare, such as "A.dll" for "/build/A.dll".
    ScopedCurrentDirectory current(folders.back()->Path());
    std::vector<std::string> names;
    for (const std::string& path : assemblyPaths)
        names.push_back(GetLastPathNameComponent(path));
    MonoManager* manager = ProduceScriptManagerForTests(names);
    manager->AwakeFromLoad(kDidLoadFromDisk);
    return manager;
}

MonoManager& LoadScriptManagerForTests()
{
    static MonoManager* manager = nullptr;
    if (manager != nullptr)
        return *manager;

    InitializeObjectModelForTests();
    MonoImage* testImage = GetManagedTestAssemblyImage();
    std::vector<std::string> paths = {ManagedDataFolderForTests::EngineAssemblyPath()};
    for (const std::string& library : ReferencedLibraryAssemblies(testImage))
        paths.push_back(GetEngineAssemblyFolder() + "/" + library);
    paths.push_back(mono_image_get_filename(testImage));
    // Opened after the first object model start above, so the kept console holds what the wake
    // prints and not that start.
    LogCapture capture;
    manager = WakeScriptManagerForTests(paths);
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

void RegisterRuntimeScriptForTests(MonoClass* klass)
{
    MonoScriptManager& scripts = GetMonoManager().GetScriptManager();
    if (scripts.FindRuntimeScript(klass) != nullptr)
        return;
    MonoScript* script = CreateMonoScriptFromScriptingType(klass);
    // mono_class_get_name leaves out the namespace, so a class Game.Player is registered as
    // "Player".
    script->SetName(mono_class_get_name(klass));
    scripts.RegisterRuntimeScript(*script);
}
