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
