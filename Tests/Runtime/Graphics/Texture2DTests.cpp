/*
 * Takes Texture2D through its life: the serialized record and its checks on reading, creation
 * limits, upload and reload, pixel access, decoding of compressed levels, screen reads, PNG
 * encoding, and the queue by which a loading thread hands textures to the main thread. Most tests
 * make a texture, start a log capture or a GL call counter just before the step under test, and
 * then compare messages, counts and pixels. The upload tests use a subclass that counts its
 * uploads and can probe from inside one whether the queue is locked.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Tests/Runtime/Graphics/TextureAssetTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Runtime/GLCallCounter.h"
#include "Tests/Support/Runtime/PVRTCBlocks.h"
#include "Tests/Support/Runtime/TestClassIDs.h"

#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace
{
const ColorRGBA32 kTexture2DRed(255, 0, 0, 255);
const ColorRGBA32 kTexture2DGreen(0, 255, 0, 255);
const ColorRGBA32 kTexture2DBlue(0, 0, 255, 255);

using Texture2DTest = TextureAssetTest;

// Writes four bytes per texel in the order r, g, b, a, so it suits RGBA32 levels only. Rows are
// reached through GetRowPtr, which leaves the row stride to the image.
void FillRGBA32(Texture2D& texture, int image, ColorRGBA32 (*colour)(int x, int y))
{
    ImageReference level;
    // A failed ASSERT returns from this helper only; the calling test carries on with an unfilled
    // texture.
    ASSERT_TRUE(texture.GetWriteImageReference(&level, image, 0));
    for (int y = 0; y < level.GetHeight(); ++y)
        for (int x = 0; x < level.GetWidth(); ++x)
        {
            const ColorRGBA32 c = colour(x, y);
            uint8_t* p = level.GetRowPtr(y) + x * 4;
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
}

// A texture that, while it uploads, tries to queue another one from a loading thread, and records
// whether that could happen before its own upload ended.

class UploadProbeTexture : public Texture2D
{
    REGISTER_DERIVED_CLASS(UploadProbeTexture, Texture2D)

public:
    using Texture2D::Texture2D;

    void UploadTexture(bool dontUseSubImage) override
    {
        ++uploads;
        if (queueDuringUpload != nullptr)
        {
            Texture2D* other = queueDuringUpload;
            // The async policy forces a real thread. A deferred task would not start during
            // wait_for, and the probe would report a locked queue each time.
            std::future<void> queued =
                std::async(std::launch::async, [other] { other->AwakeFromLoadThreaded(); });
            // The wait has a limit because the uploading thread may itself hold the queue's lock.
            // Waiting without end would then deadlock, as the other thread needs that lock to
            // finish; a timeout is read as "could not queue".
            queuedDuringUpload =
                queued.wait_for(std::chrono::milliseconds(300)) == std::future_status::ready;
            // The destructor of a future from std::async blocks until its task ends. Kept in a
            // member, it outlives this call, so the upload can return and release the lock the
            // task may be waiting for.
            pending = std::move(queued);
        }
        Texture2D::UploadTexture(dontUseSubImage);
    }

    // Counts every call, including those a test causes while setting up, so a test that prepares
    // with an upload resets it first.
    int uploads = 0;
    // Not owned. Null turns the probe off.
    Texture2D* queueDuringUpload = nullptr;
    bool queuedDuringUpload = false;
    // Has to be waited for before a test relies on the other texture being queued.
    std::future<void> pending;
};

// The constant below exists for its initializer, which registers the class during static
// initialization, ahead of the tests that make one.
IMPLEMENT_CLASS(UploadProbeTexture)
const int kRegisteredUploadProbe = RegisterClass_UploadProbeTexture();

TEST_F(Texture2DTest, StoredFormNamesItsFieldsWithTheirMetaFlags)
{
    Texture2D& texture = Make(4, 2, kTextureFormatRGBA32);
    const TypeTree tree = DescribeValue(texture);
    EXPECT_EQ(tree.m_TypeName, "Texture2D");
    // The order counts as much as the names: the children are compared by position, and
    // StoredTexture::Bytes below writes its values in this same order.
    const std::vector<std::pair<std::string, TransferMetaFlags>> expected = {
        {"m_Name", kMetaHidden},
        {"m_Width", kMetaReadOnly},
        {"m_Height", kMetaReadOnly},
        {"m_CompleteImageSize", kMetaReadOnly},
        {"m_TextureFormat", kMetaHidden},
        {"m_MipMap", kMetaReadOnly},
        {"m_IsReadable", 0},
        {"m_ReadAllowed", kMetaReadOnly},
        {"m_ImageCount", kMetaReadOnly},
        {"m_TextureDimension", kMetaHidden},
        {"m_TextureSettings", 0},
        {"m_LightmapFormat", 0},
        {"m_ColorSpace", 0},
        {"image data", 0},
    };
    // An ASSERT, because the loop indexes the expected list by the child's position.
    ASSERT_EQ(tree.m_Children.size(), expected.size());
    size_t i = 0;
    for (const TypeTree& child : tree.m_Children)
    {
        EXPECT_EQ(child.m_FieldName, expected[i].first);
        // The type-tree transfer adds its own alignment marks.
        EXPECT_EQ(child.m_MetaFlags & ~(kMetaAlignAfter | kMetaChildAligns), expected[i].second)
            << child.m_FieldName;
        ++i;
    }
    // The typeless block's flags go on its bytes.
    const TypeTree* node = &tree.m_Children.back();
    // Follows the last child at each level until the "data" node. If there is none, the walk ends
    // at a leaf and the name check below fails.
    while (!node->m_Children.empty() && node->m_FieldName != "data")
        node = &node->m_Children.back();
    EXPECT_EQ(node->m_FieldName, "data");
    EXPECT_EQ(node->m_MetaFlags & kMetaHidden, kMetaHidden);
}

TEST_F(Texture2DTest, StoredFormRoundTripsPixelsAndSettings)
{
    Texture2D& source = Make(4, 2, kTextureFormatRGBA32, kTextureInitMipMap, 1);
    source.SetName("bricks");
    // 4 x 2, 2 x 1 and 1 x 1 texels of 4 bytes make 44 bytes. As 7 is odd, the products stay
    // distinct modulo 256 for all of them, so a shifted or swapped byte shows up.
    for (size_t i = 0; i < source.GetCompleteImageSize(); ++i)
        source.GetRawImageData()[i] = static_cast<uint8_t>(i * 7);
    source.GetSettings().m_WrapMode = 1;
    // Non-readable textures lose their pixels after an upload, not on being stored or read, so the
    // copy below must still have its data.
    source.SetIsReadable(false);
    const dynamic_array<unsigned char> bytes = WriteToBytes(source);

    Texture2D& copy = Make(0, 0, 0);
    ReadFromBytes(bytes, copy);
    EXPECT_STREQ(copy.GetName(), "bricks");
    EXPECT_EQ(copy.GetDataWidth(), 4);
    EXPECT_EQ(copy.GetDataHeight(), 2);
    EXPECT_TRUE(copy.HasMipMap());
    EXPECT_FALSE(copy.IsReadable());
    EXPECT_EQ(copy.GetSettings().m_WrapMode, 1);
    EXPECT_EQ(copy.GetGLWidth(), 4);
    ASSERT_EQ(copy.GetCompleteImageSize(), source.GetCompleteImageSize());
    ASSERT_NE(copy.GetRawImageData(), nullptr);
    EXPECT_EQ(std::memcmp(copy.GetRawImageData(), source.GetRawImageData(),
                          source.GetCompleteImageSize()),
              0);
}

// The stored record of a texture, field by field.
struct StoredTexture
{
    // The defaults form a consistent record: 4 x 4 texels of 4 bytes are 64 bytes, in one image
    // without mips. Each case below breaks it by changing as few fields as it needs.
    int width = 4;
    int height = 4;
    int completeImageSize = 64;
    int format = kTextureFormatRGBA32;
    bool mipMap = false;
    int imageCount = 1;
    int dimension = 2;
    // The length written in front of the pixels. It is separate from the number of bytes that
    // really follow, so that a record can be cut short.
    uint32_t byteCount = 64;
    size_t bytesPresent = 64;

    dynamic_array<unsigned char> Bytes() const
    {
        ByteBuilder b;
        // A string is its length and then its characters; four characters need no padding to reach
        // the next 4-byte boundary.
        b.Int32(4).Chars("name");
        b.Int32(width).Int32(height).Int32(completeImageSize).Int32(format);
        // Three one-byte flags (mipmaps, readable, read allowed) and a zero that pads them to four
        // bytes.
        b.UInt8(mipMap).UInt8(1).UInt8(1).UInt8(0);
        b.Int32(imageCount).Int32(dimension);
        // The four values of the texture settings; the lightmap format and colour space follow on
        // the next line.
        b.Int32(1).Int32(1).Float(0.0F).Int32(0);
        b.Int32(0).Int32(0);
        b.Int32(static_cast<int32_t>(byteCount)).Zeros(bytesPresent);
        return b.Array();
    }
};

TEST_F(Texture2DTest, InconsistentRecordsAreRefusedWithoutData)
{
    struct Case
    {
        const char* name;
        StoredTexture record;
        // Part of the message expected in the log, or null when the record must be accepted
        // silently.
        const char* message;
    };
    std::vector<Case> cases;
    {
        StoredTexture r;
        cases.push_back({"a consistent record", r, nullptr});
    }
    {
        StoredTexture r;
        r.format = 21;
        cases.push_back({"a format that is not valid", r, "its format 21 is not valid"});
    }
    {
        StoredTexture r;
        // Count and bytes agree with each other here, but the record still claims a complete image
        // size of 64.
        r.byteCount = 32;
        r.bytesPresent = 32;
        cases.push_back({"fewer bytes than the images need", r, "32 bytes of image data"});
    }
    {
        StoredTexture r;
        // All three sizes agree on 16, so only the comparison with the format, which needs 64
        // bytes for 4 x 4 texels, can refuse it.
        r.completeImageSize = 16;
        r.byteCount = 16;
        r.bytesPresent = 16;
        cases.push_back({"an image size below the format's", r, "do not make 1 images"});
    }
    {
        StoredTexture r;
        // Six images of 64 bytes would need 384 bytes, and 64 are stored.
        r.imageCount = 6;
        cases.push_back({"more images than bytes", r, "do not make 6 images"});
    }
    {
        StoredTexture r;
        // A full chain of 4 x 4, 2 x 2 and 1 x 1 texels takes 64 + 16 + 4 = 84 bytes, which is 20
        // more than are stored.
        r.mipMap = true;
        cases.push_back({"a mip chain the bytes lack", r, "with mipmaps"});
    }
    {
        StoredTexture r;
        r.width = 20000;
        cases.push_back({"a side out of range", r, "out of range"});
    }
    {
        StoredTexture r;
        // The count still promises 64 bytes, so the reader runs out of input in the middle of the
        // pixels.
        r.bytesPresent = 10;
        cases.push_back({"a record cut inside its pixels", r, "is refused"});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D& texture = Make(0, 0, 0);
        LogCapture log;
        ReadFromBytes(c.record.Bytes(), texture);
        if (c.message == nullptr)
        {
            EXPECT_NE(texture.GetRawImageData(), nullptr);
            EXPECT_TRUE(log.Messages().empty()) << log.Console();
            continue;
        }
        // A refused record must leave neither a block nor a size behind, or later pixel access
        // would trust sizes that do not fit.
        EXPECT_EQ(texture.GetRawImageData(), nullptr);
        EXPECT_EQ(texture.GetCompleteImageSize(), 0u);
        EXPECT_TRUE(log.Contains(c.message)) << log.Console();
    }
}

TEST_F(Texture2DTest, InitTextureLimits)
{
    struct Case
    {
        int width, height, format;
        const char* message;
    };
    // A side of 10000 is the largest accepted: 10001 is refused for width and height alike, as is
    // -1.
    const Case cases[] = {
        {10001, 1, kTextureFormatRGBA32, "Texture has out of range widht / height"},
        {-1, 1, kTextureFormatRGBA32, "Texture has out of range widht / height"},
        {1, -1, kTextureFormatRGBA32, "Texture has out of range widht / height"},
        {1, 10001, kTextureFormatRGBA32, "Texture has out of range widht / height"},
        {1, 1, 21, "TextureFormat is invalid!"},
        {1, 1, 0, "TextureFormat is invalid!"},
        {10000, 1, kTextureFormatRGBA32, nullptr},
        {16, 16, kTextureFormatPVRTC_RGB4, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " format " << c.format);
        Texture2D& texture = Make(2, 2, kTextureFormatAlpha8);
        // A refused InitTexture must leave the old block in place, which the unchanged pointer and
        // the old width of 2 show.
        const uint8_t* before = texture.GetRawImageData();
        LogCapture log;
        const bool made = texture.InitTexture(c.width, c.height, c.format, 0, 1);
        EXPECT_EQ(made, c.message == nullptr);
        if (c.message != nullptr)
        {
            EXPECT_TRUE(log.Contains(c.message)) << log.Console();
            EXPECT_EQ(texture.GetRawImageData(), before);
            EXPECT_EQ(texture.GetDataWidth(), 2);
        }
        else
            EXPECT_EQ(texture.GetDataWidth(), c.width);
    }
    {
        SCOPED_TRACE("a block too large for 32 bits fails without a message");
        Texture2D& texture = Make(2, 2, kTextureFormatAlpha8);
        LogCapture log;
        // Both sides are within the limit of 10000, so it is the total size over two images that
        // makes this fail.
        EXPECT_FALSE(texture.InitTexture(10000, 10000, kTextureFormatARGBFloat, 0, 2));
        EXPECT_TRUE(log.Messages().empty());
    }
}

ColorRGBA32 NPOTPicture(int x, int y)
{
    // Red left of column 50, green right of it; the top four rows blue.
    if (y >= 56)
        return kTexture2DBlue;
    return x < 50 ? kTexture2DRed : kTexture2DGreen;
}

TEST_F(Texture2DTest, NonPowerOfTwoImagesUploadScaledAndPadded)
{
    Texture2D& texture = Make(100, 60, kTextureFormatRGBA32);
    FillRGBA32(texture, 0, NPOTPicture);
    GLCallCounter calls;
    texture.UpdateImageDataDontTouchMipmap();
    // One image is the picture scaled to 128 x 64, the other the picture at its own size with
    // padding around it.
    EXPECT_EQ(calls.Count("glTexImage2D"), 2);
    ASSERT_TRUE(texture.IsUploaded());
    ASSERT_TRUE(texture.IsUnscaledUploaded());
    EXPECT_NE(texture.GetUnscaledTextureID(), texture.GetTextureID());
    EXPECT_EQ(texture.GetGLWidth(), 128);
    EXPECT_EQ(texture.GetGLHeight(), 64);
    // Texel sizes follow the device texture of 128 x 64, not the stored 100 x 60.
    EXPECT_FLOAT_EQ(texture.GetTexelSizeX(), 1.0F / 128);
    EXPECT_FLOAT_EQ(texture.GetTexelSizeY(), 1.0F / 64);

    // The 128 x 64 texture drawn over 64 x 64 pixels: pixel x shows texels 2x and 2x + 1.
    struct Probe
    {
        const char* name;
        int x, y;
        ColorRGBA32 scaled, padded;
    };
    // The probes sit where the two versions differ. Pixel 30 shows texels 60 and 61: scaled, texel
    // 61 comes from column 61 * 100 / 128 = 47, left of 50 and so red; padded, it is column 61
    // itself, which is green. Row 57 scales to 57 * 60 / 64 = 53, below the blue rows that start
    // at 56. Beyond column 99 and row 59 the padding must repeat the edge colour.
    const Probe probes[] = {
        {"the left of both", 10, 10, kTexture2DRed, kTexture2DRed},
        {"texel 61: scaled from column 47, padded column 61", 30, 10, kTexture2DRed,
         kTexture2DGreen},
        {"the padding right of column 99", 60, 10, kTexture2DGreen, kTexture2DGreen},
        {"row 57: scaled from row 53, padded row 57", 10, 57, kTexture2DRed, kTexture2DBlue},
        {"the padding above row 59", 10, 62, kTexture2DBlue, kTexture2DBlue},
    };
    for (const Probe& p : probes)
    {
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(PixelNear(DrawAndRead(texture.GetTextureID(), p.x, p.y), p.scaled, 8));
        EXPECT_TRUE(PixelNear(DrawAndRead(texture.GetUnscaledTextureID(), p.x, p.y), p.padded, 8));
    }
}

TEST_F(Texture2DTest, NonReadableTexturesGiveUpTheirPixelsAfterTheUpload)
{
    Texture2D& texture = Make(8, 8, kTextureFormatRGBA32);
    texture.SetName("secret");
    texture.SetIsReadable(false);
    texture.UpdateImageData();
    EXPECT_TRUE(texture.IsUploaded());
    EXPECT_EQ(texture.GetRawImageData(), nullptr);
    EXPECT_EQ(texture.GetCompleteImageSize(), 0u);
    LogCapture log;
    // A refused read still returns a colour, opaque white, next to the logged message.
    const ColorRGBAf white = texture.GetPixel(0, 1, 1);
    EXPECT_EQ(white.r, 1.0F);
    EXPECT_EQ(white.a, 1.0F);
    EXPECT_TRUE(log.Contains("Texture 'secret' is not readable, the texture memory can not be "
                             "accessed from scripts."))
        << log.Console();
    log.Clear();
    texture.Compress(true);
    EXPECT_TRUE(log.Contains("Texture 'secret' is not readable, Compress will not work."));
    log.Clear();
    EXPECT_FALSE(texture.Resize(4, 4, kTextureFormatRGBA32, false));
    EXPECT_TRUE(log.Contains("Texture is not readable."));
}

TEST_F(Texture2DTest, ReloadAndTheMasterTextureLimitUploadAgain)
{
    Texture2D& texture = Make(8, 8, kTextureFormatRGBA32, kTextureInitMipMap);
    texture.UpdateImageData();
    {
        GLCallCounter calls;
        texture.Reload();
        EXPECT_EQ(calls.Count("glDeleteTextures"), 1);
        // An 8 x 8 chain has the levels 8, 4, 2 and 1, each sent with one call.
        EXPECT_EQ(calls.Count("glTexImage2D"), 4) << calls.Summary();
    }
    {
        SCOPED_TRACE("a new master texture limit reloads every texture, one top level fewer");
        UploadProbeTexture& probe = Make<UploadProbeTexture>(4, 4, kTextureFormatRGBA32);
        Texture::SetMasterTextureLimit(1, true);
        // The probe was never uploaded by the test, so its single upload comes from the limit
        // change itself.
        EXPECT_EQ(probe.uploads, 1);
        GLCallCounter calls;
        texture.Reload();
        // With the top level skipped, 4, 2 and 1 remain.
        EXPECT_EQ(calls.Count("glTexImage2D"), 3) << calls.Summary();
    }
    {
        SCOPED_TRACE("a decoded texture made non-readable cannot be rebuilt");
        texture.SetIsReadable(false);
        texture.SetIsUnreloadable(true);
        GLCallCounter calls;
        texture.Reload();
        // No calls at all means no delete either: the texture on the device is kept, as nothing
        // could replace it.
        EXPECT_EQ(calls.Total(), 0);
    }
}

TEST_F(Texture2DTest, PixelAccessReportsEveryRefusal)
{
    Texture2D& texture = Make(4, 4, kTextureFormatRGBA32);
    texture.SetName("pixels");
    Texture2D& empty = Make(0, 0, 0);
    empty.SetName("empty");
    Texture2D& compressed = Make(16, 16, kTextureFormatPVRTC_RGB4);
    // Its data holds the levels 5, 2 and 1; the device texture (8 wide) has a fourth.
    Texture2D& unevenMips = Make(5, 5, kTextureFormatRGBA32, kTextureInitMipMap);
    // No case asks for more than one texel, so this buffer would be large enough even if a call
    // were not refused.
    ColorRGBAf block[16];
    struct Case
    {
        const char* name;
        // Wrapped in a function so that the call runs after the log capture has started.
        std::function<void()> call;
        const char* message;
    };
    // GetPixels takes the mip level before the buffer, while SetPixels takes the colour count
    // there and the mip last. Asking ReadPixels for image 1 must report the image even though the
    // RGBA32 format would be refused too. The expected texts are only parts of the messages.
    const Case cases[] = {
        {"GetPixel of image 1", [&] { texture.GetPixel(1, 0, 0); },
         "GetPixel called on an undefined image (valid values are 0 - 0"},
        {"SetPixel of image -1", [&] { texture.SetPixel(-1, 0, 0, ColorRGBAf(0, 0, 0, 0)); },
         "SetPixel called on an undefined image (valid values are 0 - 0"},
        {"GetPixelBilinear of image 2", [&] { texture.GetPixelBilinear(2, 0, 0); },
         "GetPixelBilinear called on an undefined image (valid values are 0 - 0"},
        {"a texture without data", [&] { empty.GetPixel(0, 0, 0); }, "Texture 'empty' has no data"},
        {"GetPixels of mip 1 without mips", [&] { texture.GetPixels(0, 0, 1, 1, 1, block); },
         "Invalid mip level"},
        {"SetPixels of mip 3", [&] { texture.SetPixels(0, 0, 1, 1, 1, block, 3); },
         "Invalid mip level"},
        {"GetPixels below the stored levels", [&] { unevenMips.GetPixels(0, 0, 1, 1, 3, block); },
         "Invalid mip level"},
        {"SetPixels below the stored levels",
         [&] { unevenMips.SetPixels(0, 0, 1, 1, 1, block, 3); }, "Invalid mip level"},
        {"SetPixel of a compressed texture",
         [&] { compressed.SetPixel(0, 0, 0, ColorRGBAf(0, 0, 0, 0)); },
         "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
        {"EncodeToPNG of RGBA32",
         [&]
         {
             std::vector<unsigned char> png;
             texture.EncodeToPNG(png);
         },
         "Unsupported image format - the texture needs to be ARGB32 or RGB24"},
        {"ReadPixels into RGBA32", [&] { texture.ReadPixels(0, 0, 0, 1, 1, 0, 0, false, false); },
         "Unsupported image format - the texture needs to be ARGB32 or RGB24"},
        {"ReadPixels of image 1", [&] { texture.ReadPixels(1, 0, 0, 1, 1, 0, 0, false, false); },
         "ReadPixels called on undefined image 1 (valid values are 0 - 0"},
        {"Resize to DXT5", [&] { texture.Resize(8, 8, kTextureFormatDXT5, false); },
         "Can't resize to a compressed texture format"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        c.call();
        EXPECT_TRUE(log.Contains(c.message)) << log.Console();
    }
    EXPECT_EQ(texture.GetDataWidth(), 4) << "the refused resize keeps the texture";
    EXPECT_EQ(texture.GetTextureFormat(), kTextureFormatRGBA32);
    LogCapture log;
    // The width is 0, so the call succeeds without touching the null buffer.
    EXPECT_TRUE(texture.GetPixels(0, 0, 0, 3, 0, nullptr));
    EXPECT_TRUE(log.Messages().empty()) << "an empty rectangle reads nothing";
}

TEST_F(Texture2DTest, PixelsWrittenAreReadBack)
{
    Texture2D& texture = Make(4, 4, kTextureFormatARGB32, kTextureInitMipMap);
    texture.SetPixel(0, 1, 2, ColorRGBAf(1.0F, 0.5F, 0.0F, 1.0F));
    const ColorRGBAf pixel = texture.GetPixel(0, 1, 2);
    // Eight bits cannot hold 0.5 exactly: the nearest steps are 127 / 255 = 0.498 and 128 / 255 =
    // 0.502.
    EXPECT_NEAR(pixel.g, 0.5F, 0.01F);
    std::vector<ColorRGBAf> colours(4, ColorRGBAf(0.0F, 0.0F, 1.0F, 1.0F));
    // Level 1 of a 4 x 4 texture is 2 x 2, hence four colours; it is written without changing
    // level 0.
    EXPECT_TRUE(texture.SetPixels(0, 0, 2, 2, 4, colours.data(), 1));
    std::vector<ColorRGBA32> level1(4);
    ASSERT_TRUE(texture.GetPixels32(1, level1.data()));
    for (const ColorRGBA32& c : level1)
        EXPECT_EQ(c, ColorRGBA32(0, 0, 255, 255));
    std::vector<ColorRGBA32> level0(16, ColorRGBA32(9, 9, 9, 9));
    texture.SetPixels32(0, level0.data());
    // SetPixels32 changes level 0 alone. The rebuild replaces the blue written to level 1 above,
    // and averaging equal colours gives that same colour.
    texture.RebuildMipMap();
    ASSERT_TRUE(texture.GetPixels32(1, level1.data()));
    EXPECT_EQ(level1[3], ColorRGBA32(9, 9, 9, 9)) << "the mips follow level 0";
}

TEST_F(Texture2DTest, GetPixels32DecodesCompressedLevels)
{
    Texture2D& texture = Make(16, 16, kTextureFormatPVRTC_RGB4, kTextureInitMipMap);
    ASSERT_NE(texture.GetRawImageData(), nullptr);
    const uint32_t colour = pvrtcblocks::ColourWord(0, pvrtcblocks::OpaqueB(255, 0, 0), false);
    uint32_t* words = reinterpret_cast<uint32_t*>(texture.GetRawImageData());
    // A block is two words, the modulation first and the colours second, so the loop steps by two
    // over the levels.
    for (size_t i = 0; i + 1 < texture.GetCompleteImageSize() / 4; i += 2)
    {
        // With all bits set, each texel takes the second colour in full. Every block holds the
        // same red, so blending between neighbouring blocks cannot change it.
        words[i] = 0xFFFFFFFF;
        words[i + 1] = colour;
    }
    // The 2 x 2 level: exactly four colours.
    std::vector<ColorRGBA32> out(5, ColorRGBA32(1, 2, 3, 4));
    // Level 3 of a 16 x 16 texture is 2 x 2 (16, 8, 4, 2), smaller than one block. The decoder
    // must cut its output to four colours, and the fifth entry shows whether it wrote past them.
    ASSERT_TRUE(texture.GetPixels32(3, out.data()));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(out[i], ColorRGBA32(255, 0, 0, 255)) << i;
    EXPECT_EQ(out[4], ColorRGBA32(1, 2, 3, 4));

    Texture2D& dxt = Make(8, 8, kTextureFormatDXT1);
    EXPECT_FALSE(dxt.GetPixels32(0, out.data())) << "no software decoder";
}

// A 2 bpp level 8 texels high stores 2 x 2 blocks; decoding it as 16 texels high would blend in
// the four blocks behind it (the end of the data here).
TEST_F(Texture2DTest, GetPixels32ReadsOnlyTheBlocksATwoBitLevelStores)
{
    Texture2D& texture = Make(16, 8, kTextureFormatPVRTC_RGB2);
    // 16 x 8 texels at 2 bits are 32 bytes, or four blocks of 8 bytes.
    ASSERT_EQ(texture.GetCompleteImageSize(), 32u);
    const std::vector<uint32_t> blocks =
        pvrtcblocks::SolidLevel(true, 16, 8, 0xFFFFFFFF,
                                pvrtcblocks::ColourWord(0, pvrtcblocks::OpaqueB(0, 0, 255), false));
    std::memcpy(texture.GetRawImageData(), blocks.data(), 32);
    std::vector<ColorRGBA32> out(16 * 8);
    ASSERT_TRUE(texture.GetPixels32(0, out.data()));
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], ColorRGBA32(0, 0, 255, 255)) << i;

    // PowerVR blocks are ordered only over power-of-two grids.
    Texture2D& npot = Make(24, 8, kTextureFormatPVRTC_RGB2);
    std::vector<ColorRGBA32> npotOut(24 * 8, ColorRGBA32(1, 2, 3, 4));
    // A width of 24 is refused before anything is written, so the first colour keeps its marker
    // value.
    EXPECT_FALSE(npot.GetPixels32(0, npotOut.data()));
    EXPECT_EQ(npotOut[0], ColorRGBA32(1, 2, 3, 4));
}

TEST_F(Texture2DTest, ReadPixelsCopiesTheScreenInsideTheTexture)
{
    const float green[4] = {0.0F, 1.0F, 0.0F, 1.0F};
    // The whole screen is green, so a texel that was copied can be told from one left at zero.
    device().Clear(kGfxClearColor, green, 1.0F, 0);
    struct Case
    {
        const char* name;
        int x, y, width, height, destX, destY;
        int written; // green pixels expected in the 8 x 8 texture
    };
    // The counts are the copied columns times rows. At destination (4, 6) an 8 x 8 texture has
    // room for 4 x 2 = 8; at (-2, -1) a 4 x 4 source loses two columns and one row, leaving 2 x 3
    // = 6; a source starting at -3 keeps one column of four rows, so 4.
    const Case cases[] = {
        {"inside", 0, 0, 4, 4, 2, 2, 16},
        {"cut at the far edges", 0, 0, 8, 8, 4, 6, 8},
        {"a negative destination skips as much of the source", 0, 0, 4, 4, -2, -1, 6},
        {"a destination past the texture writes nothing", 0, 0, 4, 4, 8, 0, 0},
        {"far past on both sides", 0, 0, 4, 4, -100, 100, 0},
        {"a source off the screen's lower left shrinks", -3, 0, 4, 4, 0, 0, 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Texture2D& texture = Make(8, 8, kTextureFormatRGB24);
        // Also clears three bytes behind the 8 * 8 * 3 = 192 of the image, so the test counts on
        // the block having that much spare room. A copy running over the end would change them.
        std::memset(texture.GetRawImageData(), 0, texture.GetCompleteImageSize() + 3);
        texture.ReadPixels(0, c.x, c.y, c.width, c.height, c.destX, c.destY, false, false);
        int written = 0;
        for (int i = 0; i < 64; ++i)
            written += texture.GetRawImageData()[i * 3 + 1] == 255 ? 1 : 0;
        EXPECT_EQ(written, c.written);
        for (int spare = 0; spare < 3; ++spare)
            EXPECT_EQ(texture.GetRawImageData()[192 + spare], 0) << "nothing past the end";
    }
}

TEST_F(Texture2DTest, EncodeToPNGRoundTripsThroughTheImageReader)
{
    for (int format : {kTextureFormatARGB32, kTextureFormatRGB24})
    {
        SCOPED_TRACE(format);
        Texture2D& texture = Make(5, 3, format);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                texture.SetPixel(0, x, y, ColorRGBAf(x / 4.0F, y / 2.0F, 0.5F, 1.0F));
        std::vector<unsigned char> png;
        ASSERT_TRUE(texture.EncodeToPNG(png));
        Texture2D& decoded = Make(0, 0, 0);
        ASSERT_TRUE(LoadMemoryBufferIntoTexture(decoded, png.data(), png.size(),
                                                kLoadImageUncompressed, false));
        ASSERT_EQ(decoded.GetDataWidth(), 5);
        // The reader yields ARGB32 for both sources, even for the one without alpha.
        ASSERT_EQ(decoded.GetTextureFormat(), kTextureFormatARGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(ColorRGBA32(decoded.GetPixel(0, x, y)),
                          ColorRGBA32(texture.GetPixel(0, x, y)))
                    << x << ", " << y;
    }
}

TEST_F(Texture2DTest, TheLoadingThreadsQueueIsUploadedByTheMainThread)
{
    struct Case
    {
        const char* name;
        int extraAlphaBytes; // beside a 512 x 256 RGBA32 texture of 524288 bytes
        bool loadingThreadMayQueue;
    };
    // 512 * 256 * 4 = 524288 bytes. One Alpha8 texel more moves the batch over the threshold, and
    // the lock is then kept during the uploads.
    const Case cases[] = {{"exactly 524288 bytes: uploads after unlocking", 0, true},
                          {"524289 bytes: uploads under the lock", 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        UploadProbeTexture& big = Make<UploadProbeTexture>(512, 256, kTextureFormatRGBA32);
        std::vector<UploadProbeTexture*> batch = {&big};
        if (c.extraAlphaBytes > 0)
            batch.push_back(&Make<UploadProbeTexture>(1, 1, kTextureFormatAlpha8));
        UploadProbeTexture& late = Make<UploadProbeTexture>(4, 4, kTextureFormatRGBA32);
        // While big uploads, it tries to queue this texture from another thread.
        big.queueDuringUpload = &late;

        std::thread loading(
            [&]
            {
                for (UploadProbeTexture* texture : batch)
                    texture->AwakeFromLoadThreaded();
            });
        // Joining first makes sure the whole batch is in the queue before the integration looks at
        // it.
        loading.join();
        EXPECT_EQ(big.uploads, 0) << "queued, not uploaded";
        Texture2D::IntegrateLoadedImmediately();
        // In the locked case the task can finish only after the integration has released the lock.
        // Waiting here makes certain that the late texture is queued before the next integration.
        big.pending.wait();
        for (UploadProbeTexture* texture : batch)
            EXPECT_EQ(texture->uploads, 1);
        EXPECT_EQ(big.queuedDuringUpload, c.loadingThreadMayQueue);
        // Even where it could be queued during the upload, it must not join the batch already
        // being worked on.
        EXPECT_EQ(late.uploads, 0);
        big.queueDuringUpload = nullptr;
        Texture2D::IntegrateLoadedImmediately();
        EXPECT_EQ(late.uploads, 1) << "the next integration takes what came late";
    }
}

TEST_F(Texture2DTest, AwakeUploadsUnlessThereIsNothingToUpload)
{
    struct Case
    {
        const char* name;
        AwakeFromLoadMode mode;
        bool withData;
        bool uploadedBefore;
        bool uploads;
    };
    const Case cases[] = {
        {"made from code without data", kInstantiateOrCreateFromCodeAwakeFromLoad, false, false,
         false},
        {"made from code with data", kInstantiateOrCreateFromCodeAwakeFromLoad, true, false, true},
        {"read on the loading thread and uploaded", kDidLoadThreaded, true, true, false},
        {"read on the loading thread, not uploaded", kDidLoadThreaded, true, false, true},
        {"loaded from disk", kDidLoadFromDisk, true, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A width of 0 makes a texture without data.
        UploadProbeTexture& texture =
            Make<UploadProbeTexture>(c.withData ? 4 : 0, 4, kTextureFormatRGBA32);
        if (c.uploadedBefore)
            texture.UpdateImageData();
        // Drops the upload made during setup, so that only those from AwakeFromLoad are counted.
        texture.uploads = 0;
        texture.AwakeFromLoad(c.mode);
        EXPECT_EQ(texture.uploads, c.uploads ? 1 : 0);
    }
}
} // namespace
