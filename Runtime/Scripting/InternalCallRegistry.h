#pragma once

#include "Runtime/Scripting/BindingUnit.h"

#include <string>
#include <vector>

// The record of every internal call the host registered with the script runtime: the script
// method name ("VektuEngine.AnimationClip::get_length"), its native function and the binding
// unit that registered it. The runtime keeps no list of its own, so this record is what proves
// that no name is registered twice. Registration runs on the main thread during start-up.
class InternalCallRegistry
{
public:
    struct Entry
    {
        std::string name;
        const void* function;
        std::string unit;
    };

    void Add(const char* name, const void* function, const char* unit);
    const std::vector<Entry>& Entries() const { return m_Entries; }
    bool Contains(const std::string& name) const;
    // One line per name registered more than once: the name, then every unit that registered it
    // ("VektuEngine.Debug::Log: BaseClass, Utils"), in the order of first registration.
    std::vector<std::string> FindDuplicates() const;

private:
    std::vector<Entry> m_Entries;
};

InternalCallRegistry& GetInternalCallRegistry();

// Binds a script method name to its native function in the runtime and records the pair against
// the unit whose registrars are running. A name registered twice keeps the later function.
void RegisterInternalCallAddress(const char* name, const void* function);
template <class Function>
void RegisterInternalCall(const char* name, Function* function)
{
    RegisterInternalCallAddress(name, reinterpret_cast<const void*>(function));
}

// Defines the registrar of one engine binding, Register_VektuEngine_<className>_<member>, which
// binds "VektuEngine.<className>::<member>" to function.
#define VEKTU_ENGINE_REGISTRAR(className, member, function)                                        \
    void Register_VektuEngine_##className##_##member()                                             \
    {                                                                                              \
        RegisterInternalCall("VektuEngine." #className "::" #member, function);                    \
    }

// Runs every registrar of the unit once.
void RegisterBindingUnit(const BindingUnit& unit);
