/*
 * Picks a software decoder by texture format and returns that decoder's result, passing the sizes
 * and buffers through as given.
 */
#include "Runtime/Graphics/ImageDecompression.h"

#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Graphics/TextureFormat.h"

bool DecompressNativeTextureFormat(int format, int width, int height, const uint32_t* source,
                                   int destinationWidth, int destinationHeight,
                                   uint32_t* destination)
{
    switch (format)
    {
    // The first argument is the only difference between the two calls: true for the RGB2 and RGBA2
    // pair, false for RGB4 and RGBA4.
    case kTextureFormatPVRTC_RGB2:
    case kTextureFormatPVRTC_RGBA2:
        return DecompressPVRTC(true, width, height, source, destinationWidth, destinationHeight,
                               destination);
    case kTextureFormatPVRTC_RGB4:
    case kTextureFormatPVRTC_RGBA4:
        return DecompressPVRTC(false, width, height, source, destinationWidth, destinationHeight,
                               destination);
    default:
        return false;
    }
}
