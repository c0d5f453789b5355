#include "Runtime/Graphics/TextureFromImageData.h"

MonoObject* CreateTextureFromImageData(const unsigned char*, int, bool, bool)
{
    return nullptr;
}

bool LoadImageDataIntoTexture(MonoObject*, const unsigned char*, int, bool)
{
    return false;
}
