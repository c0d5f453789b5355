#pragma once

// Names the test program and the case that was running when the process dies of a fatal signal
// ("Tests_Runtime_Foo: crashed in Suite.Case (signal 11, SEGV)") or of a sanitizer's report, so
// that a crash of a program that runs all its cases in one process still points at its case.
// The report goes to standard error; the signal then takes its previous course (a handler
// installed earlier, such as a sanitizer's, or the default action).
//
// Call once, after InitGoogleTest and before RUN_ALL_TESTS. A runtime that installs its own
// handlers later (the script runtime does, for its null reference checks) keeps them.
void InstallCrashReport(const char* programPath);

// Writes the text to standard error without allocating, as a signal handler may.
void WriteCrashText(const char* text);

// What a program that embeds the script runtime tells the report about script code.
struct ScriptCodeReport
{
    // Whether a code address lies in compiled script code of the calling thread's domain.
    bool (*isScriptCode)(void* address);
    // Writes the name of the script method at an address, if it is one, to standard error.
    void (*writeScriptFrame)(void* address);
    // Writes the calling thread's script frames to standard error, if it runs scripts.
    void (*writeScriptStack)();
};

// Call once the script runtime has installed its handlers: the report then comes first, and a
// fault outside script code is reported with the native backtrace and the thread's script frames
// before its default action, instead of passing to the runtime's own crash dump (which hangs when
// the fault left its threads in a state it cannot suspend). A fault inside script code still
// goes to the runtime, which turns it into an exception.
void PutCrashReportBeforeScriptRuntime(const ScriptCodeReport& script);
