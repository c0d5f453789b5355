// Native side of VektuEngine.SystemInfo: the device information and the graphics capability
// record.
#include "PlatformDependent/zIzedoRadiru/Gyroscope.h"
#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/ScriptingStrings.h"

namespace VEKTU_BINDING_UNIT_LOCAL
{
// The render texture format a shadow map needs.
const int kShadowMapRenderTextureFormat = 1;
// What deviceType answers: a handheld device.
const int kDeviceTypeHandheld = 1;

// Builds the managed string anew on each read; nothing is cached here, so a script that needs it
// often does better to keep it.
MonoString* SystemInfo_Get_Custom_PropOperatingSystem()
{
    return CreateScriptingString(systeminfo::GetOperatingSystem());
}

MonoString* SystemInfo_Get_Custom_PropProcessorType()
{
    return CreateScriptingString(systeminfo::GetProcessorType());
}

// Passed on unchanged, with no lower limit applied here.
int SystemInfo_Get_Custom_PropProcessorCount()
{
    return systeminfo::GetProcessorCount();
}

// No scaling takes place: the unit is the one GetPhysicalMemoryMB delivers, and scripts see the
// same number.
int SystemInfo_Get_Custom_PropSystemMemorySize()
{
    return systeminfo::GetPhysicalMemoryMB();
}

// The cast fits the record's value to the signed int of the managed property. Unlike the system
// memory size, it comes from the graphics record and not from the device information.
int SystemInfo_Get_Custom_PropGraphicsMemorySize()
{
    return static_cast<int>(gGraphicsCaps.videoMemoryMB);
}

// Like the other graphics properties, this reads the shared gGraphicsCaps record at the time of
// the call, so the answer is only meaningful once that record has been filled.
MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceName()
{
    return CreateScriptingString(gGraphicsCaps.rendererString);
}

MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceVendor()
{
    return CreateScriptingString(gGraphicsCaps.vendorString);
}

// The numeric partner of the device name: rendererID belongs with rendererString, as vendorID does
// with vendorString.
int SystemInfo_Get_Custom_PropGraphicsDeviceID()
{
    return gGraphicsCaps.rendererID;
}

int SystemInfo_Get_Custom_PropGraphicsDeviceVendorID()
{
    return gGraphicsCaps.vendorID;
}

// The record's text is passed on whole; no version number is parsed out of it here.
MonoString* SystemInfo_Get_Custom_PropGraphicsDeviceVersion()
{
    return CreateScriptingString(gGraphicsCaps.versionString);
}

// Scripts see the raw number, so renumbering the shaderCaps values would change what their
// comparisons mean.
int SystemInfo_Get_Custom_PropGraphicsShaderLevel()
{
    return gGraphicsCaps.shaderCaps;
}

// No fill rate is measured. A negative answer cannot be mistaken for a real rate, which 0 could
// be.
int SystemInfo_Get_Custom_PropGraphicsPixelFillrate()
{
    return -1;
}

// The one place where a format number is checked against the record; both the shadow test and the
// script-facing query rely on it.
bool SupportsRenderTextureFormat(int format)
{
    // The range tests must come before the array access, as && stops at the first false. With -1
    // or kRTFormatCount itself the table is not read; the valid indices are 0 to kRTFormatCount -
    // 1. Disabled render textures make every format unsupported, whatever the table says.
    return RenderTexture::IsEnabled() && format >= 0 && format < kRTFormatCount &&
           gGraphicsCaps.supportsRenderTextureFormat[format];
}

// Needs both the shadow flag and a usable shadow map format: hasShadows alone still gives false
// when entry 1 of the format table is false or render textures are disabled.
MonoBoolean SystemInfo_Get_Custom_PropSupportsShadows()
{
    return gGraphicsCaps.hasShadows && SupportsRenderTextureFormat(kShadowMapRenderTextureFormat);
}

// A switch of the RenderTexture class, not a field of the capability record; the format, image
// effect and render target answers depend on it too.
MonoBoolean SystemInfo_Get_Custom_PropSupportsRenderTextures()
{
    return RenderTexture::IsEnabled();
}

// Effects draw the screen into a texture of its size, which is rarely a power of two.
MonoBoolean SystemInfo_Get_Custom_PropSupportsImageEffects()
{
    // Level 0 means no support for such sizes and gives false; any level from 1 up is enough.
    return RenderTexture::IsEnabled() && gGraphicsCaps.npotLevel > 0;
}

// Disabled render textures override the record: with maxMRTs at 4 the answer is still 0.
int SystemInfo_Get_Custom_PropSupportedRenderTargetCount()
{
    return RenderTexture::IsEnabled() ? gGraphicsCaps.maxMRTs : 0;
}

// The number comes from the script as a plain int, so it may lie outside the table; the helper
// answers false for those instead of reading past the end.
MonoBoolean SystemInfo_CUSTOM_SupportsRenderTextureFormat(int format)
{
    return SupportsRenderTextureFormat(format);
}

// Depends on the hasGPUProgram flag alone, not on the shader level.
MonoBoolean SystemInfo_Get_Custom_PropSupportsVertexPrograms()
{
    return gGraphicsCaps.hasGPUProgram;
}

// Comes from the device information, not from the graphics record, and is handed on without
// hashing or reformatting.
MonoString* SystemInfo_Get_Custom_PropDeviceUniqueIdentifier()
{
    return CreateScriptingString(systeminfo::GetDeviceUniqueIdentifier());
}

MonoString* SystemInfo_Get_Custom_PropDeviceName()
{
    return CreateScriptingString(systeminfo::GetDeviceName());
}

// The model text is passed through as it is, so scripts that compare it depend on the exact
// spelling from the platform layer.
MonoString* SystemInfo_Get_Custom_PropDeviceModel()
{
    return CreateScriptingString(systeminfo::GetDeviceModel());
}

// The phone always has these.
MonoBoolean SystemInfo_Get_Custom_PropSupportsAccelerometer()
{
    return true;
}

// A fixed answer about the device; it does not tell whether the user currently lets the
// application use location.
MonoBoolean SystemInfo_Get_Custom_PropSupportsLocationService()
{
    return true;
}

MonoBoolean SystemInfo_Get_Custom_PropSupportsVibration()
{
    return true;
}

// Unlike the fixed answers above, this is asked at run time, since not every device has a
// gyroscope.
MonoBoolean SystemInfo_Get_Custom_PropSupportsGyroscope()
{
    return IsGyroAvailable(0);
}

// Also fixed, so scripts cannot use it to tell a phone from a tablet.
int SystemInfo_Get_Custom_PropDeviceType()
{
    return kDeviceTypeHandheld;
}

// Names starting with get_ are property getters, as C# names its accessors;
// SupportsRenderTextureFormat has no prefix because it is a method with an argument.
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_operatingSystem, SystemInfo_Get_Custom_PropOperatingSystem)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_processorType, SystemInfo_Get_Custom_PropProcessorType)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_processorCount, SystemInfo_Get_Custom_PropProcessorCount)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_systemMemorySize, SystemInfo_Get_Custom_PropSystemMemorySize)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_graphicsMemorySize,
                       SystemInfo_Get_Custom_PropGraphicsMemorySize)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_graphicsDeviceName,
                       SystemInfo_Get_Custom_PropGraphicsDeviceName)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_graphicsDeviceVendor,
                       SystemInfo_Get_Custom_PropGraphicsDeviceVendor)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_graphicsDeviceID, SystemInfo_Get_Custom_PropGraphicsDeviceID)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_graphicsDeviceVendorID,
                       SystemInfo_Get_Custom_PropGraphicsDeviceVendorID)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_graphicsDeviceVersion,
                       SystemInfo_Get_Custom_PropGraphicsDeviceVersion)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_graphicsShaderLevel,
                       SystemInfo_Get_Custom_PropGraphicsShaderLevel)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_graphicsPixelFillrate,
                       SystemInfo_Get_Custom_PropGraphicsPixelFillrate)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportsShadows, SystemInfo_Get_Custom_PropSupportsShadows)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportsRenderTextures,
                       SystemInfo_Get_Custom_PropSupportsRenderTextures)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportsImageEffects,
                       SystemInfo_Get_Custom_PropSupportsImageEffects)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportedRenderTargetCount,
                       SystemInfo_Get_Custom_PropSupportedRenderTargetCount)
