#pragma once

#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Scripting/ScriptingManagerCall.h"

#include <source_location>
#include <utility>

// The network manager's calls of the script bindings; without the manager they report and
// answer a neutral value.
template <class Call>
auto WithNetwork(Call&& call, const std::source_location& where = std::source_location::current())
{
    return CallWithScriptManager(GetNetworkManagerPtr(), "network manager",
                                 std::forward<Call>(call), where);
}

template <class Result, class Call>
Result WithNetworkOr(Result fallback, Call&& call,
                     const std::source_location& where = std::source_location::current())
{
    return CallWithScriptManagerOr(fallback, GetNetworkManagerPtr(), "network manager",
                                   std::forward<Call>(call), where);
}
