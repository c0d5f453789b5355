/*
 * Places textures by their stored size and copies them into a freshly initialised atlas.
 * PackTextureAtlasSimple filters out nulls and repeats, passes the rest to PackTextureAtlas and
 * maps the rectangles back to the caller's entries. PackTextureAtlas chooses a copy mode, asks
 * TextureAtlasPlacement for positions, creates the atlas and runs either the blit or the block
 * path. The mode has to be final before the atlas is created, since it decides the format that the
 * copy routines write.
 */
#include "Runtime/Graphics/PackTextureAtlas.h"

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/CompressedImageCopy.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Math/TextureAtlasPlacement.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
using TextureAtlasPlacement::Placement;
using TextureAtlasPlacement::TextureSize;

enum CopyMode
{
    kCopyBlitARGB32 = 0,
    kCopyBlocksDXT1 = 1,
    kCopyBlocksDXT5 = 2,
};

// The block copy needs every source in DXT1 or DXT5 and all or none with mip maps.
CopyMode ChooseCopyMode(int count, Texture2D** textures)
{
    // The mode starts at DXT1 and only moves away from it. DXT5 is entered from DXT1 alone, so
    // after one source in another format a later DXT5 texture cannot bring the block copy back.
    CopyMode mode = kCopyBlocksDXT1;
    bool withMips = false;
    bool withoutMips = false;
    for (int i = 0; i < count; ++i)
    {
        const int format = textures[i]->GetTextureFormat();
        if (format != kTextureFormatDXT1 && format != kTextureFormatDXT5)
            mode = kCopyBlitARGB32;
        else if (format == kTextureFormatDXT5 && mode == kCopyBlocksDXT1)
            mode = kCopyBlocksDXT5;
        (textures[i]->HasMipMap() ? withMips : withoutMips) = true;
    }
    return withMips && withoutMips ? kCopyBlitARGB32 : mode;
}

int AtlasFormatFor(CopyMode mode)
{
    switch (mode)
    {
    case kCopyBlocksDXT1:
        return kTextureFormatDXT1;
    case kCopyBlocksDXT5:
        return kTextureFormatDXT5;
    default:
        return kTextureFormatARGB32;
    }
}

struct LeafArea
{
    int x;
    int y;
    int width;
    int height;
};

LeafArea AreaOf(const Rectf& r)
{
    return LeafArea{static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                    static_cast<int>(r.height)};
}

// The source level as an image of the packed size: the texture's own pixels when they have that
// size, else the texture scaled into `scratch` (compressed sources, and reduced ones, whose
// stored level would only be cropped).
bool SourceLevelImage(Texture2D& texture, int mip, int width, int height, Image* scratch,
                      ImageReference* out)
{
    if (texture.GetWriteImageReference(out, 0, mip) && out->GetWidth() == width &&
        out->GetHeight() == height)
        return true;
    // The reference is taken before the pixels are extracted, so ExtractImage has to fill the
    // buffer that SetImage prepared and not replace it.
    scratch->SetImage(width, height, kTextureFormatRGBA32, false);
    *out = *scratch;
    return texture.ExtractImage(scratch, 0);
}

void BlitTexture(Texture2D& atlas, Texture2D& texture, LeafArea area, TextureSize size,
                 Image* scratch)
{
    const int mips = std::min(atlas.CountDataMipmaps(), texture.CountDataMipmaps());
    for (int mip = 0; mip < mips; ++mip)
    {
        ImageReference atlasLevel;
        ImageReference source;
        // A level that cannot be read ends the work on this texture only: its earlier levels stay
        // in place and BlitAll goes on with the next one.
        if (!atlas.GetWriteImageReference(&atlasLevel, 0, mip) ||
            !SourceLevelImage(texture, mip, size.width, size.height, scratch, &source))
            return;
        atlasLevel.ClipImage(area.x, area.y, area.width, area.height).BlitImage(0, 0, source);
        // Position and size are halved with the level. The area may shrink to 0, while the source
        // size stops at 1, the smallest image there is to fetch.
        area = LeafArea{area.x / 2, area.y / 2, area.width / 2, area.height / 2};
        size = TextureSize{std::max(size.width / 2, 1), std::max(size.height / 2, 1)};
    }
}

