/*
 * Checks the native names registered for five texture classes against a fixed table. For each
 * class the test fetches a map from member name to number of registrations, compares its totals
 * with the expected count, then looks up selected names one by one. The counts catch additions,
 * losses and duplicates, while the names catch a renamed member that leaves the count unchanged.
 */
#include "Tests/Support/Runtime/RegisteredMembersForTests.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
struct ClassNames
{
    const char* className;
    // Covers the whole class, not just the names listed below it: Texture expects 16 but lists 7.
    // Adding or removing a binding means changing this number.
    size_t count;
    // Names whose spelling scripts of older projects rely on.
    std::vector<const char*> members;
};

TEST(TextureBindings, TheTextureRenderTextureAndCameraTextureNamesAreRegisteredOnce)
{
    const ClassNames classes[] = {
        {"Texture",
         16,
         {"get_masterTextureLimit", "set_anisotropicFiltering", "Internal_GetWidth",
          "Internal_GetHeight", "set_mipMapBias", "Internal_GetTexelSize", "GetNativeTextureID"}},
        {"Texture2D",
         18,
         {"Internal_Create", "get_mipmapCount", "INTERNAL_CALL_SetPixel", "GetPixelBilinear",
          "SetPixels32", "GetPixels32", "LoadImage", "INTERNAL_CALL_Resize", "Internal_ResizeWH",
          "INTERNAL_CALL_Compress", "PackTextures", "INTERNAL_CALL_ReadPixels", "EncodeToPNG"}},
        {"Cubemap",
         7,
         {"Internal_Create", "get_format", "INTERNAL_CALL_SetPixel", "GetPixel", "GetPixels",
          "SetPixels", "Apply"}},
        {"RenderTexture",
         31,
         {"Internal_CreateRenderTexture", "GetTemporary", "ReleaseTemporary", "Internal_SetWidth",
          "Internal_SetSRGBReadWrite", "set_isPowerOfTwo", "get_sRGB", "INTERNAL_CALL_Create",
          "INTERNAL_CALL_DiscardContents", "GetColorBuffer", "GetDepthBuffer", "set_active",
          "set_enabled", "Internal_GetTexelOffset", "SetGlobalShaderProperty"}},
        {"WebCamTexture",
         18,
         {"Internal_CreateWebCamTexture", "INTERNAL_CALL_Play", "INTERNAL_CALL_Pause",
          "INTERNAL_CALL_Stop", "get_isPlaying", "set_deviceName", "get_requestedFPS",
          "set_requestedHeight", "get_devices", "get_didUpdateThisFrame", "GetPixel", "GetPixels",
          "GetPixels32"}},
    };
    for (const ClassNames& names : classes)
    {
        const std::map<std::string, int> members = RegisteredMembers(names.className);
        // The total and the number of distinct names must both match. If one of Cubemap's 7 names
        // were registered twice, the total would be 8 while the map still held 7.
        EXPECT_EQ(RegistrationCount(members), names.count) << names.className;
        EXPECT_EQ(members.size(), names.count) << names.className;
        // These are expectations, not assertions, so one missing name does not hide the next.
        for (const char* member : names.members)
            EXPECT_EQ(members.count(member), 1u)
                << "VektuEngine." << names.className << "::" << member;
    }
}
} // namespace
