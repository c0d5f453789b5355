/*
 * Checks the two file streams that decode a web bundle straight into the disk cache, one for
 * compressed and one for plain bundles; each test runs for both. A writer builds a container, its
 * payload is fed in steps, and the stream writes the entries into a locked folder below Temp.
 * Finish then writes the info file, removes an older folder of the same bundle, moves the new one
 * into Shared and enters it in the current cache's index. Destroying a stream removes a temporary
 * folder that was not moved. The last two tests go through VektuWebStream, which makes the
 * matching stream itself.
 */
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/CompressedFileStreamDiskCache.h"
#include "PlatformDependent/CommonWebPlugin/UncompressedFileStreamDiskCache.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/File/File.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Tests/PlatformDependent/CommonWebPlugin/CacheTestSupport.h"
#include "Tests/PlatformDependent/CommonWebPlugin/StreamTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
const char* const kDiskCacheFileStreamURL = "http://maps.example/bundles/arena.vbundle?session=7";
const int kDiskCacheFileStreamVersion = 3;
const char* const kDirectoryError = "Invalid Vektu Web File (Can't read Directory).";

// Files that cross the feeding steps and the 0x40000-byte pieces, one of them empty.
const LevelFiles kFiles = {{70000, 0, 300000}, {20}};
// The same sizes in one row for adding up; they have to be changed together with kFiles.
const size_t kFileSizes[] = {70000, 0, 300000, 20};

// The disk-cache streams, compressed (true) and plain (false), driven as the decompression thread
// drives them.
class DiskCacheFileStreams : public CacheFolderTest, public testing::WithParamInterface<bool>
{
protected:
    // The walk of the empty cache is over before a test starts, so entries seen later come from
    // the streams and from the test itself.
    void SetUp() override { WaitUntilReady(GetCachingManager().GetCurrentCache()); }

    bool Compressed() const { return GetParam(); }
    StreamContainerWriter Writer(const LevelFiles& levels = kFiles) const
    {
        return ContainerWriter(Compressed(), levels);
    }
    std::unique_ptr<FileStream> NewStream(const StreamContainerWriter::Container& container,
                                          const std::string& url = kDiskCacheFileStreamURL,
                                          int version = kDiskCacheFileStreamVersion)
    {
        if (Compressed())
            return std::make_unique<CompressedFileStreamDiskCache>(url, version);
        auto plain = std::make_unique<UncompressedFileStreamDiskCache>(url, version);
        // The plain stream has to be told its length before it is fed: everything in the container
        // after the header. The compressed one is made without it.
        plain->SetTotalSize(static_cast<int64_t>(container.bytes.size()) - container.headerSize);
        return plain;
    }
    // Feeds the payload, or its first bytes, in steps; after each step check is called.
    static void Feed(FileStream& stream, const StreamContainerWriter::Container& container,
                     const std::function<void()>& check = nullptr, size_t limit = SIZE_MAX)
    {
        std::vector<uint8_t> payload = PayloadOf(container);
        payload.resize(std::min(limit, payload.size()));
        // Stops at the first error, so GetError keeps what that step reported.
        for (size_t position = 0; position < payload.size() && !stream.HasError();
             position += 0x8000)
        {
            const size_t count = std::min<size_t>(0x8000, payload.size() - position);
            stream.Feed(payload.data() + position, static_cast<int>(count));
            if (check)
                check();
        }
    }
    std::set<std::string> TemporaryFolders() const
    {
        std::set<std::string> folders;
        GetFolderContentsAtPath(InRoot("Temp"), folders);
        return folders;
    }
    std::string Destination() const
    {
        return SharedBundleFolder(kDiskCacheFileStreamURL, kDiskCacheFileStreamVersion);
    }
    void ExpectCachedFiles(const std::string& folder, const LevelFiles& levels = kFiles) const
    {
        std::vector<std::string> names;
        ASSERT_TRUE(CachingManager::ReadInfoFile(folder, nullptr, &names));
        // Counts on across the levels: the single file of the second level is file3, not file0.
        size_t index = 0;
        for (const std::vector<size_t>& level : levels)
        {
            for (size_t size : level)
            {
                const std::string name = "file" + std::to_string(index);
                ASSERT_LT(index, names.size());
                EXPECT_EQ(name, names[index]);
                const std::vector<uint8_t> expected = ExpectedFileBytes(index, size);
                EXPECT_EQ(std::string(expected.begin(), expected.end()),
                          ReadText(folder + "/" + name));
                // An empty entry has no bytes to compare, so its existence is checked by itself.
                EXPECT_TRUE(IsFileCreated(folder + "/" + name));
                ++index;
            }
        }
        // The info file must not list names beyond the expected ones.
        EXPECT_EQ(index, names.size());
    }
};

