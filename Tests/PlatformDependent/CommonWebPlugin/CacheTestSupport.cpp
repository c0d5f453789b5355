/*
 * Builds cache folders on disk for the cache tests and waits for the cache to index them. Folder
 * names for URLs come from the cache's own mapping, so the files lie where the cache looks for
 * them.
 */
#include "Tests/PlatformDependent/CommonWebPlugin/CacheTestSupport.h"

#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CacheInfoFile.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Threads/Thread.h"

void CacheFolderTest::TearDown()
{
    // Runs before the fixture's members are destroyed, so the managers go while the temporary
    // folder and XDG_DATA_HOME are still in place.
    ReleaseCachingManager();
}

std::string CacheFolderTest::WriteBundleFolder(const std::string& cacheName,
                                               const std::string& bundleName,
                                               const std::vector<std::string>& files,
                                               time_t lastUsed)
{
    const std::string folder = InRoot(cacheName + "/" + bundleName);
    EXPECT_TRUE(CreateDirectoryRecursive(folder));
    for (const std::string& file : files)
        WriteTextFile(folder + "/" + file, file);
    // Written plainly: the atomic replacement waits for the disk, too slow for many folders.
    WriteTextFile(folder + "/__info", cacheinfo::FormatBundleInfo(files, lastUsed));
    return folder;
}

std::string CacheFolderTest::SharedBundleFolder(const std::string& url, int version) const
{
    return InRoot(std::string("Shared/") + Cache::URLToPath(url, version));
}

void WaitUntilReady(const Cache& cache)
{
    // There is no time limit: a cache that never becomes ready hangs the test.
    while (!cache.IsReady())
        Thread::Sleep(0.001);
}

std::string ReadText(const std::string& path)
{
    std::string text;
    ReadStringFromFile(&text, path);
    return text;
}

time_t Now()
{
    return time(nullptr);
}
