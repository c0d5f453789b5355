/*
 * Checks how the list of shared cache folders follows what lies on disk. A test writes folders
 * under the cache root first and then asks the global manager, because the list is read on request
 * and kept until RebuildAllCaches or a CleanCache drops it.
 */
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/GlobalCachingManager.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Tests/PlatformDependent/CommonWebPlugin/CacheTestSupport.h"

#include <unistd.h>

namespace
{
typedef CacheFolderTest GlobalCachingManagerTest;

std::vector<std::string> NamesOf(const GlobalCachingManager::Caches& caches)
{
    std::vector<std::string> names;
    for (const Cache* cache : caches)
        names.push_back(cache->GetName());
    return names;
}

TEST_F(GlobalCachingManagerTest, EveryCacheFolderButTempIsListedAndExpiredOnesAreDeleted)
{
    const std::string shared = WriteBundleFolder("Shared", "bundle", {"CAB-a"}, Now());
    WriteBundleFolder("Other", "bundle", {"CAB-b"}, Now());
    // The first line of __info is the expiry time, here an hour ahead, and the list has to report
    // the same value. The folders stamped 1000 expired shortly after the epoch.
    const time_t otherExpires = Now() + 3600;
    WriteTextFile(InRoot("Other/__info"), std::to_string(otherExpires) + "\n1\n0\n");
    WriteBundleFolder("Expired", "bundle", {"CAB-c"}, Now());
    WriteTextFile(InRoot("Expired/__info"), "1000\n1\n0\n");
    const std::string held = WriteBundleFolder("ExpiredInUse", "bundle", {"CAB-d"}, Now());
    WriteTextFile(InRoot("ExpiredInUse/__info"), "1000\n1\n0\n");
    ASSERT_TRUE(CreateDirectoryRecursive(InRoot("Temp/writer")));
    WriteTextFile(InRoot("stray"), "x");
    ASSERT_TRUE(CreateDirectoryRecursive(m_Data / "outside"));
    WriteTextFile(m_Data / "outside/__info", "1000\n1\n0\n");
    // A link to an expired folder outside the root. Following it would list or delete data that is
    // not the cache's own, so the target's __info has to survive.
    ASSERT_EQ(symlink((m_Data / "outside").c_str(), InRoot("Linked").c_str()), 0);
    File reader;
    ASSERT_TRUE(reader.Open(held + "/CAB-d", File::kReadPermission));
    // The shared lock marks the expired folder as in use. It must be held until the checks are
    // done, as it is what keeps the folder on disk.
    ASSERT_TRUE(reader.Lock(File::kShared, false));

    const GlobalCachingManager::Caches& caches = GetGlobalCachingManager().GetCacheIndices();
    // Sorted by name, although Shared was written first, so index 0 below is Other. ExpiredInUse
    // stays on disk but is not listed.
    EXPECT_EQ(NamesOf(caches), (std::vector<std::string>{"Other", "Shared"}));
    EXPECT_EQ(caches[0]->GetExpirationTime(), otherExpires);
    // The used size is compared only after each cache is ready, since indexing runs on other
    // threads.
    for (const Cache* cache : caches)
        WaitUntilReady(*cache);
    EXPECT_EQ(caches[1]->GetUsed(), static_cast<int64_t>(GetFileOrDirectorySize(shared)));
    EXPECT_FALSE(IsDirectoryCreated(InRoot("Expired")));
    EXPECT_TRUE(IsDirectoryCreated(held));
    EXPECT_TRUE(IsDirectoryCreated(InRoot("Temp/writer")));
    EXPECT_TRUE(IsFileCreated(InRoot("stray")));
    EXPECT_TRUE(IsFileCreated(m_Data / "outside/__info"));
    reader.Close();
}

TEST_F(GlobalCachingManagerTest, TheListIsReadOnceUntilItIsDropped)
{
    WriteBundleFolder("Shared", "bundle", {"CAB-a"}, Now());
    GlobalCachingManager& global = GetGlobalCachingManager();
    EXPECT_EQ(NamesOf(global.GetCacheIndices()), std::vector<std::string>{"Shared"});
    WriteBundleFolder("Other", "bundle", {"CAB-b"}, Now());
    EXPECT_EQ(NamesOf(global.GetCacheIndices()), std::vector<std::string>{"Shared"});
    global.RebuildAllCaches();
    EXPECT_EQ(NamesOf(global.GetCacheIndices()), (std::vector<std::string>{"Other", "Shared"}));

    // Cleaning a cache drops the list, whose index threads could still walk the folder.
    EXPECT_TRUE(CachingManager::CleanCache("Other"));
    EXPECT_EQ(NamesOf(global.GetCacheIndices()), std::vector<std::string>{"Shared"});
}

TEST_F(GlobalCachingManagerTest, NoCacheRootListsNothing)
{
    EXPECT_TRUE(GetGlobalCachingManager().GetCacheIndices().empty());
    ScopedEnvironment noDataHome("XDG_DATA_HOME", nullptr);
    ScopedEnvironment noHome("HOME", nullptr);
    // Drops the list from the first call, so the next one has to look for a root with both
    // variables gone.
    GetGlobalCachingManager().RebuildAllCaches();
    EXPECT_TRUE(GetGlobalCachingManager().GetCacheIndices().empty());
}
} // namespace
