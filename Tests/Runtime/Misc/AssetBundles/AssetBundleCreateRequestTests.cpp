#include "Runtime/Allocator/MemoryMacros.h"
#include "Runtime/Misc/AssetBundleCreateRequest.h"
#include "Runtime/Misc/AssetBundleUtility.h"
#include "Runtime/Threads/Thread.h"
#include "Tests/Runtime/Misc/AssetBundles/AssetBundleTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"

namespace
{
typedef AssetBundleTest AssetBundleCreateRequest;

// Runs the main-thread steps of the loading queue until the request is done.
bool RunUntilDone(::AssetBundleCreateRequest& request)
{
    for (int step = 0; step < 2000 && !request.IsDone(); ++step)
    {
        GetPreloadManager().UpdatePreloading();
        Thread::Sleep(0.005);
    }
    return request.IsDone();
}

TEST_F(AssetBundleCreateRequest, BytesInMemoryBecomeABundleThroughTheLoadingQueue)
{
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "plain");
        const std::vector<uint8_t> bytes = AssetBundleBytes("depot", compressed);
        auto* request = VEKTU_NEW(::AssetBundleCreateRequest,
                                  kMemDefault)(bytes.data(), static_cast<int>(bytes.size()));
        EXPECT_TRUE(GetPreloadManager().IsLoadingOrQueued());
        EXPECT_TRUE(request->HasIntegrateMainThread());
        EXPECT_FALSE(request->MustCompleteNextFrame());
        EXPECT_EQ(request->GetAssetBundleInstanceID(), 0);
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
        UnloadAssetBundle(*bundle, true);
    }
}

TEST_F(AssetBundleCreateRequest, BytesWithoutAWholeHeaderAreDoneAtOnceWithoutABundle)
{
    const std::vector<uint8_t> bytes = AssetBundleBytes("depot", true);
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
        EXPECT_TRUE(request->IsDone()) << c.name;
        EXPECT_FLOAT_EQ(request->GetProgress(), 1.0f) << c.name;
        EXPECT_EQ(request->GetAssetBundleInstanceID(), 0) << c.name;
        EXPECT_FALSE(GetPreloadManager().IsLoadingOrQueued()) << c.name;
        EXPECT_TRUE(capture.Contains(c.error)) << c.name;
        request->Release();
    }
}

TEST_F(AssetBundleCreateRequest, ATruncatedPayloadEndsWithoutABundle)
{
    std::vector<uint8_t> bytes = AssetBundleBytes("depot", true);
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
