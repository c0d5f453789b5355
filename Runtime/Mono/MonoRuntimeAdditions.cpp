/*
 * Answers two internal calls from the host side, a process-wide flag that SetSecurityMode writes
 * natively and a fixed string, and registers both as one binding unit, so a further call needs its
 * own registrar in the array below.
 */
#include "Runtime/Mono/MonoRuntimeAdditions.h"

#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

#include <atomic>

namespace
{
const char kEmbeddingHostName[] = "mono";
// Atomic because the managed getter may run on a script thread while native code stores; relaxed
// order is enough, as no other data is published through the flag.
std::atomic<bool> gSocketSecurityEnabled{false};

void Register_System_Environment_get_SocketSecurityEnabled()
{
    RegisterInternalCall("System.Environment::get_SocketSecurityEnabled",
                         mono_vektu_socket_security_enabled_get);
}

void Register_System_Environment_get_EmbeddingHostName()
{
    RegisterInternalCall("System.Environment::get_EmbeddingHostName",
                         mono_vektu_get_embeddinghostname);
}

const InternalCallRegistrar kRuntimeAdditionRegistrars[] = {
    Register_System_Environment_get_SocketSecurityEnabled,
    Register_System_Environment_get_EmbeddingHostName,
};
const BindingUnit kRuntimeAdditions = {"MonoRuntimeAdditions", kRuntimeAdditionRegistrars,
                                       std::size(kRuntimeAdditionRegistrars)};
} // namespace

MonoBoolean mono_vektu_socket_security_enabled_get()
{
    return gSocketSecurityEnabled.load(std::memory_order_relaxed) ? 1 : 0;
}

void mono_vektu_socket_security_enabled_set(bool enabled)
{
    gSocketSecurityEnabled.store(enabled, std::memory_order_relaxed);
}

MonoString* mono_vektu_get_embeddinghostname()
{
    return MonoStringNew(kEmbeddingHostName);
}

void RegisterMonoRuntimeAdditions()
{
    RegisterBindingUnit(kRuntimeAdditions);
}
