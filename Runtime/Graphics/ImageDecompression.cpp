#include "Runtime/Graphics/ImageDecompression.h"

bool DecompressNativeTextureFormat(int, int, int, const uint32_t*, int, int, uint32_t*)
{
    return false;
}
