#include "Runtime/Graphics/GeneratedTextures.h"

namespace builtintex
{
TextureID GetDefaultTexture(TextureDimension)
{
    return 0;
}
} // namespace builtintex
