// The short SmoothDamp overloads read the frame's delta time from the time manager: the object
// model is brought up, with a time manager in its slot, before any test of this program runs.
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
class TimeManagerEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { InitializeObjectModelForTests(); }
};

const ::testing::Environment* const kTimeManagerEnvironment =
    ::testing::AddGlobalTestEnvironment(new TimeManagerEnvironment);
} // namespace
