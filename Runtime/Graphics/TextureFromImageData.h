#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Downloaded images as textures: a new 2D texture made from code (awake mode 4, base-object
// label) with PNG or JPEG bytes loaded into it, and bytes loaded into a texture a script holds.
// Bytes that neither reader takes give the placeholder image. Without read access the texture's
// read-allowed flag is cleared, and so is reading the screen (Texture2D::s_ScreenReadAllowed).

// The new texture's twin: the image of the bytes, or the placeholder image without bytes (data
// null, size 0), kept non-readable after its upload when asked.
MonoObject* CreateTextureFromImageData(const unsigned char* data, int size, bool markNonReadable,
                                       bool readAllowed);

// Loads the bytes into the script's texture (compressed when its format is one of the DXT codes
// 10 to 12, which only a device that compresses decoded images does), with the same read-access
// rule; false when the twin holds no live texture.
bool LoadImageDataIntoTexture(MonoObject* texture, const unsigned char* data, int size,
                              bool readAllowed);
