#include "Platform/System/Reachability.h"
#include "Platform/System/SHA1.h"
#include "Platform/System/SystemIdentity.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/File/File.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/ScopedEnvironment.h"
#include "Tests/Support/Core/TemporaryFolder.h"

#include <cctype>
#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <sys/xattr.h>
#include <thread>
#include <vector>

namespace
{
struct GenerationCase
{
    const char* machine;
    int generation;
};

const GenerationCase kGenerationCases[] = {
    {"iPhone1,1", 1}, {"iPhone1,2", 2},  {"iPhone2,1", 3}, {"iPod1,1", 4},    {"iPod2,1", 5},
    {"iPod3,1", 6},   {"iPad1,1", 7},    {"iPhone3,1", 8}, {"iPhone3,2", 8},  {"iPod4,1", 9},
    {"iPad2,1", 10},  {"iPad2,2", 10},   {"iPad2,3", 10},  {"iPhone4,1", 11}, {"iPad3,1", 12},
    {"iPad3,4", 12},  {"iPad3,", 12},    {"iPhone5,1", 0}, {"iPhone3,3", 0},  {"iPad2,4", 0},
    {"iphone1,1", 0}, {"iPhone1,1 ", 0}, {"iPad3", 0},     {"x86_64", 0},     {"aarch64", 0},
    {"", 0},
};

TEST(SystemInfo, DeviceGenerationComesFromTheMachineNameExactly)
{
    for (const GenerationCase& c : kGenerationCases)
        EXPECT_EQ(iphone::DeviceGenerationFromMachineName(c.machine), c.generation) << c.machine;
}

TEST(SystemInfo, DeviceGenerationOfThisMachineIsThatOfItsHardwareName)
{
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(iphone::GetDeviceGeneration(),
              iphone::DeviceGenerationFromMachineName(names.machine));
}

struct LanguageCase
{
    const char* tag;
    int language;
};

const LanguageCase kLanguageCases[] = {
    {"af", 0},  {"ar", 1},     {"eu", 2},      {"be", 3},  {"bg", 4},     {"ca", 5},  {"zh", 6},
    {"hr", 31}, {"cs", 7},     {"da", 8},      {"nl", 9},  {"en", 10},    {"et", 11}, {"fo", 12},
    {"fi", 13}, {"fr", 14},    {"de", 15},     {"el", 16}, {"he", 17},    {"iw", 17}, {"hu", 18},
    {"is", 19}, {"id", 20},    {"in", 20},     {"it", 21}, {"ja", 22},    {"ko", 23}, {"lv", 24},
    {"lt", 25}, {"no", 26},    {"pl", 27},     {"pt", 28}, {"ro", 29},    {"ru", 30}, {"sr", 31},
    {"sk", 32}, {"sl", 33},    {"es", 34},     {"sv", 35}, {"th", 36},    {"tr", 37}, {"uk", 38},
    {"vi", 39}, {"pt-PT", 28}, {"zh-Hant", 6}, {"PT", 28}, {"En-GB", 10}, {"xx", 40}, {"nb-NO", 40},
    {"e", 40},  {"", 40},      {"C", 40},
};

TEST(SystemInfo, LanguageComesFromTheFirstTwoLettersInAnyCase)
{
    for (const LanguageCase& c : kLanguageCases)
        EXPECT_EQ(iphone::SystemLanguageFromTag(c.tag), c.language) << c.tag;
}

struct DPICase
{
    const char* machine;
    float scale;
    float dpi;
};

const DPICase kDPICases[] = {
    {"iPhone3,1", 2.0f, 320.0f}, {"iPhone2,1", 1.0f, 160.0f}, {"iPad1,1", 1.0f, 130.0f},
    {"iPad3,1", 2.0f, 260.0f},   {"x86_64", 1.0f, 160.0f},    {"iPa", 1.0f, 160.0f},
};

TEST(SystemInfo, ScreenDensityIsTabletOrPhoneBaseTimesTheScale)
{
    for (const DPICase& c : kDPICases)
        EXPECT_EQ(iphone::ScreenDPIForMachine(c.machine, c.scale), c.dpi) << c.machine;
}

TEST(SystemInfo, ReachabilityFollowsTheFlags)
{
    using namespace platform;
    struct Case
    {
        const char* name;
        uint32_t flags;
        int reachability;
    };
    const Case cases[] = {
        {"no network", 0, kNotReachable},
        {"local network", kReachabilityReachable, kReachableOverOtherNetwork},
        {"carrier network", kReachabilityReachable | kReachabilityIsWWAN,
         kReachableOverCarrierNetwork},
        {"carrier that must dial",
         kReachabilityReachable | kReachabilityConnectionRequired | kReachabilityIsWWAN,
         kReachableOverCarrierNetwork},
        {"connection required off the carrier",
         kReachabilityReachable | kReachabilityConnectionRequired, kNotReachable},
        {"carrier bit without reachability", kReachabilityIsWWAN, kNotReachable},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InternetReachabilityFromFlags(c.flags), c.reachability) << c.name;
    const int now = GetInternetReachability();
    EXPECT_TRUE(now >= kNotReachable && now <= kReachableOverOtherNetwork);
}

TEST(SystemInfo, DeviceIdentityIsTheSystemsAndStaysTheSame)
{
    const platform::SystemIdentity identity = platform::ReadSystemIdentity();
    EXPECT_EQ(systeminfo::GetDeviceName(), identity.hostName);
    EXPECT_EQ(systeminfo::GetDeviceSystemName(), identity.systemName);
    EXPECT_EQ(systeminfo::GetDeviceSystemVersion(), identity.systemRelease);
    EXPECT_EQ(systeminfo::GetOperatingSystem(), identity.systemName + " " + identity.systemRelease);
    EXPECT_EQ(systeminfo::GetDeviceModel(), platform::ReadMachineModel());
    EXPECT_EQ(systeminfo::GetProcessorType(), "ARMv6");
}

TEST(SystemInfo, UniqueIdentifierIsAHashOfTheMachineIdNotTheIdItself)
{
    const std::string machineId = platform::ReadMachineId();
    if (machineId.empty())
        GTEST_SKIP() << "this machine has no machine id";
    const std::string identifier = systeminfo::GetDeviceUniqueIdentifier();
    ASSERT_EQ(identifier.size(), 40u);
    for (char c : identifier)
        EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << identifier;
    EXPECT_EQ(identifier.find(machineId), std::string::npos);
    const std::string salted = "VektuDeviceUniqueIdentifier:" + machineId;
    uint8_t digest[platform::kSHA1DigestSize];
    platform::ComputeSHA1(salted.data(), salted.size(), digest);
    EXPECT_EQ(identifier, platform::SHA1ToHex(digest)) << "the stored form must not change";
}

TEST(SystemInfo, PhysicalMemoryIsMemTotalInMegabytes)
{
    std::string meminfo;
    ASSERT_TRUE(ReadStringFromFile(&meminfo, "/proc/meminfo"));
    const size_t label = meminfo.find("MemTotal:");
    ASSERT_NE(label, std::string::npos);
    const unsigned long long kilobytes = std::stoull(meminfo.substr(label + 9));
    EXPECT_EQ(systeminfo::GetPhysicalMemoryMB(), static_cast<int>(kilobytes / 1024));
}

// The loading thread asks for the facts while the main thread does: every caller gets the same
// complete answers, however the first calls meet.
TEST(SystemInfo, CachesAreFilledOnceForThreadsThatRace)
{
    struct Facts
    {
        std::string identifier, name, model, version;
        int memory, language, generation;
        bool operator==(const Facts&) const = default;
    };
    const int kThreads = 8;
    std::vector<Facts> facts(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back(
            [&facts, i]
            {
                facts[i] = Facts{systeminfo::GetDeviceUniqueIdentifier(),
                                 systeminfo::GetDeviceName(),
                                 systeminfo::GetDeviceModel(),
                                 systeminfo::GetDeviceSystemVersion(),
                                 systeminfo::GetPhysicalMemoryMB(),
                                 systeminfo::GetSystemLanguage(),
                                 iphone::GetDeviceGeneration()};
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 1; i < kThreads; ++i)
        EXPECT_TRUE(facts[i] == facts[0]) << "thread " << i;
    EXPECT_GT(facts[0].memory, 0);
}

TEST(SystemInfo, NoBackupFlagIsTheOneByteAttribute)
{
    TemporaryFolder folder;
    const std::string path = folder / "cached.bundle";
    WriteTextFile(path, "data");
    iphone::SetNoBackupFlag(path.c_str());
    const std::string name = std::string("user.") + iphone::kNoBackupAttributeName;
    char value[4] = {};
    const ssize_t size = getxattr(path.c_str(), name.c_str(), value, sizeof(value));
    if (size < 0 && errno == ENOTSUP)
        GTEST_SKIP() << "this file system keeps no extended attributes";
    ASSERT_EQ(size, 1);
    EXPECT_EQ(value[0], 1);
    iphone::ResetNoBackupFlag(path.c_str());
    EXPECT_LT(getxattr(path.c_str(), name.c_str(), value, sizeof(value)), 0);
    // Refusals and null paths are silent.
    iphone::SetNoBackupFlag((folder / "missing").c_str());
    iphone::SetNoBackupFlag(nullptr);
    iphone::ResetNoBackupFlag(nullptr);
}

TEST(SystemInfo, SpecialDirectoriesAreTheUserFolders)
{
    TemporaryFolder folder;
    ScopedEnvironment data("XDG_DATA_HOME", folder / "share");
    ScopedEnvironment cache("XDG_CACHE_HOME", folder / "cache");
    EXPECT_EQ(iphone::GetLibraryDirectory(), folder / "share/vektu");
    EXPECT_EQ(iphone::GetUserDirectory(), folder / "share/vektu");
    EXPECT_EQ(iphone::GetCacheDirectory(), folder / "cache/vektu");
    EXPECT_EQ(iphone::GetSpecialDirectory(1), "");
}

TEST(SystemInfo, IdleTimerIsEnabledUntilTurnedOff)
{
    EXPECT_TRUE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(false);
    EXPECT_FALSE(IsIdleTimerEnabled());
    SetIdleTimerEnabled(true);
    EXPECT_TRUE(IsIdleTimerEnabled());
}

TEST(SystemInfo, OpenURLIgnoresOtherSchemesWithAWarning)
{
    LogCapture log;
    OpenURL("file:///etc/passwd");
    EXPECT_TRUE(log.Contains("only http, https and mailto URLs are opened"));
}
} // namespace
