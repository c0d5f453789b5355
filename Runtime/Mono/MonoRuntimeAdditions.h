#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// The host's own entries in the runtime's internal-call table, for class libraries that ask the
// host: the socket-security flag and the embedding host name. Debian's class libraries are
// unchanged and ask neither, so sockets and web requests behave as those libraries do.

// The flag behind "System.Environment::get_SocketSecurityEnabled"; off whenever scripts run.
MonoBoolean mono_vektu_socket_security_enabled_get();
void mono_vektu_socket_security_enabled_set(bool enabled);

// "System.Environment::get_EmbeddingHostName": always "mono".
MonoString* mono_vektu_get_embeddinghostname();

// Registers both internal calls; part of RegisterAllInternalCalls.
void RegisterMonoRuntimeAdditions();
