#pragma once

#include <atomic>
#include <source_location>
#include <type_traits>

// Reports, as an error naming the binding and the manager, that a script called the binding in a
// process without that manager.
void ReportScriptCallWithoutManager(const char* managerName, const char* bindingSignature);

// A binding's manager is missing in a process set up without it (a tool, a test program, a
// player without that manager); a script's call must not die there. Reports the first call of
// each call site only: every lambda is its own type, so `Call` keys the flag.
template <class Call>
bool ReportIfScriptManagerMissing(const void* manager, const char* managerName,
                                  const std::source_location& where)
{
    if (manager != nullptr)
        return false;
    static std::atomic<bool> reported{false};
    if (!reported.exchange(true, std::memory_order_relaxed))
        ReportScriptCallWithoutManager(managerName, where.function_name());
    return true;
}

// Runs `call` on the manager, or answers `fallback` without it.
template <class Manager, class Call, class Result>
Result CallWithScriptManagerOr(Result fallback, Manager* manager, const char* managerName,
                               Call&& call, const std::source_location& where)
{
    if (ReportIfScriptManagerMissing<std::decay_t<Call>>(manager, managerName, where))
        return fallback;
    return call(*manager);
}

// Runs `call` on the manager, or without it does nothing and answers the default of the result:
// false, 0, an empty string, a zeroed struct.
template <class Manager, class Call>
auto CallWithScriptManager(Manager* manager, const char* managerName, Call&& call,
                           const std::source_location& where)
{
    using Result = std::invoke_result_t<Call, Manager&>;
    if (ReportIfScriptManagerMissing<std::decay_t<Call>>(manager, managerName, where))
    {
        if constexpr (std::is_void_v<Result>)
            return;
        else
            return Result();
    }
    return call(*manager);
}
