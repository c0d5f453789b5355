/*
 * Checks how a bundle is extracted from a decoded stream or straight from an uncompressed file,
 * and what each kind of failure logs and leaves behind. A successful load registers the
 * container's files with the persistent manager under their own names, and these names decide
 * whether a second bundle collides with the first. Most tests therefore follow one path: build
 * bytes, extract, check the result and the log, then check that unloading or failing has removed
 * the registration. Containers with a foreign, broken or missing file are put together with
 * StreamContainerWriter, the others with AssetBundleWriter.
 */
#include "PlatformDependent/CommonWebPlugin/FileStream.h"
#include "PlatformDependent/CommonWebPlugin/VektuWebStream.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Misc/TextAsset.h"
#include "Tests/Runtime/Misc/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

namespace
{
const char kExtractAssetBundleBundleFile[] = "CustomAssetBundle-depot";
// The texts that begin with a verb follow "The asset bundle '<name>' " in the log, where the name
// is the one given to ExtractAssetBundle or, for a file, its path.
const char kAlreadyLoaded[] = "can't be loaded because another asset bundle with the same files "
                              "are already loaded";
const char kWrongBuild[] = "can't be loaded because it was not built with the right version or "
                           "build target.";
const char kNotValid[] = "The vektu3d file is not a valid asset bundle.";

using ExtractAssetBundleTest = AssetBundleTest;

TEST_F(ExtractAssetBundleTest, AStreamOfEitherKindRegistersItsFilesAndAnswersTheStoredBundle)
{
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        VektuWebStream* stream = DecodedStream(AssetBundleBytes("depot", compressed));
        AssetBundle* bundle = ::ExtractAssetBundle(stream, "http://maps.example/depot");
        ASSERT_NE(bundle, nullptr);
        // The answer is the stored object itself, read from path ID 1 of the bundle's file, and
        // not a new object made around it.
        EXPECT_EQ(bundle->GetInstanceID(),
                  m_Manager->GetInstanceIDFromPathAndFileID(kExtractAssetBundleBundleFile, 1));
        EXPECT_TRUE(m_Manager->IsStreamLoaded(kExtractAssetBundleBundleFile));
        EXPECT_EQ(bundle->m_VektuWebStream, stream);
        // The link runs both ways: the bundle points to its stream and the stream remembers the
        // bundle's instance ID, which ties in with the repeated extraction below answering the
        // same bundle.
        EXPECT_EQ(stream->GetAssetBundleID(), bundle->GetInstanceID());
        EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
        // Being in this set keeps the bundle alive when a level load destroys other objects.
        EXPECT_EQ(gLoadLevel.GetDontDestroyOnLoadSet().count(bundle->GetInstanceID()), 1u);

        // The same stream again: the same bundle, nothing registered twice.
        LogCapture capture;
        EXPECT_EQ(::ExtractAssetBundle(stream, "again"), bundle);
        EXPECT_EQ(capture.Console(), "");

        UnloadAssetBundle(*bundle, true);
        EXPECT_FALSE(m_Manager->IsStreamLoaded(kExtractAssetBundleBundleFile));
        // Path ID 2 is the readme, which was read above, so this shows that unloading with true
        // removes the loaded objects as well as the registration.
        EXPECT_EQ(Object::IDToPointer(
                      m_Manager->GetInstanceIDFromPathAndFileID(kExtractAssetBundleBundleFile, 2)),
                  nullptr);
    }
}

