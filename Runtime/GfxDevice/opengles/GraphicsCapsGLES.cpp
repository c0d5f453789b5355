/*
 * Fills GraphicsCaps for an OpenGL ES 1.x context by reading driver strings, limits and
 * extensions, and by trying out features that drivers may list without supporting. InitGLES drives
 * the work: it first discards the cached extension string, then reads the common strings, sets
 * limits and fixed answers, and finally probes texture and render texture formats. The probes
 * create and delete GL objects, so a context must be current. QueryExtension shares one cached
 * extension list among its callers.
 */
#include "Runtime/GfxDevice/GraphicsCaps.h"

#include "Platform/Shell/ExtensionString.h"
#include "Platform/Shell/GLState.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/GfxDevice/opengles/FBColorFormatCheckerGLES.h"
#include "Runtime/GfxDevice/opengles/TextureFormatTableGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/LogAssert.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <algorithm>
#include <cstring>
#include <string>

namespace
{
// Stands in for a texture or renderbuffer size limit when the query fails or gives no positive
// value.
const int kFallbackTextureSize = 1024;

std::string sExtensions;
// Stays false after a failed read, so the next query asks the driver again; InitGLES clears it for
// a new context.
bool sExtensionsRead = false;

std::string GLString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    // glGetString returns null on failure, and building a std::string from null is undefined
    // behavior.
    return text != nullptr ? reinterpret_cast<const char*>(text) : "<unknown>";
}

// GL's value, or `fallback` when the query fails.
int GLIntegerOr(GLenum name, int fallback)
{
    // GL errors stay pending until read, so an older one would otherwise be blamed on this query.
    shell::ClearGLErrors();
    GLint value = 0;
    glGetIntegerv(name, &value);
    return glGetError() == GL_NO_ERROR && value > 0 ? value : fallback;
}

// Drivers may list a compressed format they refuse to upload: one zeroed 4x4 image tells.
bool DriverUploadsCompressedFormat(int format)
{
    // Must be at least imageBytes long. A 4x4 image takes 8 bytes in DXT1 or ETC1 and 16 in DXT3
    // or DXT5, while PVRTC's smallest image takes 32.
    const unsigned char zeros[32] = {};
    const int imageBytes = static_cast<int>(CalculateImageSize(4, 4, format));
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Cleared right before the upload, so that the check below judges the upload alone.
    shell::ClearGLErrors();
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GetTextureFormatGLES(format).internalFormat, 4, 4, 0,
                           imageBytes, zeros);
    const bool uploaded = glGetError() == GL_NO_ERROR;
    // Leaves texture 0 bound, so whatever was bound to this unit before the probe has to be bound
    // again.
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    return uploaded;
}

// Extension names in a driver can outlive what its entry points do: one object name tells.
bool DriverMakesVertexArrayObjects()
{
    // Starts at 0 so that an entry point which does nothing is recognized: GL does not hand out 0
    // as an object name.
    GLuint name = 0;
    glGenVertexArraysOES(1, &name);
    if (name != 0)
        glDeleteVertexArraysOES(1, &name);
    // Drops any error the probe raised, so it does not show up in a later check.
    shell::ClearGLErrors();
    return name != 0;
}

void InitTextureFormats(GraphicsCaps& caps)
{
    const bool s3tc = QueryExtension("GL_EXT_texture_compression_s3tc");
    // The full S3TC extension includes DXT1, while the DXT1 extension alone says nothing of DXT3
    // and DXT5.
    const bool dxt1 = s3tc || QueryExtension("GL_EXT_texture_compression_dxt1");
    const bool pvrtc = QueryExtension("GL_IMG_texture_compression_pvrtc");
    const bool etc1 = QueryExtension("GL_OES_compressed_ETC1_RGB8_texture");
    const bool atc = QueryExtension("GL_AMD_compressed_ATC_texture") ||
                     QueryExtension("GL_ATI_texture_compression_atitc");
    bool* supported = caps.supportsTextureFormat;
    std::fill(supported, supported + kTexFormatCount, false);
    // ARGB32 is converted to RGBA32 on upload; the float format keeps its default.
    for (int format = kTextureFormatNone; format <= kTextureFormatRGB565; ++format)
        supported[format] = format != kTextureFormatARGB32;
    supported[kTextureFormatDXT1] = dxt1;
    supported[kTextureFormatDXT3] = s3tc;
    supported[kTextureFormatDXT5] = s3tc;
    for (int format = kTextureFormatPVRTC_RGB2; format <= kTextureFormatPVRTC_RGBA4; ++format)
        supported[format] = pvrtc;
    supported[kTextureFormatETC_RGB4] = etc1;
    supported[kTextureFormatATC_RGB4] = atc;
    supported[kTextureFormatATC_RGBA8] = atc;
    supported[kTextureFormatBGRA32] = true;

    // The compressed formats with a GL format, each tried with one 4x4 image.
    const int kTrialFormats[] = {kTextureFormatDXT1,        kTextureFormatDXT3,
                                 kTextureFormatDXT5,        kTextureFormatPVRTC_RGB2,
                                 kTextureFormatPVRTC_RGBA2, kTextureFormatPVRTC_RGB4,
                                 kTextureFormatPVRTC_RGBA4, kTextureFormatETC_RGB4};
    // The extension list has the first word and the trial upload the last: a format that isn't
    // listed is not tried. The ATC formats are not in the trial list, so their flags rest on the
    // extension names.
    for (int format : kTrialFormats)
    {
        if (supported[format])
            supported[format] = DriverUploadsCompressedFormat(format);
    }
}

