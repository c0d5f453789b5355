/*
 * Checks the internal calls registered for the camera, light and render settings classes against
 * fixed expectations. A table gives each class its number of members and a selection of exact
 * names. For each row the registered members are fetched by class name, counted in two ways, and
 * searched for the listed names. Adding or removing a binding means changing the number in the
 * table as well.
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
    // The total for the class, which is larger than the number of names listed in members.
    size_t count;
    // Names whose spelling scripts of older projects rely on.
    std::vector<const char*> members;
};

TEST(CameraBindings, TheCameraLightAndRenderSettingsNamesAreRegisteredOnce)
{
    const ClassNames classes[] = {
        {"Camera",
         74,
         {"get_fieldOfView",
          "get_actualRenderingPath",
          "INTERNAL_get_pixelRect",
          "INTERNAL_set_worldToCameraMatrix",
          "INTERNAL_get_velocity",
          "get_main",
          "get_current",
          "get_allCameras",
          "set_layerCullDistances",
          "INTERNAL_CALL_ResetReplacementShader",
          "INTERNAL_CALL_ViewportToWorldPoint",
          "INTERNAL_CALL_ScreenPointToRay",
          "GetScreenHeight",
          "DoClear",
          "RenderWithShader",
          "RenderDontRestore",
          "SetupCurrent",
          "Internal_RenderToCubemapRT",
          "Internal_RenderToCubemapTexture",
          "CopyFrom",
          "IsFiltered"}},
        {"Light",
         32,
         {"INTERNAL_get_color", "set_shadowSoftnessFade", "get_cookie", "set_flare",
          "get_renderMode", "get_pixelLightCount", "set_pixelLightCount", "GetLights",
          "Internal_HoldsLights"}},
        {"RenderSettings",
         20,
         {"get_fog", "set_fogMode", "INTERNAL_set_fogColor", "get_fogStartDistance",
          "INTERNAL_get_ambientLight", "set_haloStrength", "get_flareStrength", "set_skybox"}},
    };
    for (const ClassNames& names : classes)
    {
        const std::map<std::string, int> members = RegisteredMembers(names.className);
        // The two counts together rule out duplicates. If one of 74 names were registered twice,
        // there would be 75 registrations but still 74 distinct names, so only this check would
        // fail.
        EXPECT_EQ(RegistrationCount(members), names.count) << names.className;
        EXPECT_EQ(members.size(), names.count) << names.className;
        for (const char* member : names.members)
            EXPECT_EQ(members.count(member), 1u)
                << "VektuEngine." << names.className << "::" << member;
    }
}
} // namespace
