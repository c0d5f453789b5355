/*
 * Moves texture pixels between memory and OpenGL ES. An upload first picks the format GL will
 * take, then walks the levels; each one passes through a preparer that hands back the stored
 * pixels, or a scratch copy decompressed or converted to that format. Read-back clips the
 * rectangle to the image, then reads straight into it when the row length and the driver's formats
 * allow, and otherwise through a temporary RGBA image that is blitted across. The format table and
 * the device capabilities decide together which path a format takes.
 */
#include "Runtime/GfxDevice/opengles/TexturesGLES.h"

#include "Platform/Shell/GLState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/TextureFormatTableGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImageDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
// The PVRTC and DXT tests are ranges, so they rely on the codes of each family staying next to
// each other in the enumeration. A compressed format outside the four families prints nothing.
void PrintDecompressWarning(int format)
{
    if (format >= kTextureFormatPVRTC_RGB2 && format <= kTextureFormatPVRTC_RGBA4)
        printf_console("WARNING: PVRTC texture format is not supported, decompressing texture\n");
    else if (format >= kTextureFormatDXT1 && format <= kTextureFormatDXT5)
        printf_console("WARNING: DXT texture format is not supported, decompressing texture\n");
    else if (format == kTextureFormatETC_RGB4)
        printf_console("WARNING: ETC texture format is not supported, decompressing texture\n");
    else if (format == kTextureFormatATC_RGB4 || format == kTextureFormatATC_RGBA8)
        printf_console("WARNING: ATC texture format is not supported, decompressing texture\n");
}

// The range test comes first because the code is used as an index into the capability array.
bool IsSupportedTextureFormat(int format)
{
    return format >= 0 && format < kTexFormatCount && gGraphicsCaps.supportsTextureFormat[format];
}

// The pixels of one source level in the upload format: the source itself, or the scratch buffer
// holding them decoded or converted. The scratch starts zeroed, so that a level no decoder or
// conversion can fill uploads as transparent black rather than leftover memory.
class LevelPreparer
{
public:
    LevelPreparer(int sourceFormat, int uploadFormat, bool decompress)
        : m_SourceFormat(sourceFormat)
        , m_UploadFormat(uploadFormat)
        , m_Decompress(decompress)
    {
    }

    // The result points either into the caller's data or into this object's scratch buffer. In the
    // second case it lasts only until the next call or the end of the preparer, so each level has
    // to be handed to GL before the next is prepared.
    const uint8_t* Prepare(const uint8_t* level, int width, int height)
    {
        if (m_Decompress)
            return Decompress(level, width, height);
        if (m_SourceFormat == m_UploadFormat)
            return level;
        uint8_t* scratch = Scratch(static_cast<size_t>(width) * height *
                                   GetBytesFromTextureFormat(m_UploadFormat));
        // The image reference takes writable pixels, hence the cast; here it serves only as the
        // source of the blit.
        ImageReference source(
            width, height, static_cast<int>(GetRowBytesFromWidthAndFormat(width, m_SourceFormat)),
            m_SourceFormat, const_cast<uint8_t*>(level));
        ImageReference converted(
            width, height, static_cast<int>(GetRowBytesFromWidthAndFormat(width, m_UploadFormat)),
            m_UploadFormat, scratch);
        converted.BlitImage(source, ImageReference::kBlitCopy);
        return scratch;
    }

private:
    const uint8_t* Decompress(const uint8_t* level, int width, int height)
    {
        // Compressed blocks cover 4x4 texels, so even a 2x1 level holds a whole block. Its scratch
        // is therefore 4x4 pixels of 4 bytes, 64 bytes in all.
        const int scratchWidth = std::max(width, 4);
        const int scratchHeight = std::max(height, 4);
        uint8_t* scratch = Scratch(static_cast<size_t>(scratchWidth) * scratchHeight * 4);
        DecompressNativeTextureFormat(m_SourceFormat, width, height,
                                      reinterpret_cast<const uint32_t*>(level), scratchWidth,
                                      scratchHeight, reinterpret_cast<uint32_t*>(scratch));
        if (m_SourceFormat == kTextureFormatDXT3 || m_SourceFormat == kTextureFormatDXT5)
        {
            printf_console("swapping DXT channels\n");
            // Reverses the four bytes of a pixel, so that 10 20 30 40 becomes 40 30 20 10.
            for (size_t pixel = 0; pixel < static_cast<size_t>(width) * height; ++pixel)
                std::reverse(scratch + pixel * 4, scratch + pixel * 4 + 4);
        }
        return scratch;
    }

