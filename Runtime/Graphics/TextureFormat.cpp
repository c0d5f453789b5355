#include "Runtime/Graphics/TextureFormat.h"

#include <iterator>

namespace
{
// Codes 0 to 20; the compressed codes among them have no pixel size.
const int kTextureByteTable[] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
} // namespace

int GetBytesFromTextureFormat(int format)
{
    if (format == kTextureFormatBGRA32)
        return 4;
    if (format < 0 || format >= static_cast<int>(std::size(kTextureByteTable)))
        return 0;
    return kTextureByteTable[format];
}
