/*
 * Checks that an asset bundle held as bytes in memory becomes a loaded bundle through the loading
 * queue, and that damaged bytes end in a finished request without one. A test builds container
 * bytes, constructs a request over them and steps the main thread with RunUntilDone until the
 * request reports that it is done. It takes the bundle from the request before releasing the
 * request, and unloads the bundle before another with the same file name is loaded.
 * UnpaddedContainer writes a container by hand, so that files can start at offsets of the test's
 * choosing.
 */
#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/AssetBundleCreateRequest.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Misc/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tools/StreamContainerWriter/StreamContainerWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using AssetBundleCreateRequestTest = AssetBundleTest;

// Runs the main-thread steps of the loading queue until the request is done.
bool RunUntilDone(::AssetBundleCreateRequest& request)
{
    // A request that is already done returns without a step, and the cap of 2000 steps turns one
    // that never finishes into a failed test instead of a hang.
    for (int step = 0; step < 2000 && !request.IsDone(); ++step)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.005);
    }
    return request.IsDone();
}

// A plain container laid out field after field with nothing aligned: the payload starts where the
// header's last field ends, and the files follow the directory `gap` bytes after it, one after
// the other.
std::vector<uint8_t> UnpaddedContainer(const std::vector<std::string>& names,
                                       const std::vector<std::vector<uint8_t>>& files, uint32_t gap)
{
    // The directory is a 4-byte count, then for each file its name, a terminator and two 4-byte
    // words. One file named "CustomAssetBundle-depot" (23 characters) gives 4 + 23 + 1 + 8 = 36.
    // The size is summed over the names but the entries are written over the files, so both lists
    // must have the same length.
    uint32_t directorySize = 4;
    for (const std::string& name : names)
        directorySize += static_cast<uint32_t>(name.size() + 1 + 8);
    std::vector<uint8_t> payload;
    AppendBigEndian32(payload, static_cast<uint32_t>(files.size()));
    // Offsets count from the start of the payload, not of the container. A directory of 36 bytes
    // and a gap of 1 put the first file at 37, and each later file starts where the one before it
    // ends.
    uint32_t offset = directorySize + gap;
    for (size_t i = 0; i < files.size(); ++i)
    {
        AppendTerminatedText(payload, names[i]);
        AppendBigEndian32(payload, offset);
        AppendBigEndian32(payload, static_cast<uint32_t>(files[i].size()));
        offset += static_cast<uint32_t>(files[i].size());
    }
    // The payload holds exactly directorySize bytes at this point, so this appends the gap and
    // nothing else.
    payload.resize(directorySize + gap, 0xEE);
    for (const std::vector<uint8_t>& file : files)
        payload.insert(payload.end(), file.begin(), file.end());

    // Signature, version, the two texts, four words, one level record, two more words.
    const uint32_t headerSize = 9 + 4 + 6 + 8 + 4 * 4 + 8 + 8;
    const uint32_t payloadSize = static_cast<uint32_t>(payload.size());
    std::vector<uint8_t> bytes;
    AppendTerminatedText(bytes, "VektuRaw");
    AppendBigEndian32(bytes, 3);
    AppendTerminatedText(bytes, "1.0.0");
    AppendTerminatedText(bytes, "3.5.2f2");
    // Both words of the level record are payloadSize because the payload is stored as it is. The
    // last two words are the size of the whole container and the size of the directory.
    for (uint32_t field : {0u, headerSize, 1u, 1u, payloadSize, payloadSize,
                           headerSize + payloadSize, directorySize})
        AppendBigEndian32(bytes, field);
    // headerSize is summed by hand and already stands in the header, so it must agree with the
    // bytes really appended or the payload would not start where the header says.
    EXPECT_EQ(bytes.size(), headerSize);
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

TEST_F(AssetBundleCreateRequestTest, BytesInMemoryBecomeABundleThroughTheLoadingQueue)
{
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        const std::vector<uint8_t> bytes = AssetBundleBytes("depot", compressed);
        auto* request = VEKTU_NEW(::AssetBundleCreateRequest,
                                  kMemDefault)(bytes.data(), static_cast<int>(bytes.size()));
        // Constructing the request is enough to queue it; the test makes no other call to start
        // the load.
        EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
        EXPECT_TRUE(request->HasIntegrateMainThread());
        EXPECT_FALSE(request->MustCompleteNextFrame());
        EXPECT_EQ(request->GetAssetBundleInstanceID(), 0);
        // How far the load has got before the first step is not fixed, so the early progress is
        // only held to its range.
        const float early = request->GetProgress();
        EXPECT_GE(early, 0.0f);
        EXPECT_LE(early, 1.0f);
        ASSERT_TRUE(RunUntilDone(*request));
        EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f);
        AssetBundle* bundle = request->GetAssetBundle();
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(request->GetAssetBundleInstanceID(), bundle->GetInstanceID());
        EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
        // The bundle keeps its own reference on the stream.
        request->Release();
        EXPECT_EQ(TextOf(LoadMainObjectFromAssetBundle(*bundle)), TestBundleContents::kReadmeText);
        // Both passes use the same file name, so the plain bundle could not load while the
        // compressed one is still registered.
        UnloadAssetBundle(*bundle, true);
    }
}