    // Made once, at the size of the first level that needs it, and cleared for every level.
    uint8_t* Scratch(size_t bytes)
    {
        // The buffer is not grown later, so no later request may be larger than the first. A mip
        // chain meets this because its sides only shrink. The minimum of one byte makes the buffer
        // non-empty even after a request for zero bytes.
        if (m_Scratch.empty())
            m_Scratch.resize(std::max<size_t>(bytes, 1));
        std::fill(m_Scratch.begin(), m_Scratch.begin() + static_cast<std::ptrdiff_t>(bytes), 0);
        return m_Scratch.data();
    }

    int m_SourceFormat;
    int m_UploadFormat;
    bool m_Decompress;
    std::vector<uint8_t> m_Scratch;
};

// The destination rectangle clipped to the image, with the read origin moved to match.
struct ReadRectangle
{
    // left and bottom are framebuffer coordinates, destX and destY are image coordinates, and both
    // share the one size.
    int left, bottom, width, height, destX, destY;
};

// Changes the rectangle in place and returns false, leaving it untouched, when nothing of it lies
// inside the image. For an image 5 wide, destX -2 and width 10 give the span 0 to 5: left moves
// right by 2, width becomes 5 and destX becomes 0.
bool ClipReadRectangle(const ImageReference& image, ReadRectangle& r)
{
    // The edges are worked out in 64 bits so that position plus size cannot overflow an int.
    const int64_t x0 = std::max<int64_t>(r.destX, 0);
    const int64_t y0 = std::max<int64_t>(r.destY, 0);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(r.destX) + r.width, image.GetWidth());
    const int64_t y1 =
        std::min<int64_t>(static_cast<int64_t>(r.destY) + r.height, image.GetHeight());
    if (x1 <= x0 || y1 <= y0)
        return false;
    // The read origin has to move before destX and destY are overwritten below, because the shift
    // is measured from their old values.
    r.left = static_cast<int>(r.left + (x0 - r.destX));
    r.bottom = static_cast<int>(r.bottom + (y0 - r.destY));
    r.width = static_cast<int>(x1 - x0);
    r.height = static_cast<int>(y1 - y0);
    r.destX = static_cast<int>(x0);
    r.destY = static_cast<int>(y0);
    return true;
}

// The first level from `firstLevel` on that fits the device, or -1.
int FirstUploadedLevel(int width, int height, int firstLevel, int lastLevel, int maxSize)
{
    for (int level = 0; level <= lastLevel; ++level)
    {
        // With a limit of 1024, a 4096x1024 chain starting at level 0 passes over 4096x1024 and
        // 2048x512 and returns level 2, which is 1024x256.
        if (level >= firstLevel && width <= maxSize && height <= maxSize)
            return level;
        width = std::max(width / 2, 1);
        height = std::max(height / 2, 1);
    }
    return -1;
}

} // namespace

// A format is kept only if the table gives it a GL internal format and the device reports support
// for it. Otherwise the table's fallback is used, and a compressed source is marked for software
// decoding, so at most one of the two flags comes back true.
int GetUploadFormat(int format, bool& compressedUpload, bool& decompress)
{
    compressedUpload = IsAnyCompressedTextureFormat(format);
    decompress = false;
    if (GetTextureFormatGLES(format).internalFormat > 0 && IsSupportedTextureFormat(format))
        return format;
    if (compressedUpload)
    {
        compressedUpload = false;
        decompress = true;
        PrintDecompressWarning(format);
    }
    // The fallback is not itself checked against the table or the capabilities;
    // UploadTexture2DGLES tests its internal format before handing over pixels.
    const int fallback = GetTextureFormatGLES(format).fallback;
    return fallback > 0 ? fallback : kTextureFormatRGBA32;
}

