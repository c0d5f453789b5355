/*
 * Tests how a versioned bundle download chooses between the disk cache and a plain web request,
 * and how a bundle is extracted from an ordinary download. A loopback server gives out the bundle
 * and counts requests, which is how a cache hit is told from another download. Asking a WWWCached
 * whether it is done also moves it to its next stage, so the conditions the tests pump on are part
 * of the control flow. The caching manager is global: the fixture gives it a temporary folder,
 * waits for its index where caching has to work, and releases it after each test.
 */
#include "PlatformDependent/CommonWebPlugin/AsyncCachedVektuWebStream.h"
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Export/WWWCached.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Misc/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/LoopbackHttp.h"
#include "Tests/Support/Core/ScopedEnvironment.h"

#include <string>

namespace
{
const char kWWWCachedBundleFile[] = "CustomAssetBundle-depot";
const char kPath[] = "/files/depot.bundle";
const int kVersion = 3;

// Pumps as the player's frames do: the URL loader, the web streams and the loading queue.
bool RunFramesUntil(const std::function<bool()>& condition)
{
    // The condition runs last in a frame, after the streams and the loading queue have moved, so
    // it sees what this frame did. Callers check the result, as the pump may end with the
    // condition still unmet.
    return PumpURLLoaderUntil(
        [&]
        {
            VektuWebStream::UpdateAllVektuWebStreams();
            GetPreloadManager().UpdatePreloading();
            return condition();
        });
}

// Holds the creator's reference on a download for the life of the scope.
class Handle
{
public:
    explicit Handle(WWW* www)
        : www(www)
    {
        www->Retain();
    }
    ~Handle() { www->Release(); }
    // A copy would release twice for a single Retain.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    WWW* operator->() const { return www; }
    // The cast is unchecked, so a handle must be built from a ::WWWCached, as each one in these
    // tests is.
    WWWCached& Cached() const { return static_cast<WWWCached&>(*www); }

    WWW* www;
};

// The standard bundle served by a loopback server, with a Library folder of the test's own for
// the bundle cache.
class WWWCachedTest : public AssetBundleTest
{
protected:
    void SetUp() override
    {
        AssetBundleTest::SetUp();
        http.AddFixture("depot.bundle", Serve(AssetBundleBytes("depot", true)));
    }
    void TearDown() override
    {
        AssetBundleTest::TearDown();
        // The manager would otherwise carry this test's folder, enabled flag and size limit into
        // the next one. TearDown runs before the members are destroyed, so the temporary folder
        // still exists at this point.
        ReleaseCachingManager();
    }
    static std::string Serve(const std::vector<uint8_t>& bytes)
    {
        // Built from a range, not from a C string, so zero bytes within the bundle are kept.
        return std::string(bytes.begin(), bytes.end());
    }
    std::string URL(const std::string& path = kPath) const { return http.URL(path); }
    // Counts requests for kPath only; a bundle fetched under another path does not show here.
    int Requests() const { return http.server.GetRequestCount(kPath); }
    // Waits until the cache index has been read, since a miss before that downloads without
    // caching. The loop has no limit of its own, so it must not be called while index walks are
    // held. Some tests call it for the wait alone.
    CachingManager& Caching()
    {
        CachingManager& caching = GetCachingManager();
        while (!caching.GetIsReady())
            Thread::Sleep(0.001);
        return caching;
    }
    // Runs a cached download to its end and answers its bundle.
    AssetBundle* Fetch(Handle& www)
    {
        // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that
        // returns a value. After a failed wait the bundle is still asked for, so callers check it
        // for null.
        EXPECT_TRUE(RunFramesUntil([&] { return www->IsDone(); }));
        return www.Cached().GetAssetBundle();
    }