TEST_F(ExtractAssetBundleTest, TheBundleKeepsItsStreamAfterTheCreatorLetsGo)
{
    const std::vector<uint8_t> bytes = AssetBundleBytes("depot", true);
    // The stream is made by hand because DecodedStream would keep a reference until TearDown, and
    // the bundle's own reference would then go untested.
    VektuWebStream* stream = VEKTU_NEW(VektuWebStream, kMemFile)(nullptr, 0);
    stream->Retain();
    stream->FeedDownloadData(bytes.data(), static_cast<int>(bytes.size()), true);
    stream->WaitForThreadDecompression();
    AssetBundle* bundle = ::ExtractAssetBundle(stream, "memory");
    ASSERT_NE(bundle, nullptr);
    stream->Release();
    // Read from the stream's blocks after the creator's reference is gone.
    AssetBundle::Range crate = bundle->GetPathRange("crate");
    // An empty range has equal ends, so this must hold before the first entry is read.
    ASSERT_TRUE(crate.first != crate.second);
    EXPECT_NE(static_cast<Object*>(crate.first->second.asset), nullptr);
    EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(m_Manager->IsStreamLoaded(kExtractAssetBundleBundleFile));
}

TEST_F(ExtractAssetBundleTest, ABundleDestroyedWithoutUnloadingClosesItsFilesBeforeItsStreamGoes)
{
    AssetBundle* bundle = ::ExtractAssetBundle(DecodedStream(AssetBundleBytes("depot", true)), "x");
    ASSERT_NE(bundle, nullptr);
    // UnloadAssetBundle is left out on purpose: destroying the object alone has to take its file
    // out of the manager.
    DestroySingleObject(bundle);
    EXPECT_FALSE(m_Manager->IsStreamLoaded(kExtractAssetBundleBundleFile));
}

// The collision is decided by file name: one container is compressed and the other plain, yet both
// hold a file called "CustomAssetBundle-depot". This differs from extracting the same stream
// twice, which answers the bundle already loaded.
TEST_F(ExtractAssetBundleTest, ASecondStreamWithAFileOfTheSameNameFails)
{
    // Both written before either is loaded: the writer makes the objects of the file names.
    VektuWebStream* second = DecodedStream(AssetBundleBytes("depot", false));
    AssetBundle* first = ::ExtractAssetBundle(DecodedStream(AssetBundleBytes("depot", true)), "a");
    ASSERT_NE(first, nullptr);
    LogCapture capture;
    EXPECT_EQ(::ExtractAssetBundle(second, "b"), nullptr);
    EXPECT_TRUE(capture.Contains(std::string("The asset bundle 'b' ") + kAlreadyLoaded))
        << capture.Console();
    // The first bundle is untouched.
    EXPECT_EQ(TextOf(first->m_MainAsset.asset), TestBundleContents::kReadmeText);
}

// A stored bundle object is accepted at path ID 2 as well as at the usual 1.
TEST_F(ExtractAssetBundleTest, TheBundleObjectMayBeAtPathIDTwo)
{
    AssetBundle* bundle = ::ExtractAssetBundle(
        DecodedStream(AssetBundleBytes("depot", true, nullptr, 2)), "second slot");
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->GetInstanceID(),
              m_Manager->GetInstanceIDFromPathAndFileID(kExtractAssetBundleBundleFile, 2));
    EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
}

TEST_F(ExtractAssetBundleTest, ALevelBundleGetsANewEmptyBundleThatSurvivesLevelLoads)
{
    AssetBundle* bundle =
        ::ExtractAssetBundle(DecodedStream(LevelBundleBytes("Arena", true)), "levels");
    ASSERT_NE(bundle, nullptr);
    // A level bundle stores no bundle object, so one is created during extraction. Its instance ID
    // is negative, unlike an ID that belongs to an object in a registered file.
    EXPECT_LT(bundle->GetInstanceID(), 0);
    EXPECT_TRUE(bundle->GetAll().empty());
    EXPECT_EQ(gLoadLevel.GetDontDestroyOnLoadSet().count(bundle->GetInstanceID()), 1u);
    // The level can be found by name only while its bundle is loaded; the same question after
    // unloading must answer false.
    EXPECT_TRUE(GetHasLateBoundLevelFromAssetBundle("Arena"));
    EXPECT_TRUE(m_Manager->IsStreamLoaded("BuildPlayer-Arena.sharedAssets"));
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(GetHasLateBoundLevelFromAssetBundle("Arena"));
}