// This runs the same choice as an upload, so asking about an unsupported compressed format can
// print the decompression warning too.
void GetUncompressedTextureFormat(int format, int* internalFormat, int* glFormat, int* glType)
{
    bool compressedUpload = false;
    bool decompress = false;
    const TextureFormatGLES& row =
        GetTextureFormatGLES(GetUploadFormat(format, compressedUpload, decompress));
    *internalFormat = row.internalFormat;
    *glFormat = row.format;
    *glType = row.type;
}

void UploadTexture2DGLES(GfxDevice& device, TextureID texture, TextureDimension dimension,
                         const uint8_t* data, int width, int height, int format, int mipCount,
                         int baseLevel)
{
    if (dimension != kTexDimension2D)
    {
        ErrorString(Format("Incorrect texture dimension! (dimension = %d)", dimension));
        return;
    }
    bool compressedUpload = false;
    bool decompress = false;
    const int uploadFormat = GetUploadFormat(format, compressedUpload, decompress);
    const TextureFormatGLES& upload = GetTextureFormatGLES(uploadFormat);
    device.SetTexture(0, texture, kTexDimension2D);
    // Rows are read without padding. Under GL's default alignment of 4, a row of three RGB24
    // pixels, 9 bytes, would be taken as 12 and the following rows would shift.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const int lastLevel = mipCount - 1;
    // A base level past the end of the chain is pulled back to the last level, so the smallest one
    // is still considered.
    const int firstLevel = std::min(lastLevel, baseLevel);
    const int maxSize = gGraphicsCaps.maxTextureSize;
    // The highest GL level a texture of the maximum size can have: 1024 gives 10, for the eleven
    // levels from 1024 down to 1.
    const int limit = static_cast<int>(std::log(static_cast<double>(maxSize)) / std::log(2.0));
    // GL level 0 is the first level uploaded: levels skipped for their size do not leave it
    // empty.
    const int firstUploaded = FirstUploadedLevel(width, height, firstLevel, lastLevel, maxSize);
    // GL treats a mipmapped texture as incomplete when its chain stops before 1x1, unless the
    // maximum level says where it ends. With 11 stored levels and the first upload at level 2,
    // that is 10 - 2 = 8. The lower bound of 0 covers the -1 returned when no level fits.
    if (gGraphicsCaps.hasMipMaxLevel)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE,
                        lastLevel - std::max(firstUploaded, 0));
    LevelPreparer preparer(format, uploadFormat, decompress);
    const uint8_t* level = data;
    int levelWidth = width;
    int levelHeight = height;
    for (int j = 0; j <= lastLevel; ++j)
    {
        // Measured in the stored format, not the upload format, because it is the step to the next
        // level in the source data.
        const size_t levelBytes = CalculateImageSize(levelWidth, levelHeight, format);
        if (firstUploaded >= 0 && j >= firstUploaded && levelWidth <= maxSize &&
            levelHeight <= maxSize)
        {
            const int glLevel = j - firstUploaded;
            const uint8_t* pixels = preparer.Prepare(level, levelWidth, levelHeight);
            if (glLevel <= limit && pixels != nullptr)
            {
                if (upload.internalFormat <= 0)
                {
                    ErrorString(Format("Format not supported: %d!", uploadFormat));
                    return;
                }
                if (compressedUpload)
                    glCompressedTexImage2D(GL_TEXTURE_2D, glLevel, upload.internalFormat,
                                           levelWidth, levelHeight, 0,
                                           static_cast<GLsizei>(levelBytes), pixels);
                else
                    glTexImage2D(GL_TEXTURE_2D, glLevel, upload.internalFormat, levelWidth,
                                 levelHeight, 0, upload.format, upload.type, pixels);
            }
        }
        // Skipped levels are stepped over as well; otherwise the next level would be read from the
        // wrong place.
        level += levelBytes;
        levelWidth = std::max(levelWidth / 2, 1);
        levelHeight = std::max(levelHeight / 2, 1);
    }
}

