#include "Platform/System/SystemIdentity.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>

namespace
{
struct MachineIdCase
{
    const char* name;
    const char* contents;
    const char* expected;
};

const MachineIdCase kMachineIdCases[] = {
    {"systemd's form", "3d1219c7c4c5404aaa1f6d2a48adfda4\n", "3d1219c7c4c5404aaa1f6d2a48adfda4"},
    {"no newline", "3d1219c7c4c5404aaa1f6d2a48adfda4", "3d1219c7c4c5404aaa1f6d2a48adfda4"},
    {"upper case is folded", "3D1219C7C4C5404AAA1F6D2A48ADFDA4\n",
     "3d1219c7c4c5404aaa1f6d2a48adfda4"},
    {"empty (first boot)", "", ""},
    {"uninitialized marker", "uninitialized\n", ""},
    {"one digit short", "3d1219c7c4c5404aaa1f6d2a48adfda\n", ""},
    {"not hexadecimal", "3d1219c7c4c5404aaa1f6d2a48adfdzz\n", ""},
    {"a second line is ignored", "3d1219c7c4c5404aaa1f6d2a48adfda4\ngarbage",
     "3d1219c7c4c5404aaa1f6d2a48adfda4"},
};

TEST(SystemIdentity, MachineIdIsTakenOnlyWhenWellFormed)
{
    for (const MachineIdCase& c : kMachineIdCases)
    {
        TemporaryFolder folder;
        const std::string path = folder / "machine-id";
        WriteTextFile(path, c.contents);
        const char* paths[] = {path.c_str()};
        EXPECT_EQ(platform::ReadMachineIdFrom(paths, 1), c.expected) << c.name;
    }
}

TEST(SystemIdentity, MachineIdFallsBackToTheNextFile)
{
    TemporaryFolder folder;
    WriteTextFile(folder / "dbus-machine-id", "0123456789abcdef0123456789abcdef\n");
    WriteTextFile(folder / "broken", "not an id\n");
    const std::string missing = folder / "missing";
    const std::string broken = folder / "broken";
    const std::string dbus = folder / "dbus-machine-id";
    const char* paths[] = {missing.c_str(), broken.c_str(), dbus.c_str()};
    EXPECT_EQ(platform::ReadMachineIdFrom(paths, 3), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(platform::ReadMachineIdFrom(paths, 2), "");
}

TEST(SystemIdentity, IdentityIsTheKernelsOwn)
{
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    const platform::SystemIdentity identity = platform::ReadSystemIdentity();
    EXPECT_EQ(identity.systemName, names.sysname);
    EXPECT_EQ(identity.systemRelease, names.release);
    EXPECT_EQ(identity.machine, names.machine);
    EXPECT_EQ(identity.hostName, names.nodename);
    EXPECT_FALSE(platform::ReadMachineModel().empty());
}
} // namespace