void BlitAll(Texture2D& atlas, Texture2D** textures, const Placement& placement)
{
    // One scratch image serves all textures, since its content is needed only until the blit of
    // the level it was filled for.
    Image scratch;
    for (int i : placement.order)
        BlitTexture(atlas, *textures[i], AreaOf(placement.pixelRects[i]), placement.sizes[i],
                    &scratch);
}

// Copies the blocks of every level while the texture's corner stays on a block corner of the
// level and its area keeps more than three texels a side.
void CopyTextureBlocks(Texture2D& atlas, const Texture2D& texture, LeafArea area, TextureSize size)
{
    const int atlasFormat = atlas.GetTextureFormat();
    const int sourceFormat = texture.GetTextureFormat();
    const int blockBytes = atlasFormat == kTextureFormatDXT1 ? 8 : 16;
    const int mips = std::min(texture.CountDataMipmaps(), atlas.CountDataMipmaps());
    const uint8_t* source = texture.GetRawImageData();
    uint8_t* level = atlas.GetRawImageData();
    int levelWidth = atlas.GetDataWidth();
    int levelHeight = atlas.GetDataHeight();
    for (int mip = 0; mip < mips; ++mip)
    {
        // The copied size stops shrinking at one block, so it can exceed the area left for it;
        // this check keeps the copy inside the level.
        if (area.x + size.width > levelWidth || area.y + size.height > levelHeight)
            return;
        // Counts whole blocks: across, plus the block rows above times the blocks per row. In a
        // DXT1 level 64 texels wide, the corner (8, 4) is block 2 + 16 = 18, at byte 144.
        uint8_t* destination = level + (area.x / 4 + (levelWidth * (area.y / 4)) / 4) * blockBytes;
        // The formats can differ in one way only, a DXT1 source in a DXT5 atlas, because
        // ChooseCopyMode settles on DXT1 only when all sources are DXT1.
        if (sourceFormat == atlasFormat)
            BlitCopyCompressedImage(atlasFormat, source, size.width, size.height, destination,
                                    levelWidth, levelHeight, false);
        else
            BlitCopyCompressedDXT1ToDXT5(source, size.width, size.height, destination, levelWidth,
                                         levelHeight);
        // Source and atlas advance by their own level size and format. Sides are kept at 4 or more
        // because even the smallest level stores a whole block.
        source += CalculateImageSize(size.width, size.height, sourceFormat);
        level += CalculateImageSize(levelWidth, levelHeight, atlasFormat);
        levelWidth = std::max(levelWidth / 2, 4);
        levelHeight = std::max(levelHeight / 2, 4);
        size = TextureSize{std::max(size.width / 2, 4), std::max(size.height / 2, 4)};
        area = LeafArea{area.x / 2, area.y / 2, area.width / 2, area.height / 2};
        // A corner at x = 8 moves to 4 and then to 2, so such a texture fills two levels at most.
        // Deeper levels keep the zeros from InitAtlas.
        if (area.x % 4 != 0 || area.y % 4 != 0 || area.width <= 3 || area.height <= 3)
            return;
    }
}

void CopyAllBlocks(Texture2D& atlas, Texture2D** textures, const Placement& placement)
{
    for (int i : placement.order)
    {
        const Texture2D& texture = *textures[i];
        if (texture.GetRawImageData() == nullptr)
        {
            ErrorString(Format("Could not read texture data for texture '%s'. Make sure that "
                               "Read/Write access is enabled in the texture importer advanced "
                               "settings\n",
                               texture.GetName()));
            // The packing still succeeds without this texture: its rectangle is reported as usual,
            // but the area in the atlas stays zero.
            continue;
        }
        CopyTextureBlocks(atlas, texture, AreaOf(placement.pixelRects[i]), placement.sizes[i]);
    }
}

