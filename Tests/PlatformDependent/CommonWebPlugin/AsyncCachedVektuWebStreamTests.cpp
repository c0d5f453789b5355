/*
 * Loads cached asset bundles through the real loading queue and checks what is left behind. A test
 * writes serialized files and an info file into the folder that the cache derives from URL and
 * version, then Load queues the request and drives the queue until it is done. Success is judged
 * by the bundle object, the streams open in the persistent manager and the time of last use;
 * failure by the error text, the hard-error flag and the streams closed again. The persistent
 * manager is new for each test, and each test releases its own loads.
 */
#include "PlatformDependent/CommonWebPlugin/AsyncCachedVektuWebStream.h"
#include "PlatformDependent/CommonWebPlugin/Cache.h"
#include "PlatformDependent/CommonWebPlugin/CachingManager.h"
#include "Runtime/File/FileSystem.h"
#include "Runtime/Misc/AssetBundle.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/PreloadManager.h"
#include "Runtime/Misc/TextAsset.h"
#include "Runtime/Serialize/PathNamePersistentManager.h"
#include "Tests/PlatformDependent/CommonWebPlugin/CacheTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"
#include "Tools/SerializedFileWriter/SerializedFileReferenceScope.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

#include <memory>
#include <unistd.h>

namespace
{
const char kURL[] = "http://maps.example/arena?session=7";
const int kVersion = 2;

// Bundle folders of the current cache written with the file writer, over a fresh persistent
// manager per test, read through the real loading queue.
class AsyncCachedVektuWebStreamTest : public CacheFolderTest
{
protected:
    // GoogleTest calls this once per test suite, and the failure fixture below inherits it as a
    // suite of its own, so the initialization has to bear being repeated in one process.
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override { m_Manager = std::make_unique<PathNamePersistentManager>(0, 2); }
    void TearDown() override
    {
        // The order matters: the loading queue goes first so that no load runs while objects are
        // unloaded, then the bundles and the stored objects, and only then the manager they were
        // loaded through. The base class releases the caching manager last.
        ReleasePreloadManager();
        std::vector<Object*> bundles;
        // Tests may leave their bundles loaded, including those made at run time. They are
        // gathered in a list first, so unloading does not disturb the search.
        Object::FindObjectsOfType(ClassID(AssetBundle), &bundles, false);
        for (Object* bundle : bundles)
            UnloadObject(bundle);
        UnloadStoredObjectsForTests();
        m_Manager.reset();
        CacheFolderTest::TearDown();
    }

    // A text asset at local ID 1 of the file, or, for a bundle file, the asset bundle at ID 1
    // whose main asset is that text at ID 2. The file is named as it is loaded.
    void WriteBundleFile(const std::string& folder, const std::string& name, bool withBundle)
    {
        SerializedFileWriter writer;
        {
            SerializedFileReferenceScope scope(*m_Manager, name);
            TextAsset* text = static_cast<TextAsset*>(
                Object::Produce(ClassID(TextAsset), 0, kMemBaseObject, kCreateOnMainThread));
            text->SetName("readme");
            // The text names its file, so a test can tell which file a loaded asset came from.
            text->SetScript("text of " + name);
            if (withBundle)
            {
                AssetBundle* bundle = static_cast<AssetBundle*>(
                    Object::Produce(ClassID(AssetBundle), 0, kMemBaseObject, kCreateOnMainThread));
                // The main asset is referred to by the instance ID that the manager gives to local
                // ID 2 of this file, the place where the text is written below. The ID of the
                // object in memory would mean nothing once that object is unloaded.
                bundle->m_MainAsset.asset =
                    PPtr<Object>(m_Manager->GetInstanceIDFromPathAndFileID(name, 2));
                writer.AddObject(1, ClassID(AssetBundle), *bundle);
                writer.AddObject(2, ClassID(TextAsset), *text);
                // The objects are gone before the file is written, so AddObject must already have
                // taken their data.
                UnloadObject(bundle);
            }
            else
                writer.AddObject(1, ClassID(TextAsset), *text);
            UnloadObject(text);
            scope.AddExternalsTo(writer);
        }
        EXPECT_TRUE(writer.WriteToFile(folder + "/" + name));
    }

