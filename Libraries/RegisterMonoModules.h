#pragma once

// What the process entry registers with the script runtime.

// Registers the ahead-of-time compiled images of the script assemblies before the runtime
// starts. Here the runtime compiles the assemblies just in time, so nothing is registered and no
// runtime switch changes.
void RegisterMonoModules();

// Calls every registrar of every binding unit once, unit by unit; called by
// RegisterAllInternalCalls while the runtime starts.
void RegisterAllStrippedInternalCalls();