// The level number goes to GL unchanged, so it counts GL levels, where 0 is the first level
// uploaded and not necessarily the first one stored.
void UploadTextureSubData2DGLES(GfxDevice& device, TextureID texture, const uint8_t* data,
                                int mipLevel, int x, int y, int width, int height, int format)
{
    bool compressedUpload = false;
    bool decompress = false;
    const int uploadFormat = GetUploadFormat(format, compressedUpload, decompress);
    const TextureFormatGLES& upload = GetTextureFormatGLES(uploadFormat);
    device.SetTexture(0, texture, kTexDimension2D);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (uploadFormat == format)
    {
        glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, upload.format, upload.type,
                        data);
        return;
    }
    LevelPreparer preparer(format, uploadFormat, decompress);
    glTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, upload.format, upload.type,
                    preparer.Prepare(data, width, height));
}

bool ReadbackTextureGLES(ImageReference& image, int left, int bottom, int width, int height,
                         int destX, int destY)
{
    const int format = image.GetFormat();
    const bool readable = format == kTextureFormatRGBA32 || format == kTextureFormatAlpha8 ||
                          format == kTextureFormatRGB24 || format == kTextureFormatARGB32;
    if (!readable || image.GetImageData() == nullptr)
        return false;
    ReadRectangle r = {left, bottom, width, height, destX, destY};
    // A rectangle entirely outside the image leaves nothing to read, which counts as success.
    if (!ClipReadRectangle(image, r))
        return true;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    const int bytes = GetBytesFromTextureFormat(format);
    // GL writes rows of exactly the rectangle's width: straight into the image only when its
    // rows are that long (or there is one row).
    const bool packedRows = r.height == 1 || image.GetRowBytes() == r.width * bytes;
    const TextureFormatGLES& layout = GetTextureFormatGLES(format);
    // OpenGL ES guarantees reading as RGBA bytes plus one further format and type pair chosen by
    // the driver. Other image formats can be read directly only if they match that pair.
    const bool driverReadsFormat =
        format == kTextureFormatRGBA32 ||
        (shell::GetGLInteger(GL_IMPLEMENTATION_COLOR_READ_FORMAT_OES) == layout.format &&
         shell::GetGLInteger(GL_IMPLEMENTATION_COLOR_READ_TYPE_OES) == layout.type);
    // For unpadded RGB24 rows 64 pixels wide, the image has 192 bytes a row. Reading all 64
    // columns can go direct, while several rows of 32 columns are 96 bytes each and must take the
    // detour below.
    if (packedRows && driverReadsFormat)
    {
        uint8_t* destination = image.GetRowPtr(r.destY) + r.destX * bytes;
        const GLenum glFormat = format == kTextureFormatRGBA32 ? GL_RGBA : layout.format;
        const GLenum glType = format == kTextureFormatRGBA32 ? GL_UNSIGNED_BYTE : layout.type;
        glReadPixels(r.left, r.bottom, r.width, r.height, glFormat, glType, destination);
        return true;
    }
    // The temporary image is exactly the size of the clipped rectangle, and RGBA bytes are a
    // combination every driver can read.
    Image rgba(r.width, r.height, kTextureFormatRGBA32);
    if (rgba.GetImageData() == nullptr)
        return false;
    glReadPixels(r.left, r.bottom, r.width, r.height, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.GetImageData());
    // The blit converts to the image's own format and puts the pixels at the clipped destination.
    image.BlitImage(r.destX, r.destY, rgba);
    return true;
}
