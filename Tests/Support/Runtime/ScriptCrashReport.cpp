/*
 * Gives the crash reporter three callbacks into the script runtime: one tells whether an address
 * is in compiled script code, one names the method there, and one prints the calling thread's
 * script stack.
 */
#include "Tests/Support/Runtime/ScriptCrashReport.h"

#include "Runtime/Mono/MonoIncludes.h"

namespace
{
void WriteMethod(MonoMethod* method)
{
    // The runtime's name allocates: acceptable once the process is dying.
    char* name = mono_method_full_name(method, true);
    // The name can be null, so a fixed text stands in for it.
    WriteCrashText(name != nullptr ? name : "(unnamed method)");
    mono_free(name);
}

MonoJitInfo* ScriptCodeAt(void* address)
{
    MonoDomain* domain = mono_domain_get();
    // Without a current domain there is no table to search, so the address counts as not being
    // script code.
    return domain != nullptr ? mono_jit_info_table_find(domain, address) : nullptr;
}

bool IsScriptCode(void* address)
{
    return ScriptCodeAt(address) != nullptr;
}

void WriteScriptFrame(void* address)
{
    if (MonoJitInfo* code = ScriptCodeAt(address))
    {
        WriteCrashText(" ");
        WriteMethod(mono_jit_info_get_method(code));
    }
}

mono_bool WriteStackFrame(MonoMethod* method, int32_t, int32_t, mono_bool managed, void*)
{
    WriteCrashText(managed ? "  " : "  (native) ");
    WriteMethod(method);
    WriteCrashText("\n");
    // False tells the stack walk to go on to the next frame; true would end it at the first.
    return false;
}

void WriteScriptStack()
{
    if (mono_domain_get() == nullptr)
    {
        WriteCrashText("  (the thread does not run scripts)\n");
        return;
    }
    mono_stack_walk(WriteStackFrame, nullptr);
}
} // namespace

ScriptCodeReport ScriptRuntimeCrashReport()
{
    return ScriptCodeReport{IsScriptCode, WriteScriptFrame, WriteScriptStack};
}
