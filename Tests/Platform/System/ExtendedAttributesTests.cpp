/*
 * Checks that attributes are set and removed under the "user." prefix, which the caller leaves
 * out, by reading them back with getxattr. File systems without attribute support skip the test.
 */
#include "Platform/System/ExtendedAttributes.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <sys/xattr.h>

namespace
{
TEST(ExtendedAttributes, AreWrittenInTheUserNamespaceAndRemoved)
{
    TemporaryFolder folder;
    const std::string path = folder / "file";
    WriteTextFile(path, "x");
    const char value = 1;
    if (!platform::SetExtendedAttribute(path, "test.flag", &value, 1))
    {
        // errno must be read before another call can change it; an error other than ENOTSUP fails
        // the test instead of skipping it.
        ASSERT_EQ(errno, ENOTSUP) << "the only acceptable refusal here";
        GTEST_SKIP() << "this file system keeps no extended attributes";
    }
    char read[4] = {};
    ASSERT_EQ(getxattr(path.c_str(), "user.test.flag", read, sizeof(read)), 1);
    EXPECT_EQ(read[0], 1);

    EXPECT_TRUE(platform::RemoveExtendedAttribute(path, "test.flag"));
    EXPECT_LT(getxattr(path.c_str(), "user.test.flag", read, sizeof(read)), 0);
    // Removing an attribute that is already gone counts as a failure.
    EXPECT_FALSE(platform::RemoveExtendedAttribute(path, "test.flag"));
}

TEST(ExtendedAttributes, AMissingFileIsRefused)
{
    TemporaryFolder folder;
    const char value = 1;
    EXPECT_FALSE(platform::SetExtendedAttribute(folder / "missing", "test.flag", &value, 1));
    EXPECT_FALSE(platform::RemoveExtendedAttribute(folder / "missing", "test.flag"));
}
} // namespace