VEKTU_ENGINE_REGISTRAR(SystemInfo, SupportsRenderTextureFormat,
                       SystemInfo_CUSTOM_SupportsRenderTextureFormat)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportsVertexPrograms,
                       SystemInfo_Get_Custom_PropSupportsVertexPrograms)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_deviceUniqueIdentifier,
                       SystemInfo_Get_Custom_PropDeviceUniqueIdentifier)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_deviceName, SystemInfo_Get_Custom_PropDeviceName)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_deviceModel, SystemInfo_Get_Custom_PropDeviceModel)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportsAccelerometer,
                       SystemInfo_Get_Custom_PropSupportsAccelerometer)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportsLocationService,
                       SystemInfo_Get_Custom_PropSupportsLocationService)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportsVibration,
                       SystemInfo_Get_Custom_PropSupportsVibration)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_supportsGyroscope,
                       SystemInfo_Get_Custom_PropSupportsGyroscope)
VEKTU_ENGINE_REGISTRAR(SystemInfo, get_deviceType, SystemInfo_Get_Custom_PropDeviceType)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_SystemInfo_get_operatingSystem,
    Register_VektuEngine_SystemInfo_get_processorType,
    Register_VektuEngine_SystemInfo_get_processorCount,
    Register_VektuEngine_SystemInfo_get_systemMemorySize,
    Register_VektuEngine_SystemInfo_get_graphicsMemorySize,
    Register_VektuEngine_SystemInfo_get_graphicsDeviceName,
    Register_VektuEngine_SystemInfo_get_graphicsDeviceVendor,
    Register_VektuEngine_SystemInfo_get_graphicsDeviceID,
    Register_VektuEngine_SystemInfo_get_graphicsDeviceVendorID,
    Register_VektuEngine_SystemInfo_get_graphicsDeviceVersion,
    Register_VektuEngine_SystemInfo_get_graphicsShaderLevel,
    Register_VektuEngine_SystemInfo_get_graphicsPixelFillrate,
    Register_VektuEngine_SystemInfo_get_supportsShadows,
    Register_VektuEngine_SystemInfo_get_supportsRenderTextures,
    Register_VektuEngine_SystemInfo_get_supportsImageEffects,
    Register_VektuEngine_SystemInfo_get_supportedRenderTargetCount,
    Register_VektuEngine_SystemInfo_SupportsRenderTextureFormat,
    Register_VektuEngine_SystemInfo_get_supportsVertexPrograms,
    Register_VektuEngine_SystemInfo_get_deviceUniqueIdentifier,
    Register_VektuEngine_SystemInfo_get_deviceName,
    Register_VektuEngine_SystemInfo_get_deviceModel,
    Register_VektuEngine_SystemInfo_get_supportsAccelerometer,
    Register_VektuEngine_SystemInfo_get_supportsLocationService,
    Register_VektuEngine_SystemInfo_get_supportsVibration,
    Register_VektuEngine_SystemInfo_get_supportsGyroscope,
    Register_VektuEngine_SystemInfo_get_deviceType,
};
} // namespace VEKTU_BINDING_UNIT_LOCAL

// Only what kRegistrars lists is handed over, so a new property needs its function, its registrar
// line and its table entry.
VEKTU_BINDING_UNIT(kRegistrars);
