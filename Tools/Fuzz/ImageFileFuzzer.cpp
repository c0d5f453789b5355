#include "Runtime/BaseClasses/ObjectDefines.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tools/Fuzz/FuzzObjectModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// One input is the bytes of one downloaded image file, decoded into a texture as script image
// loading does: once into a new texture, once into a texture that holds a smaller image with mips
// while the device asks for compression (so the readers' compressing path runs too). Whatever the
// bytes, the call must leave the texture with an image of the size and format it reports (the
// decoded picture or the placeholder), or answer false for a compressed result. The readers and
// the texture are built here, instrumented; the rest of the engine comes from the player's build
// as one shared library. There is no device: the texture's upload is left out.

namespace
{
constexpr int ClassID_DeviceFreeTexture = 22;

class DeviceFreeTexture : public Texture2D
{
    REGISTER_DERIVED_CLASS(DeviceFreeTexture, Texture2D)

public:
    using Texture2D::Texture2D;
    void UploadTexture(bool) override {}
};
} // namespace

IMPLEMENT_CLASS(DeviceFreeTexture)

namespace
{
void CheckDecodedImage(const Texture2D& texture, bool loaded)
{
    const int format = texture.GetTextureFormat();
    const bool uncompressed = format == kTextureFormatARGB32 || format == kTextureFormatRGB24;
    const size_t expected =
        texture.HasMipMap()
            ? CalculateImageMipMapSize(texture.GetDataWidth(), texture.GetDataHeight(), format)
            : CalculateImageSize(texture.GetDataWidth(), texture.GetDataHeight(), format);
    if (loaded != uncompressed || (loaded && (texture.GetRawImageData() == nullptr ||
                                              texture.GetCompleteImageSize() != expected)))
    {
        std::fprintf(stderr, "the image loaded does not match what the texture reports\n");
        std::abort();
    }
    if (!loaded)
        return;
    std::vector<ColorRGBA32> pixels(static_cast<size_t>(texture.GetDataWidth()) *
                                    texture.GetDataHeight());
    texture.GetPixels32(0, pixels.data());
}

void Load(const uint8_t* data, size_t size, bool compressing)
{
    Texture2D* texture = static_cast<Texture2D*>(
        Object::Produce(ClassID_DeviceFreeTexture, 0, kMemBaseObject, kCreateOnMainThread));
    texture->Reset();
    if (compressing)
        texture->InitTexture(2, 2, kTextureFormatARGB32, kTextureInitMipMap, 1);
    gGraphicsCaps.hasCompressionOnLoad = compressing;
    const bool loaded =
        LoadMemoryBufferIntoTexture(*texture, data, size, kLoadImageCompressed, compressing);
    gGraphicsCaps.hasCompressionOnLoad = false;
    CheckDecodedImage(*texture, loaded);
    DestroySingleObject(texture);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel([] { RegisterClass_DeviceFreeTexture(); });

    Load(data, size, false);
    Load(data, size, true);
    return 0;
}
