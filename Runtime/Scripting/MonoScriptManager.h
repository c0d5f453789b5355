#pragma once

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Mono/MonoIncludes.h"

#include <set>
#include <string>

class MonoScript;

// The registry of runtime scripts: the script assets the player knows by class, kept ordered by
// instance ID. Every search walks the set in order, loads stored script assets on the way,
// forgets entries whose asset is gone and returns null when nothing matches. Main thread only.
class MonoScriptManager
{
public:
    typedef std::set<PPtr<MonoScript>, std::less<PPtr<MonoScript>>,
                     stl_allocator<PPtr<MonoScript>, kMemScriptManager>>
        AllScripts;

    void RegisterRuntimeScript(MonoScript& script);
    // The first script whose class name equals the name exactly.
    MonoScript* FindRuntimeScript(const std::string& className);
    // The first script whose resolved managed class is the class.
    MonoScript* FindRuntimeScript(MonoClass* klass);
    // The first script whose class name, namespace and assembly name all match exactly.
    MonoScript* FindRuntimeScript(const std::string& className, const std::string& nameSpace,
                                  const std::string& assemblyName);

    AllScripts& GetAllScripts() { return m_Scripts; }

private:
    template <class Matches>
    MonoScript* FindFirst(Matches matches);

    AllScripts m_Scripts;
};
