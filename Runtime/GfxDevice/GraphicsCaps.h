#pragma once

#include <string>

// The number of render texture format codes.
const int kRTFormatCount = 11;
// The number of texture format codes (0 to 40).
const int kTexFormatCount = 41;

// The capability record of the graphics device: construction defaults at program start, filled
// from the driver by InitGLES before the device is made.
struct GraphicsCaps
{
    GraphicsCaps();

    // Fills the record from the current GL context: driver texts and limits, extension flags,
    // texture formats (compressed ones confirmed by a trial upload) and render texture formats
    // (confirmed by a complete framebuffer). Prints the renderer lines to the console.
    void InitGLES();

    // The driver's renderer, vendor and version texts and the device's IDs, as the device
    // information of the script API reports them.
    std::string rendererString;
    std::string vendorString;
    std::string versionString;
    std::string driverVersionString;
    int vendorID = 0;
    int rendererID = 0;
    // The shader model the device offers.
    int shaderCaps = 5;
    float videoMemoryMB = 16.0F;
    // Fixed-function lights, and texture units (1 to 8) every texture loop of the device walks.
    int maxLights = 8;
    // GL_EXT_texture_filter_anisotropic's highest level.
    int maxAnisoLevel = 1;
    // Texture units a GPU program may sample; a program needing more is unsupported.
    int maxTexImageUnits = 1;
    int maxTexCoords = 1;
    int maxTexUnits = 1;
    int maxTextureSize = 256;
    int maxCubeMapSize = 64;
    int maxRenderTextureSize = 128;
    // How many colour buffers one render target can have.
    int maxMRTs = 1;
    // GL_EXT_texture_filter_anisotropic; GL_EXT_texture_lod_bias.
    bool hasAnisoFilter = false;
    bool hasMipLevelBias = false;
    // GL_TEXTURE_MAX_LEVEL: uploads tell GL the last level they fill.
    bool hasMipMaxLevel = false;
    // Without it, a pass without programs is unsupported.
    bool hasFixedFunction = true;
    bool hasGPUProgram = false;
    bool hasShadows = false;
    bool hasMultiSampledCompositing = false;
    // Source-colour factors as the source and destination-colour factors as the destination:
    // blend states using them are refused without it.
    bool hasBothColorBlendFactors = false;
    // Without it, a blend state's alpha factors and operation must equal its colour ones.
    bool hasSeparateAlphaBlend = false;
    // Without it, only the add operation blends.
    bool hasBlendOperations = false;
    // Image loading compresses uncompressed images for the device.
    bool hasCompressionOnLoad = false;
    bool hasRenderTextureMipmaps = false;
    // Indexed by texture format code: the device takes the format as it is stored.
    bool supportsTextureFormat[kTexFormatCount];
    // Indexed by render texture format code.
    bool supportsRenderTextureFormat[kRTFormatCount];
    bool hasCubeMaps = false;
    bool has3DTextures = false;
    // Non-power-of-two textures: 0 none, 1 limited (no mipmaps, clamped), 2 full.
    int npotLevel = 0;
    // Whether the device reads and writes sRGB, which lets the player choose its colour space.
    bool hasSRGBReadWrite = false;
    bool hasRenderToTexture = false;
    bool hasRenderToCubemap = false;
    bool hasNativeDepthTexture = false;
    // A render texture's depth surface can be sampled as a texture.
    bool hasDepthSurfaceTexture = false;
    bool hasNativeShadowMap = false;
    // The vertex-lit render loop draws lightmaps in one pass on more than two texture units.
    bool hasOnePassLightmapsOverTwoUnits = true;
    bool needsVertexColorSwizzle = false;
    // Mesh buffers keep their vertex bindings in vertex array objects.
    bool hasVertexArrayObject = false;
    // GL_OES_depth24: 24-bit depth renderbuffers.
    bool has24BitDepth = false;
    // A PowerVR renderer, whose alpha test "greater" with a tiny reference is switched off.
    bool isPowerVRRenderer = false;
    // The device cannot switch to full screen: the screen manager takes every full-screen request
    // as windowed.
    bool noFullScreenSwitch = false;
    bool refusesCubemapRendering = false;
    // A render texture's depth surface never gets a texture, whatever hasDepthSurfaceTexture says.
    bool refusesDepthSurfaceTexture = false;
    bool batchOrderingFlag = false;
};

extern GraphicsCaps gGraphicsCaps;

// Whether the current context's extension string names the extension. The string is read from
// GL on the first query after each InitGLES and kept.
bool QueryExtension(const char* name);
// Whether `name` stands in the blank-separated list as a whole word. An empty or null name, or
// one that contains a blank, is never found.
bool FindGLExtension(const char* list, const char* name);
// Video memory from physical memory, both in MB: the larger of a sixteenth of it and the gap to
// the next power of two, capped at a quarter of that power.
int GLES_EstimateVRAM_MB(int physicalMB);
// The driver texts, the console lines and the memory estimate.
void GLES_InitCommonCaps(GraphicsCaps* caps);
