#include "Runtime/Mono/MonoRuntime.h"

#include "Libraries/RegisterMonoModules.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PathNameUtility.h"

#include <cstdint>
#include <cstdlib>

extern "C"
{
    // Exported by the runtime, though its installed headers no longer declare them.
    void mono_set_defaults(int verboseLevel, uint32_t optimizations);
    uint32_t mono_parse_default_optimizations(const char* text);
}

std::vector<std::string> gMonoPaths;

namespace
{
const char kRootDomainName[] = "Vektu Root Domain";
const char kRuntimeVersion[] = "v4.0.30319";
const char kApplicationConfigName[] = "VektuScripts.config";

// An exception that escapes a script thread ends that thread, not the process. The runtime no
// longer exports a setter for this policy; its configuration still carries the switch.
const char kLegacyUnhandledExceptionPolicy[] =
    "<configuration><legacyUnhandledExceptionPolicy enabled=\"1\"/></configuration>";

enum RuntimeState
{
    kRuntimeNotStarted,
    kRuntimeRunning,
    kRuntimeShutDown,
};
RuntimeState gRuntimeState = kRuntimeNotStarted;

std::string JoinSearchPath(const std::vector<std::string>& directories)
{
    std::string joined;
    for (size_t i = 0; i < directories.size(); ++i)
    {
        if (i != 0)
            joined += ':';
        joined += directories[i];
    }
    return joined;
}

bool RefuseSecondStart()
{
    if (gRuntimeState == kRuntimeRunning)
        ErrorString("The script runtime is already running");
    else
        ErrorString("The script runtime cannot start again after it was shut down");
    return gRuntimeState == kRuntimeRunning;
}
} // namespace

bool InitializeMonoFromMain(const std::vector<std::string>& monoPaths,
                            const std::string& monoConfigPath, int, const char**)
{
    if (gRuntimeState != kRuntimeNotStarted)
        return RefuseSecondStart();

    for (size_t i = 0; i < monoPaths.size(); ++i)
        printf_console("Mono path[%d] = '%s'\n", static_cast<int>(i), monoPaths[i].c_str());

    // Under the runtime's default hybrid suspend, a collection that starts inside one of the
    // engine's internal calls finds the calling thread in a state it cannot leave and aborts the
    // process; preemptive suspend stops every thread wherever it is, as the engine expects.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 1);
    // The collector marks on the thread that triggered it alone unless the player is started
    // with GC_MARKERS: a game's heap is a few megabytes, and waking a helper per core for each
    // collection cost the script frame two to three times its work on a busy machine.
    setenv("GC_MARKERS", "1", 0);
    // The installed runtime's own folders: its class libraries, and the configuration that maps
    // the native libraries those class libraries call.
    mono_set_dirs(nullptr, nullptr);
    mono_config_parse(nullptr);
    mono_set_assemblies_path(JoinSearchPath(monoPaths).c_str());
    gMonoPaths = monoPaths;

    // Script float arithmetic holds intermediates in double within an expression and rounds when
    // a value is stored; the JIT's single-precision optimisation would round every operation.
    mono_set_defaults(0, mono_parse_default_optimizations("-float32"));
    // Script stack traces carry file and line, which the exception log reads.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    MonoDomain* domain = mono_jit_init_version(kRootDomainName, kRuntimeVersion);
    if (domain == nullptr)
        return false;
    gRuntimeState = kRuntimeRunning;
    // Without a configuration file the class libraries' configuration system fails to start.
    mono_domain_set_config(domain, monoConfigPath.c_str(), kApplicationConfigName);

    mono_thread_set_main(mono_thread_current());
    mono_config_parse_memory(kLegacyUnhandledExceptionPolicy);
    RegisterAllInternalCalls();
    return true;
}

void CleanupMono()
{
    if (gRuntimeState != kRuntimeRunning)
        return;
    RegisterLogPreprocessor(nullptr);
    mono_runtime_set_shutting_down();
    // Runs the process-exit handlers, waits for the scripts' foreground threads and aborts every
    // other managed thread, the thread pool's among them: no managed code runs after this. The
    // root domain's teardown (mono_jit_cleanup) is left to the process exit that follows: it only
    // frees what the exit frees, and with the Boehm collector the runtime's own finalizer thread,
    // once joined, stays on the list of threads the teardown waits for, so it always waited two
    // seconds and then reported "Waiting on threads to park on joinable thread list timed out."
    mono_thread_manage();
    gRuntimeState = kRuntimeShutDown;
}

void CollectAllManagedGarbage()
{
    static MonoMethod* collect = mono_class_get_method_from_name(
        mono_class_from_name(mono_get_corlib(), "System", "GC"), "Collect", 1);
    int generation = mono_gc_max_generation();
    void* arguments[] = {&generation};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(collect, nullptr, arguments, &exception);
}

void RegisterAllInternalCalls()
{
    RegisterMonoRuntimeAdditions();
    RegisterAllStrippedInternalCalls();
}

bool IsPlatformPath(const std::string& directory)
{
    for (const std::string& path : gMonoPaths)
        if (path == directory)
            return true;
    return false;
}

mono_bool isPlatformCodeCallback(const char* assemblyPath)
{
    const std::string path = assemblyPath != nullptr ? assemblyPath : "";
    std::string directory = path;
    ConvertSeparatorsToVektu(directory);
    const bool isPlatform = IsPlatformPath(DeleteLastPathNameComponent(directory));
    if (isPlatform)
        printf_console("Platform assembly: %s (this message is harmless)\n", path.c_str());
    else
        printf_console("Non platform assembly: %s (this message is harmless)\n", path.c_str());
    return isPlatform;
}

void SetSecurityMode()
{
    mono_security_set_core_clr_platform_callback(isPlatformCodeCallback);
    // The runtime's security and verifier modes are off unless asked for on its command line;
    // their setters are gone.
    mono_vektu_socket_security_enabled_set(false);
}
