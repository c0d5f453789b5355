/*
 * Copies block-compressed images without decoding them, treating each as a grid of fixed-size
 * blocks. The format gives the block's size, the image sides are rounded up to whole blocks, and
 * the overlapping part of the two grids is copied from the first block on. Source and destination
 * must not overlap, since the copies use memcpy.
 */
#include "Runtime/Graphics/CompressedImageCopy.h"

#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cstring>

namespace
{
struct BlockLayout
{
    int width;
    int height;
    int bytes;
};

bool IsConsoleBlockFormat(int format)
{
    return format >= kTextureFormatConsoleFirst && format <= kTextureFormatConsoleLast;
}

BlockLayout LayoutOf(int format)
{
    if (IsConsoleBlockFormat(format))
    {
        // Rounding one texel up to whole blocks gives the block.
        BlockLayout layout = {1, 1, 0};
        RoundTextureDimensionsToBlocks(format, layout.width, layout.height);
        // Texels in the block times bits per texel, in bytes: 8x4 texels at 4 bits would be 16
        // bytes.
        layout.bytes = layout.width * layout.height * GetWiiTextureFormatSizeBits(format) / 8;
        return layout;
    }
    const bool eightBytes = format == kTextureFormatDXT1 || format == kTextureFormatETC_RGB4 ||
                            format == kTextureFormatATC_RGB4;
    return {4, 4, eightBytes ? 8 : 16};
}

// Rounds up, so 5 texels in blocks of 4 take 2 blocks; a size of zero or less takes none.
int BlocksAcross(int size, int block)
{
    return size > 0 ? (size + block - 1) / block : 0;
}
} // namespace

void BlitCopyCompressedImage(int format, const uint8_t* source, int sourceWidth, int sourceHeight,
                             uint8_t* destination, int destinationWidth, int destinationHeight,
                             bool fillRest)
{
    const BlockLayout block = LayoutOf(format);
    const size_t sourceRow =
        static_cast<size_t>(BlocksAcross(sourceWidth, block.width)) * block.bytes;
    const size_t destinationRow =
        static_cast<size_t>(BlocksAcross(destinationWidth, block.width)) * block.bytes;
    const int sourceRows = BlocksAcross(sourceHeight, block.height);
    const int destinationRows = BlocksAcross(destinationHeight, block.height);
    // The shorter of the two rows, so a narrower destination cuts the source off instead of
    // running into its next row.
    const size_t copied = std::min(sourceRow, destinationRow);
    for (int row = 0; row < destinationRows; ++row)
    {
        uint8_t* to = destination + row * destinationRow;
        size_t written = 0;
        if (row < sourceRows)
        {
            std::memcpy(to, source + row * sourceRow, copied);
            written = copied;
        }
        else if (!fillRest)
        {
            // Past the last source row there is nothing to copy, and without filling the remaining
            // rows keep their contents.
            break;
        }
        // For rows past the source, written is still 0 and the whole row is cleared.
        if (fillRest)
            std::memset(to + written, 0, destinationRow - written);
    }
}

void BlitCopyCompressedDXT1ToDXT5(const uint8_t* source, int sourceWidth, int sourceHeight,
                                  uint8_t* destination, int destinationWidth, int destinationHeight)
{
    const int sourceBlocks = BlocksAcross(sourceWidth, 4);
    const int destinationBlocks = BlocksAcross(destinationWidth, 4);
    const int rows = std::min(BlocksAcross(sourceHeight, 4), BlocksAcross(destinationHeight, 4));
    const int columns = std::min(sourceBlocks, destinationBlocks);
    for (int row = 0; row < rows; ++row)
    {
        for (int column = 0; column < columns; ++column)
        {
            // Blocks double from 8 to 16 bytes and each image has its own row length. With 4
            // source blocks a row, row 1, column 2 starts at (4 + 2) * 8 = 48.
            const uint8_t* from = source + (static_cast<size_t>(row) * sourceBlocks + column) * 8;
            uint8_t* to =
                destination + (static_cast<size_t>(row) * destinationBlocks + column) * 16;
            std::memset(to, 0xFF, 8);
            std::memcpy(to + 8, from, 8);
        }
    }
}
