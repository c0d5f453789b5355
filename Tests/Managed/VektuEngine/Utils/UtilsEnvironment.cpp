// The player preferences, device facts and layer names of the script API run on the object model
// (tags and layers) and on a preferences store in a user data folder of this program's own.
#include "Tests/Support/Core/TemporaryUserDataFolder.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

namespace
{
class ObjectModelEnvironment : public testing::Environment
{
public:
    void SetUp() override { InitializeObjectModelForTests(); }
};

testing::Environment* const kUserData =
    testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
testing::Environment* const kObjectModel =
    testing::AddGlobalTestEnvironment(new ObjectModelEnvironment);
} // namespace