    // Declared before m_DataHome, whose initializer uses its path. Both exist before SetUp runs,
    // and so before a test first asks for the caching manager.
    TemporaryFolder m_Library;
    ScopedEnvironment m_DataHome{"XDG_DATA_HOME", m_Library.Path()};
    LoopbackHttp http;
};

// Names the suite. From here on a plain WWWCached in this namespace means the fixture, which is
// why the tests write ::WWWCached for the class under test.
typedef WWWCachedTest WWWCached;

TEST_F(WWWCached, WithCachingDisabledTheBundleComesFromAPlainDownload)
{
    Caching().SetEnabled(false);
    // The constructor makes the choice: with caching off there is a download at once and no cache
    // load, so caching has to be disabled before this line.
    Handle www(VEKTU_NEW(::WWWCached, kMemDefault)(URL().c_str(), kVersion));
    ASSERT_NE(www.Cached().GetDownload(), nullptr);
    EXPECT_FALSE(www.Cached().GetDownload()->IsCached());
    EXPECT_EQ(www.Cached().GetCacheLoad(), nullptr);
    EXPECT_EQ(www->GetType(), 2);
    EXPECT_STREQ(www->GetUrl(), URL().c_str());
    AssetBundle* bundle = Fetch(www);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_CachedFiles, nullptr);
    EXPECT_NE(bundle->m_VektuWebStream, nullptr);
    EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
    // Extracting again gives the same bundle, not a second one loaded from the same data.
    EXPECT_EQ(ExtractAssetBundle(*www.www), bundle);
    EXPECT_EQ(Requests(), 1);
    // Only the bundle is given out.
    LogCapture capture;
    EXPECT_EQ(www->GetData(), nullptr);
    EXPECT_EQ(www->GetSize(), 0);
    EXPECT_TRUE(
        capture.Contains("WWWCached data can only be accessed using the assetBundle property!"));
}

TEST_F(WWWCached, AMissDownloadsIntoTheCacheAndAHitMakesNoRequest)
{
    Caching();
    AssetBundle* bundle = nullptr;
    {
        // Captures from before the constructor, so that messages logged while the download is
        // being set up are seen as well.
        LogCapture capture;
        Handle www(VEKTU_NEW(::WWWCached, kMemDefault)(URL().c_str(), kVersion));
        // Even a miss begins as a cache load. The download follows when that load finds nothing,
        // and the bundle is then loaded from the files just written, hence the two messages below.
        EXPECT_NE(www.Cached().GetCacheLoad(), nullptr);
        bundle = Fetch(www);
        ASSERT_NE(bundle, nullptr) << capture.Console();
        EXPECT_TRUE(capture.Contains("starting www download: " + URL()));
        EXPECT_TRUE(capture.Contains("loading from cache: " + URL()));
        EXPECT_FLOAT_EQ(www->GetProgress(), 1.0f);
        EXPECT_EQ(www->GetETA(), 0.0);
    }
    // The handle has released its download by now, so these checks also show that the bundle
    // outlives it.
    ASSERT_NE(bundle->m_CachedFiles, nullptr);
    EXPECT_EQ(bundle->m_CachedFiles->version, kVersion);
    EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
    EXPECT_TRUE(Caching().IsCached(URL(), kVersion));
    EXPECT_EQ(Requests(), 1);
    UnloadAssetBundle(*bundle, true);

    Handle hit(VEKTU_NEW(::WWWCached, kMemDefault)(URL().c_str(), kVersion));
    EXPECT_EQ(hit.Cached().GetDownload(), nullptr);
    // Waits on the cache load itself and not on hit->IsDone(), so the progress is read before the
    // download has been asked whether it is done.
    ASSERT_TRUE(RunFramesUntil([&] { return hit.Cached().GetCacheLoad()->IsDone(); }));
    EXPECT_FLOAT_EQ(hit->GetProgress(), 1.0f);
    bundle = Fetch(hit);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
    // Still the one request of the miss: the hit was served from disk.
    EXPECT_EQ(Requests(), 1);
}

TEST_F(WWWCached, ACacheThatCannotBeWrittenDownloadsAgainWithoutCaching)
{
    // The limit is too small for the bundle, so writing it into the cache fails.
    Caching().SetMaximumDiskSpaceAvailable(16);
    Handle www(VEKTU_NEW(::WWWCached, kMemDefault)(URL().c_str(), kVersion));
    AssetBundle* bundle = Fetch(www);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_CachedFiles, nullptr);
    EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
    EXPECT_EQ(www->GetError(), nullptr);
    // One request for the attempt that was to be cached and one for the plain download after it.
    // The first failure leaves no error on the finished download.
    EXPECT_EQ(Requests(), 2);
    EXPECT_FALSE(Caching().IsCached(URL(), kVersion));
}

