/*
 * Loads downloaded image bytes into a new texture for scripts or into one a script already holds.
 * Both paths settle the byte count, load the bytes, and only then apply the read-access rule.
 */
#include "Runtime/Graphics/TextureFromImageData.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Graphics/ImageConversion.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"

namespace
{
size_t ByteCount(const unsigned char* data, int size)
{
    // A negative size would become a huge size_t, so it counts as no bytes.
    return data != nullptr && size > 0 ? static_cast<size_t>(size) : 0;
}

void ApplyReadAccess(Texture2D& texture, bool readAllowed)
{
    // Granting access changes nothing, so it does not undo an earlier refusal on the texture or on
    // the shared screen flag.
    if (readAllowed)
        return;
    texture.SetReadAllowed(false);
    Texture2D::s_ScreenReadAllowed = false;
}
} // namespace

MonoObject* CreateTextureFromImageData(const unsigned char* data, int size, bool markNonReadable,
                                       bool readAllowed)
{
    Texture2D* texture =
        CreateObjectFromCode<Texture2D>(kInstantiateOrCreateFromCodeAwakeFromLoad, kMemBaseObject);
    LoadMemoryBufferIntoTexture(*texture, data, ByteCount(data, size), kLoadImageUncompressed,
                                markNonReadable);
    ApplyReadAccess(*texture, readAllowed);
    return ObjectToScriptingObjectImpl(texture);
}

bool LoadImageDataIntoTexture(MonoObject* texture, const unsigned char* data, int size,
                              bool readAllowed)
{
    Texture2D* target = Reference<Texture2D>(texture).GetPtr();
    if (target == nullptr)
        return false;
    const LoadImageCompression compression = IsDXTTextureFormat(target->GetTextureFormat())
                                                 ? kLoadImageCompressed
                                                 : kLoadImageUncompressed;
    LoadMemoryBufferIntoTexture(*target, data, ByteCount(data, size), compression, false);
    ApplyReadAccess(*target, readAllowed);
    // True says only that the target was live: bytes no reader takes still end here, with the
    // placeholder loaded.
    return true;
}
