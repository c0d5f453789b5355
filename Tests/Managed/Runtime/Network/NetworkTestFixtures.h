#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Network/NetworkManager.h"
#include "Tests/Support/Runtime/ManagedTestHarness.h"

// What this program's test files share: the namespace of the C# fixtures beside them and the
// network manager that runs as the current one.
inline constexpr char kNetworkFixtureNamespace[] = "VektuTests.Network";

// A fixture class of this program's test assembly, or null.
inline MonoClass* NetworkFixtureClass(const char* name)
{
    return mono_class_from_name(GetManagedTestAssemblyImage(), kNetworkFixtureNamespace, name);
}

// Makes `manager` the one the engine's networking finds, as it is in a process of its own.
inline void MakeNetworkManagerCurrent(NetworkManager* manager)
{
    SetManagerPtrInContext(ManagerContext::kNetworkManager, manager);
}