TEST_F(WWWCached, AMissBeforeTheIndexIsReadyDownloadsWithoutCaching)
{
    // The index walk waits until released, so the miss surely comes before the index is ready.
    Cache::HoldIndexWalksForTesting(true);
    // Asks the manager directly, because Caching() would wait for an index that the hold keeps
    // from getting ready.
    Cache& cache = GetCachingManager().GetCurrentCache();
    cache.ReadCacheIndex(cache.GetName(), true);
    Handle www(VEKTU_NEW(::WWWCached, kMemDefault)(URL().c_str(), kVersion));
    // Asking whether it is done moves it on from the missed cache load to the download.
    const bool missed =
        RunFramesUntil([&] { return !www->IsDone() && www.Cached().GetDownload() != nullptr; });
    // Sampled while the hold is still on. The assertions come after the hold is lifted, since a
    // failing ASSERT leaves the test at once and would keep index walks held for later tests.
    const bool readyAtTheMiss = GetCachingManager().GetIsReady();
    Cache::HoldIndexWalksForTesting(false);
    ASSERT_TRUE(missed);
    EXPECT_FALSE(readyAtTheMiss);
    EXPECT_FALSE(www.Cached().GetDownload()->IsCached());
    AssetBundle* bundle = Fetch(www);
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->m_CachedFiles, nullptr);
    EXPECT_TRUE(Caching().GetIsReady());
}

TEST_F(WWWCached, AFailedDownloadKeepsItsErrorAndIsDoneOnTheNextCall)
{
    Caching().SetEnabled(false);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/depot.bundle";
    Handle www(VEKTU_NEW(::WWWCached, kMemDefault)(url.c_str(), kVersion));
    WWW* download = www.Cached().GetDownload();
    // Polls the inner download and not www, because www->IsDone() changes state and its first call
    // is what the next line checks. That call takes over the error and answers false; the second
    // call answers true.
    ASSERT_TRUE(PumpURLLoaderUntil([&] { return download->IsDone(); }));
    EXPECT_FALSE(www->IsDone());
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_NE(std::string(www->GetError()), "");
    EXPECT_TRUE(www->IsDone());
    LogCapture capture;
    EXPECT_FALSE(www->HasDownloadedOrMayBlock());
    EXPECT_TRUE(capture.Contains("You are trying to load data from a www stream which had the "
                                 "following error when downloading.\n" +
                                 std::string(www->GetError())));
    EXPECT_EQ(ExtractAssetBundle(*www.www), nullptr);
}

TEST_F(WWWCached, CancelWhileTheCacheLoadRunsUnloadsItsBundle)
{
    // The index ready first, or the first download is not cached and the second misses.
    Caching();
    {
        // Fills the cache, then unloads the bundle, so that the next download is a hit with
        // nothing of it left in memory.
        Handle first(VEKTU_NEW(::WWWCached, kMemDefault)(URL().c_str(), kVersion));
        AssetBundle* bundle = Fetch(first);
        ASSERT_NE(bundle, nullptr);
        UnloadAssetBundle(*bundle, true);
    }
    Handle www(VEKTU_NEW(::WWWCached, kMemDefault)(URL().c_str(), kVersion));
    ASSERT_NE(www.Cached().GetCacheLoad(), nullptr);
    www->Cancel();
    EXPECT_TRUE(www->IsDone());
    ASSERT_NE(www->GetError(), nullptr) << "a cancelled download is no success";
    EXPECT_STREQ(www->GetError(), "cancelled");
    // The load has succeeded by the time Cancel returns, though no frame was pumped in between.
    // The bundle it made therefore exists and has to be unloaded, which the checks below confirm
    // for both the stream and the object.
    EXPECT_TRUE(www.Cached().GetCacheLoad()->DidSucceed());
    EXPECT_FALSE(m_Manager->IsStreamLoaded(kWWWCachedBundleFile));
    std::vector<Object*> bundles;
    Object::FindObjectsOfType(ClassID(AssetBundle), &bundles, false);
    EXPECT_TRUE(bundles.empty());
}