TEST_F(ExtractAssetBundleTest, HashesThatDifferFailWithTheirLinesAndUnloadTheBundle)
{
    struct Case
    {
        const char* name;
        // The build settings' hash of text assets.
        uint32_t supported;
        // The first value is the text asset class hash written into the bundle and the second the
        // script hash; an empty value leaves the real one in place.
        AssetBundleWriter::Damage damage;
        // The lines expected in the log, in this order; an empty list means that the load
        // succeeds.
        std::vector<std::string> lines;
    };
    const std::string classLine = "AssetBundle loading failed because the TextAsset class "
                                  "serialization hash does not match. Supported: 0000abcd, "
                                  "loading: 00001234";
    const std::string scriptLine = "AssetBundle loading failed because the Depot.Crate script "
                                   "serialization hash does not match. Supported: 00005eed, "
                                   "loading: 00000bad";
    const std::string classError = "couldn't be loaded because it contains run-time classes of "
                                   "incompatible version.";
    const std::string scriptError = "couldn't be loaded because it references scripts that are "
                                    "not compatible with the currently loaded ones.";
    // The detail line of each mismatch comes before the summary errors, and the last case shows
    // that a class mismatch does not stop the script check. A supported value of 0 counts as
    // unknown, so 0x1234 passes against 0 but fails against 0xabcd, which is printed as 0000abcd.
    const Case cases[] = {
        {"a class hash the build does not know", 0, {0x1234, {}}, {}},
        {"a class hash that differs", 0xabcd, {0x1234, {}}, {classLine, classError}},
        {"a script hash that differs", 0, {{}, 0xbad}, {scriptLine, scriptError}},
        {"both", 0xabcd, {0x1234, 0xbad}, {classLine, scriptLine, classError, scriptError}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        InstallBuildSettings({{ClassID(TextAsset), c.supported}});
        const std::vector<uint8_t> bytes = AssetBundleBytes(
            "depot", true, [&](AssetBundleWriter& writer) { writer.GetDamage() = c.damage; });
        LogCapture capture;
        AssetBundle* bundle = ::ExtractAssetBundle(DecodedStream(bytes), "hashes");
        const std::string console = capture.Console();
        size_t position = 0;
        for (const std::string& line : c.lines)
        {
            // Each search starts where the previous line was found, so the order is checked along
            // with the presence. After a miss the position is npos, and the searches for the
            // remaining lines fail too.
            position = console.find(line, position);
            EXPECT_NE(position, std::string::npos) << line << "\nin:\n" << console;
        }
        if (c.lines.empty())
        {
            ASSERT_NE(bundle, nullptr);
            UnloadAssetBundle(*bundle, true);
        }
        else
        {
            EXPECT_EQ(bundle, nullptr);
            EXPECT_FALSE(m_Manager->IsStreamLoaded(kExtractAssetBundleBundleFile));
            // The bundle object had to be read before its hashes could be compared, so a refused
            // load must also remove it from memory.
            EXPECT_EQ(Object::IDToPointer(m_Manager->GetInstanceIDFromPathAndFileID(
                          kExtractAssetBundleBundleFile, 1)),
                      nullptr);
        }
        // The next pass installs new settings over this pointer, and TearDown destroys whatever it
        // still holds. Clearing it prevents both a leftover object and a second destruction.
        DestroySingleObject(m_BuildSettings);
        m_BuildSettings = nullptr;
    }
}

TEST_F(ExtractAssetBundleTest, StreamsThatHoldNoBundleAreRefused)
{
    // A readable container whose first file is not a bundle file. It decodes without trouble, so
    // the refusal has to come from looking at the file's name or contents.
    StreamContainerWriter stranger(true);
    stranger.AddFile("level0", {1, 2, 3});
    stranger.EndLevel();
    StreamContainerWriter empty(false);
    empty.EndLevel();
    struct Case
    {
        const char* name;
        VektuWebStream* stream;
        const char* error;
    };
    // A null stream has an error of its own, while the two streams that decode but hold no bundle
    // share one.
    const Case cases[] = {
        {"no stream", nullptr, "Failed to load asset bundle"},
        {"a stream without files", DecodedStream(empty.Write().bytes), kNotValid},
        {"a first file of another kind", DecodedStream(stranger.Write().bytes), kNotValid},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        EXPECT_EQ(::ExtractAssetBundle(c.stream, "refused"), nullptr) << c.name;
        EXPECT_TRUE(capture.Contains(c.error)) << c.name << ": " << capture.Console();
        EXPECT_FALSE(m_Manager->IsStreamLoaded("level0")) << c.name;
    }
}

// Registration is all or nothing: when one file is rejected, the files of the same bundle that
// were acceptable must not stay registered, or their names would block later loads.
TEST_F(ExtractAssetBundleTest, AFileThatCannotBeRegisteredLeavesNoneOfTheBundlesFilesRegistered)
{
    // The bundle's own files, then a file that is no serialized file.
    std::vector<std::vector<uint8_t>> files;
    {
        AssetBundleWriter writer(AssetBundleWriter::kAssets, "depot");
        files = writer.WriteFiles();
    }
    ASSERT_EQ(files.size(), 1u);
    StreamContainerWriter container(true);
    // The good file comes first, so the failure happens with a valid file of the same bundle ahead
    // of it.
    container.AddFile(kExtractAssetBundleBundleFile, files[0]);
    container.AddFile("CustomAssetBundle-depot.broken", {0, 0, 0, 1, 9, 9, 9, 9});
    container.EndLevel();
    // Written before the broken bundle is extracted, so that the writer's objects are gone before
    // anything is loaded from a file of the same name.
    VektuWebStream* sound = DecodedStream(AssetBundleBytes("depot", false));
    LogCapture capture;
    EXPECT_EQ(::ExtractAssetBundle(DecodedStream(container.Write().bytes), "broken"), nullptr);
    EXPECT_TRUE(capture.Contains(std::string("The asset bundle 'broken' ") + kWrongBuild));
    EXPECT_FALSE(m_Manager->IsStreamLoaded(kExtractAssetBundleBundleFile));
    // So a sound copy loads afterwards.
    capture.Clear();
    EXPECT_NE(::ExtractAssetBundle(sound, "sound"), nullptr);
    EXPECT_EQ(capture.Console(), "");
}

// --- uncompressed bundle files ----------------------------------------------------------------

TEST_F(ExtractAssetBundleTest, AnUncompressedFileIsReadInPlaceAtItsFilesOffsets)
{
    const std::string path = WriteFile("depot.bundle", AssetBundleBytes("depot", false));
    AssetBundle* bundle = ::ExtractAssetBundle(path);
    ASSERT_NE(bundle, nullptr);
    // A bundle loaded from a file keeps a list of its files' places in the container instead of a
    // stream, which is why the stream pointer is null below.
    ASSERT_NE(bundle->m_UncompressedFiles, nullptr);
    ASSERT_EQ(bundle->m_UncompressedFiles->size(), 1u);
    const AssetBundle::UncompressedFileInfo& file = bundle->m_UncompressedFiles->front();
    EXPECT_EQ(file.path, kExtractAssetBundleBundleFile);
    // This writer aligns files to 16 bytes within the container; the hand-built unpadded container
    // shows that reading does not depend on it.
    EXPECT_EQ(file.offset % 16, 0);
    EXPECT_EQ(bundle->m_VektuWebStream, nullptr);
    EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
    // The same file again is refused while it is loaded.
    LogCapture capture;
    EXPECT_EQ(::ExtractAssetBundle(path), nullptr);
    EXPECT_TRUE(capture.Contains("The asset bundle '" + path + "' " + kAlreadyLoaded));
    UnloadAssetBundle(*bundle, true);
    EXPECT_FALSE(m_Manager->IsStreamLoaded(kExtractAssetBundleBundleFile));
}

TEST_F(ExtractAssetBundleTest, UncompressedHeadersThatDoNotReadAreRefused)
{
    const std::vector<uint8_t> plain = AssetBundleBytes("depot", false);
    std::vector<uint8_t> farDirectory = plain;
    // The first entry's size, after the count and the name, claims more than the file holds.
    const size_t headerSize =
        static_cast<size_t>(plain[31]) << 24 | plain[32] << 16 | plain[33] << 8 | plain[34];
    // Past the header come the 4-byte count, the name with its terminator (sizeof counts it, so
    // 24) and the 4-byte offset. With a header of 60 bytes the size field starts at 60 + 4 + 24 +
    // 4 = 92.
    const size_t sizeAt = headerSize + 4 + sizeof(kExtractAssetBundleBundleFile) + 4;
    // This is the highest byte of a big-endian size, so the file now claims at least 0x7f000000
    // bytes, about 2.1 billion.
    farDirectory[sizeAt] = 0x7f;
    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* error;
    };
    // 42 bytes is one less than the fixed part of the header, 9 + 4 + 6 + 8 + 16 = 43. The last
    // case keeps the whole header and drops the directory, so it fails at a later step with a
    // different error.
    const Case cases[] = {
        {"42 bytes", std::vector<uint8_t>(plain.begin(), plain.begin() + 42),
         "Error while reading asset bundle header!"},
        {"a compressed container", AssetBundleBytes("other", true),
         "This asset bundle was not created with UncompressedAssetBundle flag, expected id "
         "'VektuRaw', got 'VektuWeb'"},
        {"a directory past the end", farDirectory, "Failed to parsed asset bundle header"},
        {"cut after the header", std::vector<uint8_t>(plain.begin(), plain.begin() + headerSize),
         "Failed to parsed asset bundle header"},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        EXPECT_EQ(::ExtractAssetBundle(WriteFile("refused.bundle", c.bytes)), nullptr) << c.name;
        EXPECT_TRUE(capture.Contains(c.error)) << c.name << ": " << capture.Console();
        EXPECT_FALSE(m_Manager->IsStreamLoaded(kExtractAssetBundleBundleFile)) << c.name;
    }
    LogCapture capture;
    // A path without a file answers null and logs nothing, unlike a file that exists but cannot be
    // read as a bundle.
    EXPECT_EQ(::ExtractAssetBundle(m_Folder / "missing.bundle"), nullptr);
    EXPECT_EQ(capture.Console(), "");
}

