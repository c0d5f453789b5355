/*
 * Keeps the set of runtime scripts and answers look-ups by class name, managed class or full
 * identity, each as a test handed to one shared walk.
 */
#include "Runtime/Scripting/MonoScriptManager.h"

#include "Runtime/Mono/MonoScript.h"

void MonoScriptManager::RegisterRuntimeScript(MonoScript& script)
{
    m_Scripts.insert(PPtr<MonoScript>(&script));
}

template <class Matches>
MonoScript* MonoScriptManager::FindFirst(Matches matches)
{
    for (AllScripts::iterator entry = m_Scripts.begin(); entry != m_Scripts.end();)
    {
        MonoScript* script = *entry;
        if (script == nullptr)
        {
            // erase returns the next entry, so the walk goes on from there; this is why the loop
            // header has no step of its own.
            entry = m_Scripts.erase(entry);
            continue;
        }
        if (matches(*script))
            return script;
        ++entry;
    }
    return nullptr;
}

MonoScript* MonoScriptManager::FindRuntimeScript(const std::string& className)
{
    return FindFirst([&](MonoScript& script) { return script.GetScriptClassName() == className; });
}

MonoScript* MonoScriptManager::FindRuntimeScript(MonoClass* klass)
{
    // A script without a resolved class has null here, so a null klass would match it; callers
    // rule null out first.
    return FindFirst([&](MonoScript& script) { return script.GetClass() == klass; });
}

MonoScript* MonoScriptManager::FindRuntimeScript(const std::string& className,
                                                 const std::string& nameSpace,
                                                 const std::string& assemblyName)
{
    return FindFirst(
        [&](MonoScript& script)
        {
            return script.GetScriptClassName() == className && script.GetNameSpace() == nameSpace &&
                   script.GetAssemblyName() == assemblyName;
        });
}
