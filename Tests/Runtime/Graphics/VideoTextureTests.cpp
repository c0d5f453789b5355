/*
 * Exercises the video texture base class through a small producer whose pixel values encode their
 * own coordinates, so a misplaced row or column shows up as a wrong number. InitVideoMemory makes
 * the buffer and the GL texture, Play puts the texture among those that the static
 * UpdateVideoTextures visits, and that loop calls Update, which fills the buffer and uploads it.
 * The checks then read the buffer, the GL call counts, the drawn pixels and an extracted Image.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Video/BaseVideoTexture.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// A producer whose frames are one colour per frame number, counting its updates; each update
// uploads the frame. Lives on the stack of its test (video textures are not registered classes).
class TestVideoTexture : public BaseVideoTexture
{
public:
    // The list is borrowed, not owned: it may be null, and otherwise has to outlive the texture.
    explicit TestVideoTexture(std::vector<TestVideoTexture*>* updateOrder = nullptr)
        : BaseVideoTexture(kMemTexture, kCreateOnMainThread)
        , m_UpdateOrder(updateOrder)
    {
    }

    void Update() override
    {
        // Counted and recorded before the buffer check, so a texture without video memory still
        // shows that the loop reached it. The order test depends on this, as it never calls
        // InitVideoMemory.
        ++updates;
        if (m_UpdateOrder != nullptr)
            m_UpdateOrder->push_back(this);
        if (GetImageBuffer() == nullptr)
            return;
        // Only the frame itself is written. Rows lie a padded width apart, so a 5 x 3 frame steps
        // 6 pixels per row, and the spare column and row are left to UploadTextureData.
        for (int y = 0; y < GetDataHeight(); ++y)
            for (int x = 0; x < GetDataWidth(); ++x)
                GetImageBuffer()[y * GetPaddedWidth() + x] = Pixel(x, y);
        UploadTextureData();
    }

    // ARGB32 in memory: A, R, G, B; red grows to the right, green upwards.
    static uint32_t Pixel(int x, int y)
    {
        // Alpha sits in the low byte, which comes first in little-endian memory. Pixel(4, 2) is
        // 0x000204FF.
        return 0xFFu | (static_cast<uint32_t>(x & 0xFF) << 8) |
               (static_cast<uint32_t>(y & 0xFF) << 16);
    }

    int updates = 0;

private:
    std::vector<TestVideoTexture*>* m_UpdateOrder;
};

using VideoTextureTest = TextureAssetTest;

TEST_F(VideoTextureTest, FrameSizesGetAPowerOfTwoTextureWithABorder)
{
    struct Case
    {
        int width, height;
        int textureWidth, textureHeight, paddedWidth, paddedHeight;
        float uvScaleX, uvScaleY;
    };
    // A dimension below its power of two gets one border pixel, while one that fills the texture
    // gets none: 480 becomes 481 in 512, but 512 and 1 stay. The UV scale is frame over texture
    // without the border, so 480 / 512 = 0.9375.
    const Case cases[] = {
        {480, 360, 512, 512, 481, 361, 0.9375F, 0.703125F},
        {512, 512, 512, 512, 512, 512, 1.0F, 1.0F},
        {100, 1, 128, 1, 101, 1, 0.78125F, 1.0F},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        TestVideoTexture video;
        GLCallCounter calls;
        video.InitVideoMemory(c.width, c.height);
        EXPECT_EQ(calls.Count("glTexImage2D"), 1);
        EXPECT_EQ(video.GetTextureWidth(), c.textureWidth);
        EXPECT_EQ(video.GetTextureHeight(), c.textureHeight);
        EXPECT_EQ(video.GetPaddedWidth(), c.paddedWidth);
        EXPECT_EQ(video.GetPaddedHeight(), c.paddedHeight);
        EXPECT_FLOAT_EQ(video.GetUVScaleX(), c.uvScaleX);
        EXPECT_FLOAT_EQ(video.GetUVScaleY(), c.uvScaleY);
        EXPECT_EQ(video.GetRuntimeMemorySize(), c.textureWidth * c.textureHeight * 4);
        ASSERT_NE(video.GetImageBuffer(), nullptr);
        EXPECT_EQ(video.GetImageBuffer()[0], 255u) << "opaque black";
    }
}

TEST_F(VideoTextureTest, UploadsRepeatTheLastRowAndColumnIntoTheBorder)
{
    TestVideoTexture video;
    video.InitVideoMemory(5, 3);
    ASSERT_EQ(video.GetPaddedWidth(), 6);
    ASSERT_EQ(video.GetPaddedHeight(), 4);
    video.Play();
    GLCallCounter calls;
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(calls.Count("glTexSubImage2D"), 1);
    EXPECT_TRUE(video.DidUpdateThisFrame());
    const uint32_t* buffer = video.GetImageBuffer();
    for (int y = 0; y < 3; ++y)
        EXPECT_EQ(buffer[y * 6 + 5], TestVideoTexture::Pixel(4, y)) << y;
    for (int x = 0; x < 5; ++x)
        EXPECT_EQ(buffer[3 * 6 + x], TestVideoTexture::Pixel(x, 2)) << x;
    // The corner belongs to both the border row and the border column, and repeats the last pixel
    // of the frame.
    EXPECT_EQ(buffer[3 * 6 + 5], TestVideoTexture::Pixel(4, 2));

    // The frame on the device: the 8 x 4 texture drawn over the surface, point sampled in the
    // middle of texel (2, 1) of the frame.
    device().SetTextureParams(video.GetTextureID(), kTexDimension2D, kTexFilterNearest,
                              kTexWrapClamp, 1, false, 0);
    // Eight texels of 8 pixels and four of 16 span a 64 x 64 surface; the added 4 and 8 reach the
    // texel's middle.
    const ColorRGBA32 texel = DrawAndRead(video.GetTextureID(), 2 * 8 + 4, 1 * 16 + 8);
    EXPECT_TRUE(PixelNear(texel, ColorRGBA32(2, 1, 0, 255), 1));

    Image frame(5, 3, kTextureFormatARGB32);
    ASSERT_TRUE(video.ExtractImage(&frame, 0));
    // ARGB keeps red at byte 1 of each 4-byte pixel, and red equals x.
    EXPECT_EQ(frame.GetRowPtr(2)[1 + 4 * 4], 4) << "red of pixel (4, 2)";
}

TEST_F(VideoTextureTest, ThePlayerLoopUpdatesOnlyPlayingTexturesInOrder)
{
    std::vector<TestVideoTexture*> order;
    TestVideoTexture first(&order), second(&order), stopped(&order);
    first.Play();
    second.Play();
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_EQ(order, (std::vector<TestVideoTexture*>{&first, &second}));
    EXPECT_EQ(stopped.updates, 0);
    EXPECT_FALSE(stopped.DidUpdateThisFrame());

    BaseVideoTexture::PauseVideoTextures();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_FALSE(second.IsPlaying());
    // Played again so that stopping has a playing texture to act on.
    first.Play();
    BaseVideoTexture::StopVideoTextures();
    EXPECT_FALSE(first.IsPlaying());
    order.clear();
    BaseVideoTexture::UpdateVideoTextures();
    EXPECT_TRUE(order.empty());
}

TEST_F(VideoTextureTest, ATooLargeFrameIsReportedAndGetsNoBuffer)
{
    TestVideoTexture video;
    LogCapture log;
    // At 4 bytes a pixel this frame needs 6.4 billion bytes, more than 32 bits can count.
    video.InitVideoMemory(40000, 40000);
    EXPECT_TRUE(log.Contains("integer overflow in multiplication")) << log.Console();
    EXPECT_EQ(video.GetImageBuffer(), nullptr);
    // Uploading without a buffer has to be harmless, since a producer may call it after a failed
    // InitVideoMemory.
    video.UploadTextureData();
    Image frame(4, 4, kTextureFormatARGB32);
    EXPECT_FALSE(video.ExtractImage(&frame, 0));
}
} // namespace