TEST_P(DiskCacheFileStreams, WritesItsFilesInALockedTemporaryFolderThenMovesItIntoTheCache)
{
    const StreamContainerWriter::Container container = Writer().Write();
    std::unique_ptr<FileStream> stream = NewStream(container);
    // The folder is made and locked by the constructor, before any byte arrives, so a starting
    // manager does not take it for abandoned.
    ASSERT_EQ(1u, TemporaryFolders().size());
    const std::string temporary = *TemporaryFolders().begin();
    EXPECT_TRUE(IsFileCreated(temporary + "/__lock"));
    EXPECT_TRUE(IsFileOrDirectoryInUse(temporary));

    size_t mostFiles = 0;
    Feed(*stream, container,
         [&]
         {
             std::set<std::string> written;
             GetFolderContentsAtPath(temporary, written);
             // Files appear one after another while the bytes come in, and none is taken away
             // again. The info file has to stay out until Finish, because it is what makes a
             // folder read as a complete bundle.
             EXPECT_GE(written.size(), mostFiles);
             mostFiles = written.size();
             EXPECT_FALSE(IsFileCreated(temporary + "/__info"));
         });
    ASSERT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_EQ(stream->GetTotalSize(), stream->GetProcessedBytes());
    // The four entries, the empty one among them, and the lock file.
    EXPECT_EQ(5u, mostFiles);

    LogCapture log;
    stream->Finish();
    ASSERT_FALSE(stream->HasError()) << stream->GetError();
    EXPECT_TRUE(TemporaryFolders().empty());
    ExpectCachedFiles(Destination());
    // The lock belongs to the writing phase and must not reach the cache.
    EXPECT_FALSE(IsFileCreated(Destination() + "/__lock"));
    EXPECT_TRUE(log.Contains(std::string(kDiskCacheFileStreamURL) + " cached to " + Destination()));

    size_t fileBytes = 0;
    for (size_t size : kFileSizes)
        fileBytes += size;
    const size_t infoBytes = ReadText(Destination() + "/__info").size();
    const std::vector<Cache::CachedFile> index =
        GetCachingManager().GetCurrentCache().GetCachedFiles();
    ASSERT_EQ(1u, index.size());
    EXPECT_EQ(Destination(), index[0].path);
    // 70000 + 0 + 300000 + 20 = 370020 bytes of entries plus the info file; the lock file is not
    // counted.
    EXPECT_EQ(fileBytes + infoBytes, index[0].size);
    EXPECT_TRUE(GetCachingManager().IsCached(kDiskCacheFileStreamURL, kDiskCacheFileStreamVersion));
}

TEST_P(DiskCacheFileStreams, CachingTheSameURLAndVersionAgainReplacesTheFolder)
{
    const LevelFiles second = {{10, 20}};
    for (const LevelFiles& levels : {kFiles, second})
    {
        const StreamContainerWriter::Container container = Writer(levels).Write();
        std::unique_ptr<FileStream> stream = NewStream(container);
        Feed(*stream, container);
        stream->Finish();
        ASSERT_FALSE(stream->HasError()) << stream->GetError();
    }
    ExpectCachedFiles(Destination(), second);
    // The second bundle has just file0 and file1. A file2 would mean that the new files were
    // merged into the old folder instead of replacing it.
    EXPECT_FALSE(IsFileCreated(Destination() + "/file2"));
    EXPECT_EQ(1u, GetCachingManager().GetCurrentCache().GetCachedFiles().size());
}

