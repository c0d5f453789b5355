#pragma once

#include "Runtime/Math/Rectf.h"

class Texture2D;

// Packs textures into one atlas texture and reports where each landed, in normalised atlas
// coordinates. DXT1 and DXT5 sources that were not reduced and agree on having mip maps are
// copied block by block into a DXT1 or DXT5 atlas; anything else is blitted into an ARGB32 atlas,
// every mip level both have.

// The entry of the callers: nulls get an empty rectangle, a texture listed twice is packed once,
// the maximum is capped by the device's; with `upload` the atlas gets its mip levels and is
// uploaded, made non-readable first when asked. False, with the atlas untouched, when the textures
// cannot be fitted or the atlas cannot be made.
bool PackTextureAtlasSimple(Texture2D* atlas, int maxAtlasSize, int count, Texture2D** textures,
                            Rectf* outRects, int padding, bool upload, bool markNoLongerReadable);

// Packs `count` (at least 1) distinct textures; `textureOptions` is added to the atlas's
// InitTexture flags.
bool PackTextureAtlas(Texture2D* atlas, int maxAtlasSize, int count, Texture2D** textures,
                      Rectf* outRects, int padding, int textureOptions);