TEST_F(WWWCached, ACachedBundleForOtherScriptsFailsAndIsUnloaded)
{
    // Replaces the fixture that SetUp added under the same name.
    http.AddFixture("depot.bundle",
                    Serve(AssetBundleBytes("depot", true,
                                           [](AssetBundleWriter& writer)
                                           { writer.GetDamage().scriptHash = 0xbad; })));
    // Before its index is read the cache is bypassed, and a plain download's bundle has no error.
    Caching();
    Handle www(VEKTU_NEW(::WWWCached, kMemDefault)(URL().c_str(), kVersion));
    LogCapture capture;
    EXPECT_EQ(Fetch(www), nullptr);
    ASSERT_NE(www->GetError(), nullptr);
    EXPECT_EQ(std::string(www->GetError()),
              "The asset bundle '" + URL() +
                  "' couldn't be loaded because it references scripts that are not compatible "
                  "with the currently loaded ones. Rebuild the AssetBundle to fix this error.");
    EXPECT_FALSE(m_Manager->IsStreamLoaded(kWWWCachedBundleFile));
}

TEST_F(WWWCached, BlockingWaitsPumpTheRequestToItsEnd)
{
    Caching().SetEnabled(false);
    Handle www(VEKTU_NEW(::WWWCached, kMemDefault)(
        URL("/drip/depot.bundle?chunk=512&pause=1").c_str(), kVersion));
    // No frames are pumped here: the blocking call has to drive the request by itself. For the
    // same reason the bundle is read directly and not through Fetch, which would pump.
    www->BlockUntilDone();
    EXPECT_TRUE(www->IsDone());
    AssetBundle* bundle = www.Cached().GetAssetBundle();
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
}

// --- downloads of the platform -------------------------------------------------------------------

typedef WWWCachedTest ExtractAssetBundleFromDownload;

TEST_F(ExtractAssetBundleFromDownload, EitherKindExtractsAndOutlivesItsDownload)
{
    http.AddFixture("plain.bundle", Serve(AssetBundleBytes("plain", false)));
    for (const char* path : {kPath, "/files/plain.bundle"})
    {
        SCOPED_TRACE(path);
        // A raw pointer and not a Handle, because the download has to be released halfway through
        // while its bundle lives on.
        WWW* www = WWW::Create(URL(path).c_str(), nullptr, -1, {}, true, false, 0);
        www->Retain();
        // Asking too early answers null and must not spoil the extraction after the download is
        // done.
        EXPECT_EQ(ExtractAssetBundle(*www), nullptr);
        ASSERT_TRUE(RunFramesUntil([&] { return www->IsDone(); }));
        AssetBundle* bundle = ExtractAssetBundle(*www);
        ASSERT_NE(bundle, nullptr);
        // Copied, since the name is needed after the bundle has been unloaded.
        const std::string file = bundle->m_StreamFileNames.front();
        www->Release();
        EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
        UnloadAssetBundle(*bundle, true);
        EXPECT_FALSE(m_Manager->IsStreamLoaded(file));
    }
}
TEST_F(ExtractAssetBundleFromDownload, AStreamWrittenIntoTheCacheIsNotReadFromMemory)
{
    Caching();
    const std::vector<uint8_t> bytes = AssetBundleBytes("depot", true);
    VektuWebStream* stream = VEKTU_NEW(VektuWebStream, kMemFile)(URL().c_str(), kVersion);
    stream->Retain();
    stream->FeedDownloadData(bytes.data(), static_cast<int>(bytes.size()), true);
    // Decompression runs on another thread; the error and the files are final only after this
    // wait.
    stream->WaitForThreadDecompression();
    ASSERT_EQ(stream->GetError(), "");
    LogCapture capture;
    // Its files are on disk: no memory blocks to read them from.
    EXPECT_EQ(ExtractAssetBundle(stream, "cached"), nullptr);
    EXPECT_TRUE(capture.Contains("Failed to load asset bundle"));
    EXPECT_FALSE(m_Manager->IsStreamLoaded(kWWWCachedBundleFile));
    stream->Release();
}
} // namespace