TEST_F(ExtractAssetBundleTest, LevelRecordsAreReadWhereTheFixedFieldsEnd)
{
    // Texts of 5 bytes together: the fixed fields end 9 bytes before byte 43.
    std::vector<std::vector<uint8_t>> files;
    {
        AssetBundleWriter writer(AssetBundleWriter::kAssets, "depot");
        files = writer.WriteFiles();
    }
    // The usual texts take 6 + 8 = 14 bytes with their terminators, so the fixed fields end at 9 +
    // 4 + 14 + 16 = 43, just inside the limit. The long pair takes 10 + 13 = 23 and ends at 52.
    // The short pair ends earlier, which would expose a reader that expects the level records at
    // byte 43 regardless of the texts.
    for (const auto& [first, second, loads] :
         {std::tuple{"1", "2", true}, std::tuple{"1.0.0", "3.5.2f2", true},
          std::tuple{"1.0.0.0.0", "3.5.2f2.long", false}})
    {
        StreamContainerWriter container(false);
        container.SetTexts(first, second);
        container.AddFile(kExtractAssetBundleBundleFile, files[0]);
        container.EndLevel();
        LogCapture capture;
        AssetBundle* bundle =
            ::ExtractAssetBundle(WriteFile("texts.bundle", container.Write().bytes));
        // Texts too long to leave the fixed fields inside 43 bytes are refused, silently.
        EXPECT_EQ(bundle != nullptr, loads) << first << " " << second << capture.Console();
        // The next pair uses the same file name, so a bundle that did load has to go first.
        if (bundle != nullptr)
            UnloadAssetBundle(*bundle, true);
    }
}
} // namespace