TEST_P(DiskCacheFileStreams, ACancelledOrFailedStreamLeavesNoTemporaryFolder)
{
    struct Row
    {
        const char* name;
        std::function<void(StreamContainerWriter::Damage&)> damage;
        // Bytes fed before the stream is destroyed; all when 0.
        size_t fed;
        std::string error;
    };
    // The first row feeds two steps and leaves no error. The second stores false sizes for the
    // second and third entries, so the directory is refused; its 0 means that everything is fed.
    const Row rows[] = {
        {"cancelled halfway", [](auto&) {}, 0x10000, ""},
        {"a refused entry name",
         [](auto& d) {
             d.storedSizes = {std::nullopt, 5, 0x7FFFFFFF};
         },
         0, kDirectoryError},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StreamContainerWriter writer = Writer();
        // The damage takes effect when the container is written, so it has to be set before Write.
        row.damage(writer.GetDamage());
        const StreamContainerWriter::Container container = writer.Write();
        {
            std::unique_ptr<FileStream> stream = NewStream(container);
            Feed(*stream, container, nullptr, row.fed != 0 ? row.fed : SIZE_MAX);
            EXPECT_EQ(row.error, stream->GetError());
            // The folder stays as long as the stream lives, even after an error; it goes when the
            // inner block destroys the stream.
            EXPECT_EQ(1u, TemporaryFolders().size());
        }
        EXPECT_TRUE(TemporaryFolders().empty());
        EXPECT_FALSE(IsDirectoryCreated(Destination()));
    }
}

