/*
 * Checks how the Mono runtime starts, finds its assemblies, refuses a second start and shuts down.
 * The plain tests share one runtime, which the fixture asks for before each test, so they may
 * inspect it but must not clean it up. Tests that need a runtime not yet started, or that end it,
 * run as death tests in a child process. Those report through their exit code and a line on
 * standard error, which are what the parent process can see.
 */
#include "Runtime/Mono/MonoRuntime.h"

#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
const char kSystemCore[] = "System.Core, Version=4.0.0.0, Culture=neutral, "
                           "PublicKeyToken=b77a5c561934e089";
const char kSystemXml[] = "System.Xml, Version=4.0.0.0, Culture=neutral, "
                          "PublicKeyToken=b77a5c561934e089";

// Loads an assembly the way a compiled reference does: by its name, or by its full name for the
// strong-named class libraries.
MonoAssembly* LoadAssemblyByName(const char* name)
{
    // The name object belongs to this function and is freed once the load is over. The status is
    // not passed on, so callers tell failure by a null assembly.
    MonoAssemblyName* assemblyName = mono_assembly_name_new(name);
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoAssembly* assembly = mono_assembly_load(assemblyName, nullptr, &status);
    mono_assembly_name_free(assemblyName);
    return assembly;
}

std::string AssemblyVersion(MonoAssembly* assembly)
{
    uint16_t minor = 0, build = 0, revision = 0;
    const uint16_t major =
        mono_assembly_name_get_version(mono_assembly_get_name(assembly), &minor, &build, &revision);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(build) + "." +
           std::to_string(revision);
}

class MonoRuntimeTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(StartScriptingRuntimeForTests()); }
};

// Each death test runs in a fresh process of its own, where the runtime has not started yet.
class MonoRuntimeDeathTest : public testing::Test
{
protected:
    // The "threadsafe" style runs the test program again for the child instead of continuing from
    // a plain fork, so a runtime started by an earlier test is not carried over.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};
} // namespace

TEST_F(MonoRuntimeTest, StartUpPrintsOneLinePerAssemblyFolderInOrder)
{
    const std::vector<std::string> paths = GetTestMonoPaths();
    ASSERT_EQ(2u, paths.size());
    // The whole console text is compared, so an extra line or a swapped order fails as well.
    EXPECT_EQ("Mono path[0] = '" + paths[0] + "'\nMono path[1] = '" + paths[1] + "'\n",
              GetScriptingRuntimeStartupConsole());
}

TEST_F(MonoRuntimeTest, StartUpKeepsTheFoldersAndNamesTheRootDomain)
{
    EXPECT_EQ(GetTestMonoPaths(), gMonoPaths);
    ASSERT_NE(nullptr, mono_get_root_domain());
    EXPECT_STREQ("Vektu Root Domain", mono_domain_get_friendly_name(mono_get_root_domain()));
}

TEST_F(MonoRuntimeTest, StartingThreadIsTheRuntimesMainThread)
{
    EXPECT_EQ(mono_thread_current(), mono_thread_get_main());
}

TEST_F(MonoRuntimeTest, ClassLibrariesAreTheInstalledVersion4Libraries)
{
    MonoImage* corlib = mono_get_corlib();
    ASSERT_NE(nullptr, corlib);
    EXPECT_EQ("4.0.0.0", AssemblyVersion(mono_image_get_assembly(corlib)));
    // Calling rfind with position 0 can match only at the start, so it returns 0 exactly when the
    // path begins with the folder. Expecting something other than 0 means that corlib must come
    // from outside both test folders.
    const std::string corlibPath = mono_image_get_filename(corlib);
    for (const std::string& folder : GetTestMonoPaths())
        EXPECT_NE(0u, corlibPath.rfind(folder, 0)) << corlibPath;

    const char* libraries[] = {
        "System, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089",
        kSystemCore,
        kSystemXml,
        "Mono.Security, Version=4.0.0.0, Culture=neutral, PublicKeyToken=0738eb9f132ed756",
    };
    for (const char* library : libraries)
    {
        MonoAssembly* assembly = LoadAssemblyByName(library);
        ASSERT_NE(nullptr, assembly) << library;
        EXPECT_EQ("4.0.0.0", AssemblyVersion(assembly)) << library;
    }
}

