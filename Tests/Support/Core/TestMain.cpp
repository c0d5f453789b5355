#include "Runtime/Threads/Thread.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    Thread::mainThreadId = Thread::GetCurrentThreadID();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
