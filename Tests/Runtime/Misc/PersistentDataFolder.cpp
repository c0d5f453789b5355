/*
 * Registers the temporary user data folder during static initialization, before the tests run, and
 * answers the application's persistent data path.
 */
#include "Tests/Runtime/Misc/PersistentDataFolder.h"

#include "Runtime/File/ApplicationFolders.h"
#include "Tests/Support/Core/TemporaryUserDataFolder.h"

namespace
{
::testing::Environment* const gUserDataFolder =
    ::testing::AddGlobalTestEnvironment(new TemporaryUserDataFolder);
} // namespace

std::string GetPersistentDataFolderForTests()
{
    return GetPersistentDataPathApplicationSpecific();
}