TEST_P(DiskCacheFileStreams, RefusesEntriesThatCouldLeaveTheFolderOrBeWrittenTwice)
{
    struct Row
    {
        const char* name;
        std::function<void(StreamContainerWriter&)> make;
    };
    auto named = [](const std::string& name)
    {
        // The name is captured by value, because the returned function is called long after this
        // call has ended.
        return [name](StreamContainerWriter& writer)
        {
            // A valid entry comes first, so the test also shows that one bad entry refuses the
            // whole directory: not even "first" is written.
            writer.AddFile("first", {1, 2, 3});
            writer.AddFile(name, {4, 5, 6});
            writer.EndLevel();
        };
    };
    const Row rows[] = {
        {"parent folder", named("../escaped")},
        {"parent alone", named("..")},
        {"dots inside", named("a..b")},
        {"slash", named("sub/file")},
        {"backslash", named("sub\\file")},
        {"empty", named("")},
        {"the info file", named("__info")},
        {"the lock file", named("__lock")},
        {"twice the same name", named("first")},
        {"out of order",
         [](StreamContainerWriter& writer)
         {
             writer.AddFile("first", {1, 2, 3});
             writer.AddFile("second", {4, 5, 6});
             writer.EndLevel();
             writer.GetDamage().reverseDirectory = true;
         }},
        {"overlapping",
         [](StreamContainerWriter& writer)
         {
             writer.AddFile("first", std::vector<uint8_t>(40, 1));
             writer.AddFile("second", std::vector<uint8_t>(40, 2));
             writer.EndLevel();
             // Written once undamaged to learn where the first file lies. It is 40 bytes long, so
             // an offset 20 bytes after its start puts the second file over its latter half.
             const uint32_t firstOffset = writer.Write().fileOffsets[0];
             writer.GetDamage().storedOffsets = {std::nullopt, firstOffset + 20};
         }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        StreamContainerWriter writer(Compressed());
        row.make(writer);
        const StreamContainerWriter::Container container = writer.Write();
        {
            std::unique_ptr<FileStream> stream = NewStream(container);
            Feed(*stream, container);
            EXPECT_EQ(kDirectoryError, stream->GetError());
            std::set<std::string> written;
            GetFolderContentsAtPath(*TemporaryFolders().begin(), written);
            EXPECT_EQ(1u, written.size()) << "only the lock";
        }
        // Nothing was written anywhere else either.
        std::set<std::string> everything;
        // A name such as "../escaped" would land beside the temporary folder, so the listing of
        // the root may hold nothing but the two known folders.
        GetFolderContentsAtPath(Root(), everything);
        for (const std::string& entry : everything)
            EXPECT_TRUE(entry == InRoot("Temp") || entry == InRoot("Shared")) << entry;
        std::set<std::string> cached;
        GetFolderContentsAtPath(InRoot("Shared"), cached);
        EXPECT_TRUE(cached.empty());
    }
}

TEST_P(DiskCacheFileStreams, MakesRoomByEvictingOldBundlesOrRefusesWithoutRoom)
{
    const StreamContainerWriter::Container container = Writer().Write();
    // The room the stream asks for is the decoded size, not the size of the container.
    const int64_t needed = static_cast<int64_t>(container.decodedPayload.size());
    Cache& cache = GetCachingManager().GetCurrentCache();
    const std::string old = WriteBundleFolder("Shared", "old", {"a"}, Now() - 100);
    cache.AddToCache(old, 1000);
    // The old bundle counts 1000 bytes, so the new one exceeds the limit by 500 and fits once the
    // old one is evicted.
    cache.SetMaximumDiskSpaceAvailable(needed + 500);
    {
        std::unique_ptr<FileStream> stream = NewStream(container);
        Feed(*stream, container);
        stream->Finish();
        EXPECT_FALSE(stream->HasError()) << stream->GetError();
        EXPECT_FALSE(IsDirectoryCreated(old));
    }

    // The bundle just cached is in use now, so nothing can be freed for another one.
    File inUse;
    ASSERT_TRUE(inUse.Open(Destination() + "/file0", File::kReadPermission));
    ASSERT_TRUE(inUse.Lock(File::kShared, false));
    // Another URL, so that the cached bundle is competition for space and not an older copy to be
    // replaced.
    std::unique_ptr<FileStream> stream = NewStream(container, "http://maps.example/other", 1);
    Feed(*stream, container);
    // The space is checked before the first entry is written: the error shows without Finish, and
    // the temporary folder holds nothing but the lock.
    EXPECT_EQ("Not enough space in cache to write file.", stream->GetError());
    std::set<std::string> written;
    GetFolderContentsAtPath(*TemporaryFolders().begin(), written);
    EXPECT_EQ(1u, written.size()) << "only the lock";
    inUse.Close();
}

TEST_P(DiskCacheFileStreams, ABundleInUseIsNotReplaced)
{
    const StreamContainerWriter::Container container = Writer().Write();
    // Has the folder name the stream will move to, so the two meet in Finish.
    const std::string old = WriteBundleFolder(
        "Shared", Cache::URLToPath(kDiskCacheFileStreamURL, kDiskCacheFileStreamVersion), {"a"},
        Now());
    File inUse;
    ASSERT_TRUE(inUse.Open(old + "/a", File::kReadPermission));
    ASSERT_TRUE(inUse.Lock(File::kShared, false));
    {
        std::unique_ptr<FileStream> stream = NewStream(container);
        Feed(*stream, container);
        stream->Finish();
        EXPECT_EQ("Couldn't remove existing cached file.", stream->GetError());
    }
    // The old bundle is left as it was, and the new files go away with the stream.
    EXPECT_EQ("a", ReadText(old + "/a"));
    EXPECT_TRUE(TemporaryFolders().empty());
    inUse.Close();
}

TEST_P(DiskCacheFileStreams, ReportsEveryCacheWriteError)
{
    // A folder of another file system, where no rename from the cache root can go.
    struct stat root;
    struct stat memory;
    // Renaming between two file systems fails, which the last row below relies on. Where both
    // paths are on one device, that row is skipped.
    const bool otherFileSystem = stat(m_Data.Path().c_str(), &root) == 0 &&
                                 stat("/dev/shm", &memory) == 0 && root.st_dev != memory.st_dev;
    TemporaryFolder elsewhere;
    // Borrows the unique name of a temporary folder, so that parallel runs do not share one below
    // /dev/shm.
    const std::string away = "/dev/shm/" + GetLastPathNameComponent(elsewhere.Path());

    struct Row
    {
        const char* name;
        // Run with the temporary folder before the bytes are fed.
        std::function<void(const std::string& temporary)> damage;
        std::string error;
    };
    // A directory in place of a file makes opening it for writing fail, which gives the first two
    // errors. For the third, Shared becomes a link into the other file system, so everything works
    // up to the rename.
    const Row rows[] = {
        {"an entry's file cannot be made",
         [](const std::string& temporary) { CreateDirectory(temporary + "/file0"); },
         "Couldn't write to cache file!"},
        {"the info file cannot be written",
         [](const std::string& temporary) { CreateDirectory(temporary + "/__info"); },
         "Couldn't write cache header file."},
        {"the folder cannot be renamed into the cache",
         [&](const std::string&)
         {
             CreateDirectory(away);
             DeleteFileOrDirectory(InRoot("Shared"));
             ASSERT_EQ(0, symlink(away.c_str(), InRoot("Shared").c_str()));
         },
         "Couldn't move cache data into place."},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        if (std::string(row.error) == "Couldn't move cache data into place." && !otherFileSystem)
            continue;
        const StreamContainerWriter::Container container = Writer().Write();
        {
            std::unique_ptr<FileStream> stream = NewStream(container);
            // Runs between construction and the first byte: the temporary folder has to exist
            // already, and its files must not.
            row.damage(*TemporaryFolders().begin());
            Feed(*stream, container);
            // The first row fails while the bytes are fed, the others only in Finish.
            if (!stream->HasError())
                stream->Finish();
            EXPECT_EQ(row.error, stream->GetError());
        }
        EXPECT_TRUE(TemporaryFolders().empty());
    }
    // The link goes first, then the folder it led to, which lies outside m_Data and so is removed
    // by hand.
    DeleteFileOrDirectory(InRoot("Shared"));
    DeleteFileOrDirectory(away);
}

TEST_P(DiskCacheFileStreams, WithoutACacheRootNothingIsWritten)
{
    // SetUp has already started the manager with a root, so the error below shows that the stream
    // looks the root up again when it is made.
    ScopedEnvironment noDataHome("XDG_DATA_HOME", nullptr);
    ScopedEnvironment noHome("HOME", nullptr);
    const StreamContainerWriter::Container container = Writer().Write();
    std::unique_ptr<FileStream> stream = NewStream(container);
    Feed(*stream, container);
    EXPECT_EQ("Couldn't write to cache file!", stream->GetError());
    // The failure comes before any byte counts as processed.
    EXPECT_EQ(0, stream->GetProcessedBytes());
}

TEST_P(DiskCacheFileStreams, AWebStreamWithACacheURLDecodesIntoTheCache)
{
    const StreamContainerWriter::Container container = Writer().Write();
    VektuWebStream* stream =
        VEKTU_NEW(VektuWebStream, kMemFile)(kDiskCacheFileStreamURL, kDiskCacheFileStreamVersion);
    // Holds a reference for the test; the Release below gives it back, and the pointer is not used
    // after that.
    stream->Retain();
    // 7777 divides neither the 0x8000 steps nor the 0x40000 pieces, so the downloaded chunks fall
    // across their borders.
    FeedInChunks(*stream, container.bytes, 7777, true);
    // Decoding runs on its own thread, so the results can be checked only after it is done.
    stream->WaitForThreadDecompression();
    EXPECT_FALSE(stream->HasError()) << stream->GetError();
    // The stream picks the type from the container's own header; the test passes just a URL and a
    // version.
    EXPECT_EQ(Compressed() ? FileStream::kCompressedDiskCache : FileStream::kUncompressedDiskCache,
              stream->GetFileStream()->GetType());
    // Both levels of kFiles.
    EXPECT_EQ(2, stream->GetLevelsLoaded());
    EXPECT_TRUE(stream->IsLoadable());
    EXPECT_FALSE(stream->IsInUpdateList());
    stream->Release();
    // Checked after the release, because the cached files have to outlive the stream.
    ExpectCachedFiles(Destination());
    EXPECT_TRUE(TemporaryFolders().empty());
}

TEST_P(DiskCacheFileStreams, ReleasingAWebStreamHalfwayLeavesNoTemporaryFolder)
{
    const StreamContainerWriter::Container container = Writer().Write();
    VektuWebStream* stream =
        VEKTU_NEW(VektuWebStream, kMemFile)(kDiskCacheFileStreamURL, kDiskCacheFileStreamVersion);
    stream->Retain();
    // The plain container holds over 370020 bytes, so half of it is well above 0x20000 = 131072.
    // The lower bound matters for the compressed one, which can be much smaller.
    const size_t half = std::max<size_t>(container.bytes.size() / 2, 0x20000);
    stream->FeedDownloadData(container.bytes.data(), static_cast<int>(half), false);
    // Waits until the thread has passed bytes on, so that the release really interrupts a stream
    // at work and its temporary folder exists.
    ASSERT_TRUE(WaitUntil([&] { return stream->GetBytesFed() > 0; }));
    EXPECT_EQ(1u, TemporaryFolders().size());
    stream->Release();
    // Checked right after the release, so Release itself has to stop the thread and remove the
    // folder before it returns.
    EXPECT_TRUE(TemporaryFolders().empty());
    EXPECT_FALSE(IsDirectoryCreated(Destination()));
}

// The two instantiations give the tests their prefix in the output; the value is what Compressed
// returns.
INSTANTIATE_TEST_SUITE_P(CompressedFileStreamDiskCache, DiskCacheFileStreams,
                         testing::Values(true));
INSTANTIATE_TEST_SUITE_P(UncompressedFileStreamDiskCache, DiskCacheFileStreams,
                         testing::Values(false));
} // namespace
