#pragma once

#include <string>

// The number of render texture format codes.
const int kRTFormatCount = 11;

// The capability record of the graphics device, filled from the driver by InitGLES before the
// device is made. Until the driver queries land only the fields that other parts read exist, with
// their construction defaults; tests set the fields they need.
struct GraphicsCaps
{
    GraphicsCaps();

    // Fills the record from the current GL context. The driver queries land with texture upload
    // and render targets; until then the construction defaults stand.
    void InitGLES();

    // The driver's renderer, vendor and version texts and the device's IDs, as the device
    // information of the script API reports them.
    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    int vendorID = 0;
    int rendererID = 0;
    // The shader model the device offers.
    int shaderCaps = 5;
    float videoMemoryMB = 16.0F;
    // Fixed-function lights, and texture units (1 to 8) every texture loop of the device walks.
    int maxLights = 8;
    int maxTexUnits = 1;
    // GL_EXT_texture_filter_anisotropic and its highest level; GL_EXT_texture_lod_bias.
    bool hasAnisoFilter = false;
    int maxAnisoLevel = 1;
    bool hasMipLevelBias = false;
    // How many colour buffers one render target can have.
    int maxMRTs = 1;
    bool hasGPUProgram = false;
    bool hasShadows = false;
    // Source-colour factors as the source and destination-colour factors as the destination:
    // blend states using them are refused without it.
    bool hasBothColorBlendFactors = false;
    // Without it, a blend state's alpha factors and operation must equal its colour ones.
    bool hasSeparateAlphaBlend = false;
    // Without it, only the add operation blends.
    bool hasBlendOperations = false;
    bool hasCubeMaps = false;
    bool has3DTextures = false;
    // Indexed by render texture format code.
    bool supportsRenderTextureFormat[kRTFormatCount];
    // Whether the device reads and writes sRGB, which lets the player choose its colour space.
    bool hasSRGBReadWrite = false;
    // GL_OES_vertex_array_object: mesh buffers keep their vertex bindings in array objects.
    bool hasVertexArrayObject = false;
    // A PowerVR renderer, whose alpha test "greater" with a tiny reference is switched off.
    bool isPowerVRRenderer = false;
    // The device cannot switch to full screen: the screen manager takes every full-screen request
    // as windowed.
    bool noFullScreenSwitch = false;
};

extern GraphicsCaps gGraphicsCaps;
