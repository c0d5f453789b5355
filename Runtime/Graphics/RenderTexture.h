#pragma once

#include "External/shadeform/Library/fastpropertyname.h"
#include "Runtime/Graphics/Texture.h"

// How a render texture's colour is read and written: 0 follows the active colour space.
enum RenderTextureReadWrite
{
    kRTReadWriteDefault = 0,
    kRTReadWriteLinear = 1,
    kRTReadWriteSRGB = 2,
};

// Seam of the render texture asset (class 84): a texture cameras can render into, whether this
// device can render into textures, and the release of their device resources. It lands with the
// render textures; until then none can be made, and there are none to release or grab into.
class RenderTexture : public Texture
{
    REGISTER_DERIVED_CLASS(RenderTexture, Texture)

public:
    using Texture::Texture;

    static bool IsEnabled();
    // Releases the device resources of every render texture; each makes them again when used.
    static void ReleaseAll();

    // Copies a rectangle of the current render target into the texture.
    void GrabPixels(int x, int y, int width, int height);
    // Binds the texture to the global texture property and clears its texture matrix.
    void SetGlobalProperty(ShadeForm::FastPropertyName name);
    // The sign of the vertical texel size for upright or flipped contents, where the device's
    // texture coordinates need it.
    void CorrectVerticalTexelSize(bool upright);
};
