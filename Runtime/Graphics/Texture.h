#pragma once

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Graphics/TextureSettings.h"

// The abstract base of every texture asset. It lands with the graphics device; until then no
// texture can be made, and the members below, which the quality settings and the screenshot
// capture reach, do nothing.
class Texture : public NamedObject
{
    REGISTER_DERIVED_CLASS(Texture, NamedObject)

public:
    bool HasMipMap() const;
    TextureSettings& GetSettings() { return m_TextureSettings; }
    // Hands the sampling settings to the device.
    void ApplySettings();

    // The global anisotropic filtering mode: 0 off, 1 per texture, 2 forced on.
    static void SetAnisoLimit(int mode);
    // The number of top mip levels every texture upload skips.
    static void SetMasterTextureLimit(int limit, bool reload);

private:
    TextureSettings m_TextureSettings;
};
