#pragma once

#include "Runtime/Mono/MonoIncludes.h"

// Seam of the texture assets for downloaded images: a new 2D texture made from code (awake mode
// 4, base-object label) with PNG or JPEG bytes loaded into it, and bytes loaded into a texture a
// script holds. It lands with the texture assets; until then no texture is made, so both answer
// as for a texture that is not there.

// The new texture's twin: the image of the bytes, or the placeholder image without bytes (data
// null, size 0). Without read access its read-allowed flag is cleared, and so is reading the
// screen. Null while there are no textures.
MonoObject* CreateTextureFromImageData(const unsigned char* data, int size, bool markNonReadable,
                                       bool readAllowed);

// Loads the bytes into the script's texture (compressed when its format is one of the DXT codes
// 10 to 12), with the same read-access rule; false when the twin holds no live texture.
bool LoadImageDataIntoTexture(MonoObject* texture, const unsigned char* data, int size,
                              bool readAllowed);