    // The folder of kURL at kVersion with the files (the first one a bundle file when asked)
    // and its info file.
    std::string WriteCachedBundle(const std::vector<std::string>& names, bool withBundle,
                                  const std::string& url = kURL)
    {
        const std::string folder = SharedBundleFolder(url, kVersion);
        EXPECT_TRUE(CreateDirectoryRecursive(folder));
        for (size_t i = 0; i < names.size(); ++i)
            WriteBundleFile(folder, names[i], withBundle && i == 0);
        // The time of last use is set 1000 seconds back, so that a load which renews it can be
        // told from one which does not.
        EXPECT_NE(CachingManager::WriteInfoFile(folder, names, Now() - 1000), 0u);
        return folder;
    }

    // Queues the load and runs the loading queue until it is done.
    AsyncCachedVektuWebStream* Load(const std::string& url = kURL)
    {
        CachingManager& caching = GetCachingManager();
        WaitUntilReady(caching.GetCurrentCache());
        AsyncCachedVektuWebStream* load = caching.LoadCached(url, kVersion);
        // LoadCached only queues: nothing is finished until the queue is driven by the next two
        // calls.
        EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
        GetPreloadManager().WaitForAllAsyncOperationsToComplete();
        GetPreloadManager().UpdatePreloadingSingleStep();
        // Done and full progress hold for failed loads as well, so callers check DidSucceed
        // themselves. They also have to Release the returned load.
        EXPECT_TRUE(load->IsDone());
        EXPECT_FLOAT_EQ(load->GetProgress(), 1.0f);
        return load;
    }

    AssetBundle* BundleOf(const AsyncCachedVektuWebStream& load)
    {
        // The load gives out an instance ID and not a pointer, so the object has to be looked up.
        return dynamic_pptr_cast<AssetBundle>(Object::IDToPointer(load.GetBundle()));
    }

