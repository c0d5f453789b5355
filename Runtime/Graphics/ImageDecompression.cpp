#include "Runtime/Graphics/ImageDecompression.h"

#include "Runtime/Graphics/PVRTCDecompressor.h"
#include "Runtime/Graphics/TextureFormat.h"

bool DecompressNativeTextureFormat(int format, int width, int height, const uint32_t* source,
                                   int destinationWidth, int destinationHeight,
                                   uint32_t* destination)
{
    switch (format)
    {
    case kTextureFormatPVRTC_RGB2:
    case kTextureFormatPVRTC_RGBA2:
        DecompressPVRTC(true, width, height, source, destinationWidth, destinationHeight,
                        destination);
        return true;
    case kTextureFormatPVRTC_RGB4:
    case kTextureFormatPVRTC_RGBA4:
        DecompressPVRTC(false, width, height, source, destinationWidth, destinationHeight,
                        destination);
        return true;
    default:
        return false;
    }
}
