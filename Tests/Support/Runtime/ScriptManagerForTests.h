#pragma once

#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MonoManager;

// A data folder as the player has one: a folder "Managed" holding links to assemblies of the
// build, for a script manager to load by file name.
class ManagedDataFolderForTests
{
public:
    // Links each assembly path into "Managed" under its file name.
    explicit ManagedDataFolderForTests(const std::vector<std::string>& assemblyPaths);
    const std::string& Path() const { return m_Folder.Path(); }
    // The engine assembly of the build.
    static std::string EngineAssemblyPath();

private:
    TemporaryFolder m_Folder;
};

// Makes a folder the current directory for the scope, as the app shell makes the data folder.
class ScopedCurrentDirectory
{
public:
    explicit ScopedCurrentDirectory(const std::string& path);
    ~ScopedCurrentDirectory();
    ScopedCurrentDirectory(const ScopedCurrentDirectory&) = delete;
    ScopedCurrentDirectory& operator=(const ScopedCurrentDirectory&) = delete;

private:
    std::string m_Previous;
};

// A script manager made as the main data file makes one: produced (which puts it in its manager
// slot) with the given assembly file names, not yet awake.
MonoManager* ProduceScriptManagerForTests(const std::vector<std::string>& assemblyNames);

// A script manager made and woken as the player makes its own, over a data folder (kept for the
// process) of links to the assemblies, loaded in that order by file name, with the object model
// started first: for programs that are not managed test programs, such as the script benchmarks.
MonoManager* WakeScriptManagerForTests(const std::vector<std::string>& assemblyPaths);

// The file names of the assemblies of the engine's folder, other than the engine's own, that an
// assembly references: the libraries a test assembly exercises (the realtime client library).
std::vector<std::string> ReferencedLibraryAssemblies(MonoImage* image);

// The script manager of a managed test program, made and woken once per process: it loads the
// engine assembly, the libraries the program's test assembly references and the test assembly
// from a data folder of links, with the object model started first. What the load logged and
// printed is kept.
MonoManager& LoadScriptManagerForTests();

// Registers a runtime script for the class, as the main data file lists a project's scripts, so
// that components of it can be added; once per class.
void RegisterRuntimeScriptForTests(MonoClass* klass);
const std::string& GetScriptManagerLoadConsole();

// Loads the script manager before a managed test program's tests run; a folder's source adds it
// with testing::AddGlobalTestEnvironment.
class ScriptManagerTestEnvironment : public testing::Environment
{
public:
    void SetUp() override;
};