bool InitAtlas(Texture2D& atlas, const Placement& placement, int format, int options)
{
    if (!atlas.InitTexture(placement.atlasWidth, placement.atlasHeight, format, options, 1))
        return false;
    // The copy routines write only the texture areas, so padding, gaps and skipped levels depend
    // on this clearing.
    std::memset(atlas.GetRawImageData(), 0,
                atlas.GetCompleteImageSize() * static_cast<size_t>(atlas.GetImageCount()));
    return true;
}
} // namespace

bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int count, Texture2D** textures,
                      Rectf* outRects, int padding, int textureOptions)
{
    CopyMode mode = ChooseCopyMode(count, textures);
    std::vector<TextureSize> dataSizes;
    bool anyMipmaps = false;
    for (int i = 0; i < count; ++i)
    {
        // Sizes are added in the order of the textures, so an index into the placement is also an
        // index into the texture array.
        dataSizes.push_back(TextureSize{textures[i]->GetDataWidth(), textures[i]->GetDataHeight()});
        anyMipmaps |= textures[i]->HasMipMap();
    }
    Placement placement;
    if (!TextureAtlasPlacement::PlaceTextures(dataSizes, maxAtlasSize, padding,
                                              mode != kCopyBlitARGB32, &placement))
        return false;
    // Blocks can be copied but not scaled, so a placement that shrank the textures falls back to
    // blitting, with the positions already found.
    if (placement.reduced)
        mode = kCopyBlitARGB32;
    const int options = (anyMipmaps ? kTextureInitMipMap : kTextureInitNoMipMap) | textureOptions;
    if (!InitAtlas(*atlas, placement, AtlasFormatFor(mode), options))
        return false;
    for (int i = 0; i < count; ++i)
        outRects[i] = placement.GetNormalizedRect(i);
    if (mode == kCopyBlitARGB32)
        BlitAll(*atlas, textures, placement);
    else
        CopyAllBlocks(*atlas, textures, placement);
    return true;
}

bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int count, Texture2D** textures,
                            Rectf* outRects, int padding, bool upload, bool markNoLongerReadable)
{
    maxAtlasSize = std::min(maxAtlasSize, gGraphicsCaps.maxTextureSize);
    std::vector<Texture2D*> unique;
    // The value -1 marks a null entry. A negative count is raised to 0 first, as it would
    // otherwise turn into a huge unsigned size.
    std::vector<int> slots(static_cast<size_t>(std::max(count, 0)), -1);
    for (int i = 0; i < count; ++i)
    {
        if (textures[i] == nullptr)
            continue;
        const auto found = std::find(unique.begin(), unique.end(), textures[i]);
        // For a new texture the search ends at the end of the list, so the distance is already the
        // index it gets when appended. The input A, null, B, A gives slots 0, -1, 1, 0.
        slots[i] = static_cast<int>(found - unique.begin());
        if (found == unique.end())
            unique.push_back(textures[i]);
    }
    std::vector<Rectf> uniqueRects(unique.size());
    // PackTextureAtlas needs at least one texture, so a list of nulls skips it and still reaches
    // the upload step with the atlas as it was passed in.
    if (!unique.empty() &&
        !PackTextureAtlas(atlas, maxAtlasSize, static_cast<int>(unique.size()), unique.data(),
                          uniqueRects.data(), padding, upload ? 0 : kTextureInitKeepPrevious))
        return false;
    for (int i = 0; i < count; ++i)
        outRects[i] = slots[i] < 0 ? Rectf() : uniqueRects[slots[i]];
    if (upload)
    {
        // A compressed atlas keeps the mip levels that were copied block by block; the blitted one
        // has its levels regenerated from the finished atlas.
        if (!IsAnyCompressedTextureFormat(atlas->GetTextureFormat()))
            atlas->RebuildMipMap();
        if (markNoLongerReadable)
        {
            // Both flags have to be set before AwakeFromLoad, which then runs with their final
            // values.
            atlas->SetIsReadable(false);
            atlas->SetIsUnreloadable(false);
        }
        atlas->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    return true;
}
