#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// The console of the process between the two calls, for probes that let C# tests check what
// was logged. One capture at a time.
void BeginManagedConsoleCapture();
// What was printed since the begin (empty without one), as a managed string; ends the capture.
MonoString* EndManagedConsoleCapture();
