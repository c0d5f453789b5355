/*
 * Records the main thread's id, then initialises GoogleTest and crash reporting before running the
 * tests.
 */
#include "Runtime/Threads/Thread.h"
#include "Tests/Support/Core/CrashReport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    ::testing::InitGoogleTest(&argc, argv);
    InstallCrashReport(argv[0]);
    return RUN_ALL_TESTS();
}
