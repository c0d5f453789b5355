#pragma once

#include "Runtime/Misc/ObjectModelInitialization.h"
#include "Runtime/Utilities/LogAssert.h"

#include <cstdio>

// The object model started once for the fuzz process, after the classes of the target, with
// the console sent to /dev/null so that refused inputs do not flood the run's output.
template <class RegisterTargetClasses>
void StartQuietObjectModel(RegisterTargetClasses registerTargetClasses)
{
    static FILE* quiet = std::fopen("/dev/null", "w");
    gConsoleFile = quiet;
    static const bool started = [&]
    {
        registerTargetClasses();
        InitializeObjectModelClasses();
        InitializeObjectModelHandlers();
        return true;
    }();
    (void)started;
}

inline void StartQuietObjectModel()
{
    StartQuietObjectModel([] {});
}
