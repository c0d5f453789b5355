// Runs a managed fuzzer inside the engine's script runtime, as the managed test programs run
// their tests: the script manager loads the engine assembly, the libraries the fuzzer's assembly
// references and the fuzzer's assembly, with the object model started, so that the fuzzer may
// read values whose readers need engine objects and the game's own state. The class's static
// Main(string[]) gets the remaining arguments; its result is the exit code. A fuzzer that adds
// components of its own scripts registers their classes first (VektuFuzz.Host::RegisterScript);
// the host also opens engine script streams over the fuzzer's bytes and silences the console.
//   vektu-managed-fuzz ASSEMBLY.dll NAMESPACE.CLASS [fuzzer arguments...]

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingReflection.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Tests/Support/Runtime/ManagedConsoleCapture.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"
#include "Tests/Support/Runtime/ScriptStreamsForTests.h"
#include "Tests/Support/Runtime/ScriptingRuntimeForTests.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
void RegisterScript(MonoReflectionType* type)
{
    if (type != nullptr)
        RegisterRuntimeScriptForTests(GetScriptingClassFromScriptingTypeObject(type));
}

MonoImage* OpenImage(const std::string& path)
{
    MonoAssembly* assembly = mono_domain_assembly_open(mono_domain_get(), path.c_str());
    return assembly == nullptr ? nullptr : mono_assembly_get_image(assembly);
}

MonoMethod* FindMain(MonoImage* image, const std::string& fullName)
{
    const size_t dot = fullName.rfind('.');
    const std::string nameSpace = dot == std::string::npos ? "" : fullName.substr(0, dot);
    const std::string name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    MonoClass* klass = mono_class_from_name(image, nameSpace.c_str(), name.c_str());
    return klass == nullptr ? nullptr : mono_class_get_method_from_name(klass, "Main", 1);
}

MonoArray* Arguments(int count, char** arguments)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), count);
    for (int index = 0; index < count; ++index)
        mono_array_setref(array, index, mono_string_new(mono_domain_get(), arguments[index]));
    return array;
}

int Run(MonoMethod* main, MonoArray* arguments)
{
    void* parameters[] = {arguments};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(main, nullptr, parameters, &exception);
    if (exception != nullptr)
    {
        MonoObject* inner = nullptr;
        MonoString* text = mono_object_to_string(exception, &inner);
        char* message = text != nullptr && inner == nullptr ? mono_string_to_utf8(text) : nullptr;
        fprintf(stderr, "The fuzzer threw: %s\n", message != nullptr ? message : "(no text)");
        mono_free(message);
        return 1;
    }
    return result == nullptr ? 0 : *static_cast<int*>(mono_object_unbox(result));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        fprintf(stderr, "usage: %s ASSEMBLY.dll NAMESPACE.CLASS [arguments...]\n", argv[0]);
        return 2;
    }
    // The fuzzer's own report is standard output; the engine's log goes to standard error.
    gConsoleFile = stderr;
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    if (!StartScriptingRuntimeForTests())
        return 2;
    const std::string assemblyPath = argv[1];
    MonoImage* image = OpenImage(assemblyPath);
    if (image == nullptr)
    {
        fprintf(stderr, "Cannot load the fuzzer's assembly %s\n", assemblyPath.c_str());
        return 2;
    }
    std::vector<std::string> paths = {ManagedDataFolderForTests::EngineAssemblyPath()};
    for (const std::string& library : ReferencedLibraryAssemblies(image))
        paths.push_back(GetEngineAssemblyFolder() + "/" + library);
    paths.push_back(assemblyPath);
    WakeScriptManagerForTests(paths);
    RegisterInternalCall("VektuFuzz.Host::RegisterScript", RegisterScript);
    RegisterInternalCall("VektuFuzz.Host::StreamReaderOf", OpenScriptStreamReaderOfBytesForTests);
    RegisterInternalCall("VektuFuzz.Host::StreamClose", CloseScriptStreamForTests);
    RegisterInternalCall("VektuFuzz.Host::BeginConsole", BeginManagedConsoleCapture);
    RegisterInternalCall("VektuFuzz.Host::EndConsole", EndManagedConsoleCapture);
    MonoMethod* main = FindMain(image, argv[2]);
    if (main == nullptr)
    {
        fprintf(stderr, "%s has no static Main(string[]) in %s\n", argv[2], assemblyPath.c_str());
        return 2;
    }
    return Run(main, Arguments(argc - 3, argv + 3));
}
