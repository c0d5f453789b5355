#pragma once

#include "Tests/Support/Core/CrashReport.h"

// What the crash report needs to know of the embedded script runtime: its compiled code and the
// calling thread's script frames.
ScriptCodeReport ScriptRuntimeCrashReport();