    std::unique_ptr<PathNamePersistentManager> m_Manager;
};

TEST_F(AsyncCachedVektuWebStreamTest, ABundleLoadsFromItsFolderUnderItsFileNames)
{
    const std::string folder = WriteCachedBundle({"CAB-main", "CAB-extra"}, true);
    // Taken before the load as a lower bound for the renewed time, which has whole seconds; hence
    // the comparison below allows equality.
    const time_t before = Now();
    AsyncCachedVektuWebStream* load = Load();
    ASSERT_TRUE(load->DidSucceed()) << load->GetError();
    EXPECT_EQ(load->GetError(), "");
    EXPECT_EQ(load->GetURL(), kURL);
    EXPECT_EQ(load->GetVersion(), kVersion);

    // The stored bundle object, with its version and files.
    AssetBundle* bundle = BundleOf(*load);
    ASSERT_NE(bundle, nullptr);
    // Local ID 1 of the first file is where the bundle was written, so this is the stored object
    // and not a new one.
    EXPECT_EQ(load->GetBundle(), m_Manager->GetInstanceIDFromPathAndFileID("CAB-main", 1));
    ASSERT_NE(bundle->m_CachedFiles, nullptr);
    EXPECT_EQ(bundle->m_CachedFiles->version, kVersion);
    EXPECT_EQ(bundle->m_CachedFiles->names, (std::vector<std::string>{"CAB-main", "CAB-extra"}));
    // Both files are known to the manager by their bare names, not by their paths in the cache
    // folder.
    for (const char* name : {"CAB-main", "CAB-extra"})
    {
        EXPECT_TRUE(m_Manager->IsStreamLoaded(name)) << name;
        EXPECT_TRUE(m_Manager->HasMemoryOrCachedSerializedFile(name)) << name;
    }
    TextAsset* readme = dynamic_pptr_cast<TextAsset>(bundle->m_MainAsset.asset);
    ASSERT_NE(readme, nullptr);
    EXPECT_EQ(std::string(readme->GetScript().c_str()), "text of CAB-main");

    // The load counts as a use.
    time_t used = 0;
    EXPECT_TRUE(CachingManager::ReadInfoFile(folder, &used, nullptr));
    EXPECT_GE(used, before);
    Cache& cache = GetCachingManager().GetCurrentCache();
    // The cache's own record has to agree with the info file on disk, or eviction would go by an
    // outdated time.
    ASSERT_EQ(cache.GetCachedFiles().size(), 1u);
    EXPECT_EQ(cache.GetCachedFiles()[0].lastUsed, used);

    // Its open files keep the folder from being evicted until the bundle is unloaded.
    cache.SetMaximumDiskSpaceAvailable(cache.GetUsed());
    EXPECT_FALSE(cache.FreeSpace(1));
    EXPECT_TRUE(IsDirectoryCreated(folder));
    // Unloading the bundle closes its files, after which the same request succeeds and deletes the
    // folder.
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(m_Manager->IsStreamLoaded("CAB-main"));
    EXPECT_TRUE(cache.FreeSpace(1));
    EXPECT_FALSE(IsDirectoryCreated(folder));
    load->Release();
}

TEST_F(AsyncCachedVektuWebStreamTest, ALevelBundleGetsANewBundleObject)
{
    // Neither file contains an AssetBundle object, only a text at local ID 1, so the load has to
    // make the bundle itself and give it the version and file names.
    WriteCachedBundle({"BuildPlayer-arena", "BuildPlayer-depot"}, false);
    AsyncCachedVektuWebStream* load = Load();
    ASSERT_TRUE(load->DidSucceed()) << load->GetError();
    AssetBundle* bundle = BundleOf(*load);
    ASSERT_NE(bundle, nullptr);
    // Made at run time: not one of the files' objects.
    EXPECT_LT(load->GetBundle(), 0);
    ASSERT_NE(bundle->m_CachedFiles, nullptr);
    EXPECT_EQ(bundle->m_CachedFiles->version, kVersion);
    EXPECT_EQ(bundle->m_CachedFiles->names,
              (std::vector<std::string>{"BuildPlayer-arena", "BuildPlayer-depot"}));
    EXPECT_TRUE(m_Manager->IsStreamLoaded("BuildPlayer-arena"));
    EXPECT_EQ(m_Manager->GetClassIDFromPathAndFileID("BuildPlayer-arena", 1), ClassID(TextAsset));
    load->Release();
}

// Makes the helpers public for the case table. Its functions receive the fixture as a reference to
// this class, and through such a reference a test body, which belongs to a derived class, cannot
// reach protected members.
class AsyncCachedVektuWebStreamFailureTest : public AsyncCachedVektuWebStreamTest
{
public:
    using AsyncCachedVektuWebStreamTest::WriteBundleFile;
    using AsyncCachedVektuWebStreamTest::WriteCachedBundle;
    // Lies in the temporary folder but outside the cache root, for files that belong to no cached
    // bundle.
    std::string DataPath(const std::string& name) { return m_Data / name; }
    PathNamePersistentManager& Manager() { return *m_Manager; }
};

// One way for a load to fail, with the outcome expected. The preparation is a plain function
// pointer, so its lambda can capture nothing and gets the fixture and the URL as arguments.
struct FailureCase
{
    const char* name;
    // Prepares the bundle folder of the URL.
    void (*prepare)(AsyncCachedVektuWebStreamFailureTest&, const std::string& url);
    const char* error;
    // The expected HasHardError, true just for the name clash.
    bool hard;
};

TEST_F(AsyncCachedVektuWebStreamFailureTest, EachFailureKeepsItsErrorAndLeavesNoFileOpen)
{
    typedef AsyncCachedVektuWebStreamFailureTest Test;
    // Apart from the first case, each preparation writes a sound bundle folder and then spoils one
    // thing, so the failure can be traced to that.
    const FailureCase cases[] = {
        {"not cached", [](Test&, const std::string&) {}, "Could not read __info file.", false},
        {"a damaged info file",
         [](Test& test, const std::string& url)
         {
             const std::string folder = test.WriteCachedBundle({"CAB-main"}, true, url);
             WriteTextFile(folder + "/__info", "-1\n5\n2\nCAB-main\n");
         },
         "Could not read __info file.", false},
        {"a listed file missing",
         [](Test& test, const std::string& url)
         {
             const std::string folder = test.WriteCachedBundle({"CAB-main"}, true, url);
             // CAB-main is sound and listed first, so the load can have opened it before it comes
             // upon the missing file.
             CachingManager::WriteInfoFile(folder, {"CAB-main", "CAB-gone"}, Now());
         },
         "Cannot load cached AssetBundle.", false},
        {"a listed file that is a link",
         [](Test& test, const std::string& url)
         {
             const std::string folder = test.WriteCachedBundle({"CAB-main"}, true, url);
             // The target is a well-formed file that would load by itself, which leaves the link
             // as the reason for the failure.
             test.WriteBundleFile(test.DataPath(""), "CAB-outside", false);
             EXPECT_EQ(
                 symlink(test.DataPath("CAB-outside").c_str(), (folder + "/CAB-link").c_str()), 0);
             CachingManager::WriteInfoFile(folder, {"CAB-main", "CAB-link"}, Now());
         },
         "Cannot load cached AssetBundle.", false},
        {"a damaged file",
         [](Test& test, const std::string& url)
         {
             const std::string folder = test.WriteCachedBundle({"CAB-main", "CAB-bad"}, true, url);
             WriteTextFile(folder + "/CAB-bad", "not a serialized file");
         },
         "Cannot load cached AssetBundle.", false},
        {"a file of the same name loaded from another bundle",
         [](Test& test, const std::string& url)
         {
             test.WriteCachedBundle({"CAB-main", "CAB-taken"}, true, url);
             test.WriteBundleFile(test.DataPath(""), "CAB-taken", false);
             // Occupies the name in the manager before the load starts. The cached CAB-taken is
             // sound, but two files cannot be loaded under one name.
             test.Manager().LoadCachedFile("CAB-taken", test.DataPath("CAB-taken"));
         },
         "Cannot load cached AssetBundle. A file of the same name is already loaded from another "
         "AssetBundle.",
         true},
    };
    int index = 0;
    for (const FailureCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Every case gets a URL, and so a folder, of its own: failure0, failure1 and so on. The
        // file name CAB-main is shared, however, so a stream left open by one case would get in
        // the way of the next.
        const std::string url = "http://maps.example/failure" + std::to_string(index++);
        c.prepare(*this, url);
        AsyncCachedVektuWebStream* load = Load(url);
        EXPECT_FALSE(load->DidSucceed());
        EXPECT_EQ(load->GetBundle(), 0);
        EXPECT_EQ(load->GetError(), c.error);
        EXPECT_EQ(load->HasHardError(), c.hard);
        // What the load opened before it failed is closed again.
        EXPECT_FALSE(m_Manager->IsStreamLoaded("CAB-main"));
        load->Release();
    }
    // Cleaning up after a failure closes only what the load itself opened; the file that was there
    // before stays loaded.
    EXPECT_TRUE(m_Manager->IsStreamLoaded("CAB-taken"));
}

TEST_F(AsyncCachedVektuWebStreamTest, AFailedLoadLeavesNothingInTheWayOfTheNextAttempt)
{
    const std::string folder = WriteCachedBundle({"CAB-main", "CAB-late"}, true);
    // The info file still lists CAB-late, so the load starts on the folder and fails on this file.
    ASSERT_EQ(unlink((folder + "/CAB-late").c_str()), 0);
    AsyncCachedVektuWebStream* failed = Load();
    EXPECT_EQ(failed->GetError(), "Cannot load cached AssetBundle.");
    failed->Release();

    WriteBundleFile(folder, "CAB-late", false);
    // Same URL and same names: a CAB-main left open by the first attempt would make this one fail
    // with the hard error for a name already loaded.
    AsyncCachedVektuWebStream* load = Load();
    EXPECT_TRUE(load->DidSucceed()) << load->GetError();
    EXPECT_FALSE(load->HasHardError());
    load->Release();
}

TEST_F(AsyncCachedVektuWebStreamTest, WithoutACacheFolderTheLoadFails)
{
    // Creates the caching manager while the data folder can still be found, so that it is the load
    // that meets the missing folder.
    GetCachingManager();
    ScopedEnvironment noDataHome("XDG_DATA_HOME", nullptr);
    // HOME has to go as well, since by the XDG rules the data folder falls back to a path below it
    // when XDG_DATA_HOME is unset.
    ScopedEnvironment noHome("HOME", nullptr);
    AsyncCachedVektuWebStream* load = Load();
    EXPECT_FALSE(load->DidSucceed());
    EXPECT_EQ(load->GetError(), std::string("Cannot find cache folder for ") + kURL);
    EXPECT_FALSE(load->HasHardError());
    load->Release();
}
} // namespace