TEST_F(MonoRuntimeTest, EngineAssembliesAreFoundByNameInTheAssemblyFolders)
{
    MonoAssembly* engine = LoadAssemblyByName("VektuEngine");
    ASSERT_NE(nullptr, engine);
    EXPECT_EQ(GetEngineAssemblyFolder() + "/VektuEngine.dll",
              mono_image_get_filename(mono_assembly_get_image(engine)));
    EXPECT_NE(nullptr, LoadAssemblyByName("VektuTesting"));
}

TEST_F(MonoRuntimeTest, StartUpRegistersTheGeneratedBindingUnits)
{
    EXPECT_TRUE(
        GetInternalCallRegistry().Contains("VektuEngine.VektuLogWriter::WriteStringToVektuLog"));
    EXPECT_TRUE(GetInternalCallRegistry().Contains("System.Environment::get_EmbeddingHostName"));
}

TEST_F(MonoRuntimeTest, SecondStartIsRefusedWhileTheRuntimeRuns)
{
    LogCapture log;
    // Counted before the second start, so that bindings registered a second time would show as a
    // larger number.
    const size_t registered = GetInternalCallRegistry().Entries().size();
    // The refused start still returns true, because a runtime is there to use. The log tells the
    // two cases apart: it has the refusal and no new folder line.
    EXPECT_TRUE(InitializeMonoFromMain(GetTestMonoPaths(), GetEngineAssemblyFolder(), 0, nullptr));
    EXPECT_TRUE(log.Contains("The script runtime is already running"));
    EXPECT_FALSE(log.Contains("Mono path[0]"));
    EXPECT_EQ(registered, GetInternalCallRegistry().Entries().size());
}

TEST_F(MonoRuntimeDeathTest, ClassLibrariesAreFoundWhateverFoldersTheEngineGives)
{
    // The block runs in the child. Neither folder given holds the class libraries, so finding them
    // shows that the runtime also searches places of its own.
    EXPECT_EXIT(
        {
            const bool started =
                InitializeMonoFromMain({"/nonexistent/Data/Managed"}, "/nonexistent", 0, nullptr);
            const bool found = started && LoadAssemblyByName(kSystemCore) != nullptr &&
                               LoadAssemblyByName(kSystemXml) != nullptr;
            fprintf(stderr, found ? "class libraries found\n" : "class libraries missing\n");
            exit(found ? 0 : 1);
        },
        testing::ExitedWithCode(0), "class libraries found");
}

TEST_F(MonoRuntimeDeathTest, CleanupShutsTheRuntimeDownForGood)
{
    // Exit code 2 means that the first start failed, and 3 that the restart was accepted or not
    // reported. "cleaned up" is printed before the restart is tried, so the exit code alone
    // vouches for the later steps, including a second CleanupMono that has to return.
    EXPECT_EXIT(
        {
            if (!StartScriptingRuntimeForTests())
                exit(2);
            CleanupMono();
            fprintf(stderr, "cleaned up\n");
            LogCapture log;
            const bool restarted =
                InitializeMonoFromMain(GetTestMonoPaths(), GetEngineAssemblyFolder(), 0, nullptr);
            if (restarted || !log.Contains("cannot start again"))
                exit(3);
            CleanupMono();
            exit(0);
        },
        testing::ExitedWithCode(0), "cleaned up");
}

TEST_F(MonoRuntimeDeathTest, CleanupReturnsWithoutWaitingOnTheRuntimesOwnThreads)
{
    // Replacing the descriptor with dup2 also catches text that does not pass through this
    // program's own stream. The first flush keeps earlier buffered text out of the report, and the
    // second brings in what the clean-up left in the buffer. Only then is the file rewound and
    // read.
    EXPECT_EXIT(
        {
            if (!StartScriptingRuntimeForTests())
                exit(2);
            // The runtime reports its wait on standard output, which goes to a file read back here.
            FILE* report = tmpfile();
            if (report == nullptr)
                exit(3);
            fflush(stdout);
            dup2(fileno(report), fileno(stdout));
            CleanupMono();
            fflush(stdout);
            rewind(report);
            std::string output;
            char chunk[256];
            for (size_t read; (read = fread(chunk, 1, sizeof(chunk), report)) > 0;)
                output.append(chunk, read);
            if (output.find("Waiting on threads to park") != std::string::npos)
            {
                // Standard output now leads to the temporary file, so the finding goes to standard
                // error, where the parent process shows it if the test fails.
                fprintf(stderr, "the clean-up waited: %s\n", output.c_str());
                exit(4);
            }
            fprintf(stderr, "cleaned up\n");
            exit(0);
        },
        testing::ExitedWithCode(0), "cleaned up");
}