TEST_F(AssetBundleCreateRequestTest, AContainerWithNothingPaddedIsReadAtAnyOffset)
{
    // The writer's objects go before the bundle's are loaded.
    std::vector<std::vector<uint8_t>> files;
    std::vector<std::string> names;
    {
        AssetBundleWriter writer(AssetBundleWriter::kAssets, "depot");
        AddStandardContents(writer);
        files = writer.WriteFiles();
        names = writer.GetFileNames();
    }
    ASSERT_FALSE(files.empty());
    // The header ends at byte 59. The gaps put the files at each remainder of 4 in the payload,
    // where a container in memory is read, and in the container, where a file is read.
    for (uint32_t gap = 0; gap < 4; ++gap)
    {
        SCOPED_TRACE(gap);
        // With the single 23-character name the directory takes 36 bytes, so the file starts at 36
        // + gap in the payload and at 95 + gap in the container. Gap 0 gives remainders 0 and 3,
        // gap 1 gives 1 and 0.
        const std::vector<uint8_t> bytes = UnpaddedContainer(names, files, gap);
        LogCapture capture;
        auto* request = VEKTU_NEW(::AssetBundleCreateRequest,
                                  kMemDefault)(bytes.data(), static_cast<int>(bytes.size()));
        ASSERT_TRUE(RunUntilDone(*request));
        AssetBundle* bundle = request->GetAssetBundle();
        // The request is released before the bundle is checked, so a failed assertion does not
        // leave it behind.
        request->Release();
        ASSERT_NE(bundle, nullptr) << capture.Console();
        EXPECT_EQ(TextOf(bundle->m_MainAsset.asset), TestBundleContents::kReadmeText);
        UnloadAssetBundle(*bundle, true);

        // The same container read from a file, in place at its files' offsets.
        AssetBundle* fromFile = ::ExtractAssetBundle(WriteFile("unpadded.bundle", bytes));
        ASSERT_NE(fromFile, nullptr) << capture.Console();
        EXPECT_EQ(TextOf(fromFile->m_MainAsset.asset), TestBundleContents::kReadmeText);
        UnloadAssetBundle(*fromFile, true);
        EXPECT_EQ(capture.Console(), "");
    }
}

TEST_F(AssetBundleCreateRequestTest, BytesWithoutAWholeHeaderAreDoneAtOnceWithoutABundle)
{
    const std::vector<uint8_t> bytes = AssetBundleBytes("depot", true);
    // The signature has the right length but matches neither "VektuRaw" nor "VektuWeb", which
    // separates a parse error from too few bytes.
    const std::vector<uint8_t> garbage = {'V', 'e', 'k', 't', 'u', 'Z', 'i', 'p', 0, 1, 2, 3};
    struct Case
    {
        const char* name;
        const uint8_t* data;
        int size;
        const char* error;
    };
    const Case cases[] = {
        {"a truncated header", bytes.data(), 20, "Asset bundle is incomplete"},
        {"no bytes", nullptr, 0, "Asset bundle is incomplete"},
        {"another signature", garbage.data(), static_cast<int>(garbage.size()),
         "Error parsing asset bundle"},
    };
    for (const Case& c : cases)
    {
        LogCapture capture;
        auto* request = VEKTU_NEW(::AssetBundleCreateRequest, kMemDefault)(c.data, c.size);
        // No queue step has run yet: these requests finish inside their constructor and, as
        // checked below, never enter the queue.
        EXPECT_TRUE(request->IsDone()) << c.name;
        EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f) << c.name;
        EXPECT_EQ(request->GetAssetBundleInstanceID(), 0) << c.name;
        EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued()) << c.name;
        EXPECT_TRUE(capture.Contains(c.error)) << c.name;
        request->Release();
    }
}

TEST_F(AssetBundleCreateRequestTest, ATruncatedPayloadEndsWithoutABundle)
{
    std::vector<uint8_t> bytes = AssetBundleBytes("depot", true);
    // Two thirds of the bytes keep the header whole and cut the payload, so the failure comes
    // later than a bad header's and the request has to be run to its end.
    bytes.resize(bytes.size() * 2 / 3);
    LogCapture capture;
    auto* request = VEKTU_NEW(::AssetBundleCreateRequest,
                              kMemDefault)(bytes.data(), static_cast<int>(bytes.size()));
    ASSERT_TRUE(RunUntilDone(*request));
    EXPECT_EQ(request->GetAssetBundleInstanceID(), 0);
    EXPECT_EQ(request->GetAssetBundle(), nullptr);
    request->Release();
}
} // namespace
