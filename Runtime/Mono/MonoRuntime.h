#pragma once

#include "Runtime/Mono/MonoIncludes.h"

#include <string>
#include <vector>

// Start-up and shut-down of the embedded script runtime, once per process on the main thread.
// The class libraries and the runtime's own configuration are those of the installed runtime, so
// they are found without network access whatever folders the engine passes; the engine's folders
// are where its own assemblies are looked up by name.

// Starts the runtime: prints one "Mono path[%d] = '%s'" line per assembly folder, makes the
// folders the assembly search path, creates the root domain ("Vektu Root Domain", runtime
// v4.0.30319), makes the calling thread the runtime's main thread, keeps an exception that
// escapes a script thread from ending the process, and registers every internal call. True when
// the runtime runs. The root domain's application configuration file is named in the
// configuration folder; none is shipped, so the installed runtime's machine configuration
// applies, but class libraries that read the configuration (web requests) find one to read. The
// arguments are not used. The runtime cannot start again after CleanupMono.
bool InitializeMonoFromMain(const std::vector<std::string>& monoPaths,
                            const std::string& monoConfigPath, int argc, const char** argv);

// Shuts the runtime down at exit: the process-exit handlers run, the scripts' foreground threads
// are waited for and every other managed thread is aborted; nothing managed may run afterwards,
// and the process is expected to end next.
void CleanupMono();

// A full collection of the managed heap, all generations. Through the class library's collector
// call: the runtime's own collect entry does not leave the embedder's state for the runtime's
// first, and the thread suspension it triggers then aborts the process.
void CollectAllManagedGarbage();

// Registers every script binding: the runtime additions, then every generated binding unit.
void RegisterAllInternalCalls();

// The assembly folders given at start-up.
extern std::vector<std::string> gMonoPaths;

// True when the folder equals one of gMonoPaths exactly.
bool IsPlatformPath(const std::string& directory);
// The runtime's platform-code test for an assembly path: whether its folder is an assembly
// folder given at start-up. Prints which of the two it is.
mono_bool isPlatformCodeCallback(const char* assemblyPath);
// Prepares security before the script assemblies load: installs the platform-code test and
// switches the socket-security flag off.
void SetSecurityMode();
