#include "Runtime/Scripting/InternalCallRegistry.h"

#include "Runtime/Mono/MonoIncludes.h"

#include <map>

namespace
{
const char* gRegisteringUnit = "";
}

void InternalCallRegistry::Add(const char* name, const void* function, const char* unit)
{
    m_Entries.push_back({name, function, unit});
}

bool InternalCallRegistry::Contains(const std::string& name) const
{
    for (const Entry& entry : m_Entries)
        if (entry.name == name)
            return true;
    return false;
}

std::vector<std::string> InternalCallRegistry::FindDuplicates() const
{
    std::map<std::string, std::vector<const Entry*>> entriesByName;
    std::vector<std::string> namesInOrder;
    for (const Entry& entry : m_Entries)
    {
        std::vector<const Entry*>& entries = entriesByName[entry.name];
        if (entries.empty())
            namesInOrder.push_back(entry.name);
        entries.push_back(&entry);
    }

    std::vector<std::string> duplicates;
    for (const std::string& name : namesInOrder)
    {
        const std::vector<const Entry*>& entries = entriesByName[name];
        if (entries.size() < 2)
            continue;
        std::string line = name + ":";
        for (size_t i = 0; i < entries.size(); ++i)
            line += (i == 0 ? " " : ", ") + entries[i]->unit;
        duplicates.push_back(line);
    }
    return duplicates;
}

InternalCallRegistry& GetInternalCallRegistry()
{
    static InternalCallRegistry registry;
    return registry;
}

void RegisterInternalCallAddress(const char* name, const void* function)
{
    GetInternalCallRegistry().Add(name, function, gRegisteringUnit);
    // The runtime runs under preemptive suspend (MonoRuntime.cpp), where the collector stops a
    // thread wherever it is: the safe-region enter and leave the runtime wraps around other
    // internal calls do nothing there but cost two calls and a thread-local lookup per call.
    mono_dangerous_add_raw_internal_call(name, function);
}

void RegisterBindingUnit(const BindingUnit& unit)
{
    gRegisteringUnit = unit.name;
    for (size_t i = 0; i < unit.registrarCount; ++i)
        unit.registrars[i]();
    gRegisteringUnit = "";
}
