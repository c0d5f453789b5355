// The check that every internal call our assemblies declare is bound: each method marked
// MethodImplOptions.InternalCall in an assembly of the build's engine folder (the engine's
// script API and the game's) must resolve to a registered native function, and no name may be
// registered twice.
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>

namespace
{
// Returns an empty list when the folder cannot be opened; the test asserts that the list is not
// empty.
std::vector<std::string> AssembliesInFolder(const std::string& folder)
{
    std::vector<std::string> paths;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return paths;
    while (dirent* entry = readdir(directory))
    {
        const std::string name = entry->d_name;
        // The length test keeps size() - 4 from wrapping below zero for short names such as ".";
        // it also leaves out a bare ".dll".
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".dll") == 0)
            paths.push_back(folder + "/" + name);
    }
    closedir(directory);
    // readdir promises no order; sorting keeps the list of failures the same from run to run.
    std::sort(paths.begin(), paths.end());
    return paths;
}

bool IsInternalCall(MonoMethod* method)
{
    uint32_t implementationFlags = 0;
    // The implementation flags come back through the second argument; the return value holds the
    // ordinary method flags, which are not needed.
    mono_method_get_flags(method, &implementationFlags);
    return (implementationFlags & MONO_METHOD_IMPL_ATTR_INTERNAL_CALL) != 0;
}

std::string MethodName(MonoMethod* method)
{
    char* name = mono_method_full_name(method, true);
    std::string result = name;
    // Mono allocates the name and the caller has to free it, so it is copied first.
    mono_free(name);
    return result;
}

struct InternalCallScan
{
    int internalCalls = 0;
    std::vector<std::string> unbound;
};

void ScanImage(MonoImage* image, InternalCallScan* scan)
{
    const int typeCount = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
    // Metadata rows count from 1, and a token is the table number in the top byte with the row
    // below it: row 1 is 0x02000001. Nested types have rows of their own, so one pass reaches them
    // too.
    for (int row = 1; row <= typeCount; ++row)
    {
        MonoClass* klass = mono_class_get(image, MONO_TOKEN_TYPE_DEF | row);
        // Has to start as null for each class, because Mono keeps its place in the method list
        // here.
        void* iterator = nullptr;
        while (MonoMethod* method =
                   klass != nullptr ? mono_class_get_methods(klass, &iterator) : nullptr)
        {
            if (!IsInternalCall(method))
                continue;
            ++scan->internalCalls;
            if (mono_lookup_internal_call(method) == nullptr)
                scan->unbound.push_back(MethodName(method) + " in " + mono_image_get_name(image));
        }
    }
}

std::string JoinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "  " + line + "\n";
    return text;
}
} // namespace

TEST(InternalCallCoverage, EveryInternalCallOfOurAssembliesIsRegistered)
{
    // Must come first: opening the assemblies needs the root domain of a running runtime.
    ASSERT_TRUE(StartScriptingRuntimeForTests());
    const std::vector<std::string> assemblies = AssembliesInFolder(GetEngineAssemblyFolder());
    ASSERT_FALSE(assemblies.empty()) << GetEngineAssemblyFolder();

    InternalCallScan scan;
    for (const std::string& path : assemblies)
    {
        MonoAssembly* assembly = mono_domain_assembly_open(mono_get_root_domain(), path.c_str());
        ASSERT_NE(nullptr, assembly) << path;
        ScanImage(mono_assembly_get_image(assembly), &scan);
    }
    // Without this the test would also pass when the scan met no internal calls at all.
    EXPECT_GT(scan.internalCalls, 0);
    EXPECT_TRUE(scan.unbound.empty()) << "Internal calls without a registered native function:\n"
                                      << JoinLines(scan.unbound);
}

TEST(InternalCallCoverage, NoNameIsRegisteredTwice)
{
    ASSERT_TRUE(StartScriptingRuntimeForTests());
    const std::vector<std::string> duplicates = GetInternalCallRegistry().FindDuplicates();
    EXPECT_TRUE(duplicates.empty()) << "Internal calls registered more than once:\n"
                                    << JoinLines(duplicates);
}
