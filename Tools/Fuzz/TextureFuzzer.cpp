#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ProceduralMaterial.h"
#include "Runtime/Graphics/ProceduralTexture.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SubstanceArchive.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Texture3D.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/SerializationMetaFlags.h"
#include "Runtime/Serialize/SerializedFileMetadata.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryRead.h"
#include "Runtime/Serialize/TransferFunctions/StreamedBinaryWrite.h"
#include "Tools/Fuzz/FuzzInputBlocks.h"
#include "Tools/Fuzz/FuzzObjectModel.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// One input is the bytes of one serialized file. Every 2D, cube and volume texture of a file that
// opens is read through the texture's own read transfer, as from a downloaded bundle, then used
// the way the upload and scripts use a texture without a device: every image filtered to the
// device size, every stored level read as colours, pixels read and written, mips rebuilt, a PNG
// encoded and the stored form written again. A record whose pixels do not match its size, format,
// mips and image count must be refused at load with no pixels kept: anything else aborts here.
// Render textures, procedural materials, textures and their archives are read and written again
// the same way; a render texture must keep only formats of its tables, and a procedural texture
// only a baked image its baked parameters describe.
// The texture code is built here, instrumented; the rest of the engine comes from the player's
// build as one shared library.

namespace
{
const size_t kBlockSize = 512;
// Larger images are only read and checked: filtering them takes too long per input.
const size_t kLargestExercisedImage = 1 << 20;

bool IsTextureClass(int classID)
{
    return classID == ClassID(Texture2D) || classID == ClassID(Cubemap) ||
           classID == ClassID(Texture3D);
}

void CheckKeptPixelsMatchTheRecord(const Texture2D& texture)
{
    if (texture.GetRawImageData() == nullptr)
        return;
    const int width = texture.GetDataWidth();
    const int height = texture.GetDataHeight();
    const int format = texture.GetTextureFormat();
    const size_t imageSize = texture.HasMipMap() ? CalculateImageMipMapSize(width, height, format)
                                                 : CalculateImageSize(width, height, format);
    if (!IsValidTextureFormat(format) || width < 0 || height < 0 ||
        texture.GetCompleteImageSize() != imageSize)
    {
        std::fprintf(stderr, "a texture kept pixels its record does not describe\n");
        std::abort();
    }
}

void WriteStoredForm(Object& object)
{
    dynamic_array<unsigned char> stored;
    MemoryCacheWriter target(stored);
    StreamedBinaryWrite<false> write;
    write.Init(kTransferFileForm, kBuildNoTargetPlatform);
    write.GetCachedWriter().InitWrite(target);
    object.VirtualRedirectTransfer(write);
    write.GetCachedWriter().CompleteWriting();
}

void Exercise(Texture2D& texture)
{
    CheckKeptPixelsMatchTheRecord(texture);
    WriteStoredForm(texture);
    if (texture.GetRawImageData() == nullptr ||
        texture.GetCompleteImageSize() > kLargestExercisedImage)
        return;
    const int images = texture.GetImageCount();
    for (int image = 0; image < images; ++image)
    {
        Image scaled(texture.GetGLWidth(), texture.GetGLHeight(), kTextureFormatRGBA32);
        texture.ExtractImage(&scaled, image);
        texture.GetPixel(image, texture.GetDataWidth() - 1, texture.GetDataHeight() - 1);
        texture.GetPixelBilinear(image, 0.75F, 0.25F);
    }
    for (int mip = 0; mip < texture.CountDataMipmaps(); ++mip)
    {
        const int width = std::max(texture.GetDataWidth() >> mip, 1);
        const int height = std::max(texture.GetDataHeight() >> mip, 1);
        std::vector<ColorRGBA32> colours(static_cast<size_t>(width) * height);
        if (texture.GetPixels32(mip, colours.data()))
            texture.SetPixels32(mip, colours.data());
    }
    texture.SetPixel(images - 1, 0, 0, ColorRGBAf(0.5F, 0.25F, 1.0F, 1.0F));
    std::vector<ColorRGBAf> block(4);
    if (texture.GetPixels(0, 0, 2, 2, 0, block.data(), images - 1))
        texture.SetPixels(0, 0, 2, 2, 4, block.data(), 0, images - 1);
    texture.RebuildMipMap();
    std::vector<unsigned char> png;
    texture.EncodeToPNG(png);
    WriteStoredForm(texture);
}

bool IsRenderOrProceduralClass(int classID)
{
    return classID == ClassID(RenderTexture) || classID == ClassID(ProceduralTexture) ||
           classID == ClassID(ProceduralMaterial) || classID == ClassID(SubstanceArchive);
}

void CheckReadRecord(Object& object)
{
    if (RenderTexture* target = dynamic_pptr_cast<RenderTexture>(&object))
    {
        if (target->GetColorFormat() < 0 || target->GetColorFormat() >= kRTFormatCount ||
            target->GetDepthFormat() < kDepthFormatNone ||
            target->GetDepthFormat() > kDepthFormat24)
        {
            std::fprintf(stderr, "a render texture kept a format past its tables\n");
            std::abort();
        }
        EstimateRenderTextureSize(target->GetDataWidth(), target->GetDataHeight(),
                                  target->GetColorFormat(), target->GetDepthFormat(),
                                  target->GetIsCubemap(), target->HasMipMap());
    }
    if (ProceduralTexture* procedural = dynamic_pptr_cast<ProceduralTexture>(&object))
    {
        const TextureParameters& baked = procedural->GetBakedParameters();
        if (baked.width != 0 && procedural->GetBakedData().size() <
                                    CalculateMipMapOffset(baked.width, baked.height,
                                                          baked.textureFormat, baked.mipLevels))
        {
            std::fprintf(stderr, "a procedural texture kept fewer baked bytes than it needs\n");
            std::abort();
        }
    }
}

void ReadTextures(CacheReaderBase& source, const SerializedFileMetadata& metadata)
{
    for (const SerializedObjectMap::value_type& entry : metadata.GetObjects())
    {
        if (IsRenderOrProceduralClass(entry.second.classID))
        {
            Object* object = ReadStoredObject(source, entry);
            CheckReadRecord(*object);
            WriteStoredForm(*object);
            DestroySingleObject(object);
            continue;
        }
        if (!IsTextureClass(entry.second.classID))
            continue;
        Texture2D* texture = static_cast<Texture2D*>(ReadStoredObject(source, entry));
        Exercise(*texture);
        DestroySingleObject(texture);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    StartQuietObjectModel();

    FuzzInputBlocks blocks(data, size, kBlockSize);
    MemoryCacherReadBlocks& source = blocks.GetSource();
    SerializedFileMetadata metadata;
    if (metadata.ReadHeader(source, 0, 0) && metadata.GetEndianess() == 0)
        ReadTextures(source, metadata);
    return 0;
}