void InitRenderTextureFormats(GraphicsCaps& caps)
{
    bool* supported = caps.supportsRenderTextureFormat;
    supported[0] = true;
    for (int format : {1, 2, 3, 8, 10})
        supported[format] = false;
    FBColorFormatCheckerGLES checker;
    // Packed 16-bit formats vary between drivers, so each of the three is tested and not assumed.
    supported[4] = checker.CheckFormatSupported(GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5);
    supported[5] = checker.CheckFormatSupported(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4);
    supported[6] = checker.CheckFormatSupported(GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1);
}
} // namespace

bool FindGLExtension(const char* list, const char* name)
{
    // Extension names are separated by spaces, so a name such as "GL_A GL_B" can't be one
    // extension and is refused, as is null.
    if (name == nullptr || std::strchr(name, ' ') != nullptr)
        return false;
    return shell::ExtensionStringNames(list, name);
}

bool QueryExtension(const char* name)
{
    if (!sExtensionsRead)
    {
        const GLubyte* extensions = glGetString(GL_EXTENSIONS);
        // A failed read leaves an empty list, so the extension counts as missing for this call.
        sExtensions = extensions != nullptr ? reinterpret_cast<const char*>(extensions) : "";
        sExtensionsRead = extensions != nullptr;
    }
    return FindGLExtension(sExtensions.c_str(), name);
}

void GLES_InitCommonCaps(GraphicsCaps* caps)
{
    caps->vendorID = 0;
    caps->rendererID = 0;
    caps->rendererString = GLString(GL_RENDERER);
    caps->vendorString = GLString(GL_VENDOR);
    caps->versionString = GLString(GL_VERSION);
    caps->driverVersionString = caps->versionString;
    printf_console("Renderer: %s\n", caps->rendererString.c_str());
    printf_console("Vendor:   %s\n", caps->vendorString.c_str());
    printf_console("Version:  %s\n", caps->versionString.c_str());
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    if (extensions != nullptr)
        printf_console("%s\n", reinterpret_cast<const char*>(extensions));
    else
        printf_console("glGetString(GL_EXTENSIONS) - failure\n");
    // Core OpenGL ES has no query for video memory, so this is an estimate based on the device's
    // physical memory.
    caps->videoMemoryMB =
        static_cast<float>(GLES_EstimateVRAM_MB(systeminfo::GetPhysicalMemoryMB()));
}

void GraphicsCaps::InitGLES()
{
    // Must come before the first QueryExtension below, or a new context would be judged by the old
    // one's extensions.
    sExtensionsRead = false;
    GLES_InitCommonCaps(this);

    shaderCaps = 6;
    maxLights = 8;
    hasAnisoFilter = QueryExtension("GL_EXT_texture_filter_anisotropic");
    // The limit is queried only when the extension exists, since GL rejects the enum otherwise; 1
    // means no anisotropic filtering.
    maxAnisoLevel = hasAnisoFilter ? GLIntegerOr(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, 1) : 1;
    maxTexImageUnits = 0;
    maxTexCoords = 2;
    // Kept within 1 to 8: a failed query gives 1, and a driver reporting 16 units is recorded as
    // 8.
    maxTexUnits = std::clamp(GLIntegerOr(GL_MAX_TEXTURE_UNITS, 1), 1, 8);
    maxTextureSize = GLIntegerOr(GL_MAX_TEXTURE_SIZE, kFallbackTextureSize);
    maxRenderTextureSize = GLIntegerOr(GL_MAX_RENDERBUFFER_SIZE_OES, kFallbackTextureSize);
    maxCubeMapSize = 0;
    hasMipLevelBias = QueryExtension("GL_EXT_texture_lod_bias");
    hasMipMaxLevel = QueryExtension("GL_APPLE_texture_max_level");

    // From here to batchOrderingFlag the answers are constants, not queries. They describe a
    // fixed-function renderer with one color target and no GPU programs, cube maps or 3D textures.
    maxMRTs = 1;
    hasFixedFunction = true;
    hasGPUProgram = false;
    hasShadows = false;
    hasMultiSampledCompositing = false;
    hasBothColorBlendFactors = true;
    hasSeparateAlphaBlend = false;
    hasBlendOperations = false;
    hasCompressionOnLoad = false;
    hasRenderTextureMipmaps = false;
    hasCubeMaps = false;
    has3DTextures = false;
    hasSRGBReadWrite = false;
    hasRenderToCubemap = false;
    hasNativeDepthTexture = false;
    hasDepthSurfaceTexture = false;
    hasNativeShadowMap = false;
    hasOnePassLightmapsOverTwoUnits = false;
    needsVertexColorSwizzle = false;
    noFullScreenSwitch = false;
    refusesCubemapRendering = false;
    refusesDepthSurfaceTexture = false;
    batchOrderingFlag = false;

    // 0 means no support for non-power-of-two textures, 1 limited and 2 full. The full extensions
    // are tested last, so a driver listing both kinds ends at 2.
    npotLevel = 0;
    if (QueryExtension("GL_APPLE_texture_2D_limited_npot") || QueryExtension("GL_IMG_texture_npot"))
        npotLevel = 1;
    if (QueryExtension("GL_OES_texture_npot") || QueryExtension("GL_ARB_texture_non_power_of_two"))
        npotLevel = 2;
    hasRenderToTexture = true;
    InitTextureFormats(*this);
    InitRenderTextureFormats(*this);

    // The order matters: the probe calls the extension's entry points, so it runs only after the
    // driver lists the extension.
    hasVertexArrayObject =
        QueryExtension("GL_OES_vertex_array_object") && DriverMakesVertexArrayObjects();
    has24BitDepth = QueryExtension("GL_OES_depth24");
    // A case-sensitive search in the renderer string that GLES_InitCommonCaps stored earlier.
    // ApplyAlphaTest uses the flag to drop alpha tests with a tiny reference.
    isPowerVRRenderer = rendererString.find("PowerVR") != std::string::npos;
}
