// The script manager for the terrain script classes' tests, and their registered names.
#include "Runtime/ExportGenerated/Terrain/ScriptingTerrainRecords.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Tests/Support/Runtime/RegisteredMembersForTests.h"
#include "Tests/Support/Runtime/ScriptManagerForTests.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace
{
// Checks that the terrain script classes and the native code agree on names and memory layout. Two
// tests compare tables of expected member names with what the registry reports for each class, and
// a third compares field offsets and a struct size with those Mono computed for the loaded
// classes. That last test reads the classes from the Mono manager, so the environment added here
// has to be running. The tables are the expectation: a binding added or removed has to be changed
// there too.
testing::Environment* const kScriptManager =
    testing::AddGlobalTestEnvironment(new ScriptManagerTestEnvironment);

struct ClassNames
{
    const char* className;
    // Names as registered, including prefixes such as INTERNAL_CALL_. Each must be listed once,
    // because the length of the list is the expected count.
    std::vector<const char*> members;
};

// Checks both directions. The map has one entry per distinct name, so a surplus name makes its
// size too large, while a missing name fails the lookup. For Tree, with two expected names, one
// missing and one unexpected would still give size 2, and the lookup catches it.
void ExpectRegisteredOnce(const ClassNames& names)
{
    const std::map<std::string, int> members = RegisteredMembers(names.className);
    EXPECT_EQ(RegistrationCount(members), names.members.size()) << names.className;
    EXPECT_EQ(members.size(), names.members.size()) << names.className;
    for (const char* member : names.members)
        EXPECT_EQ(members.count(member), 1u) << "VektuEngine." << names.className << "::" << member;
}

// Covers the classes whose members work on components and terrain data; the renderer handles have
// their own test below.
TEST(TerrainBindingsTest, EveryTerrainNameIsRegisteredOnce)
{
    const ClassNames classes[] = {
        {"WindZone",
         {"get_mode", "set_mode", "get_radius", "set_radius", "get_windMain", "set_windMain",
          "get_windTurbulence", "set_windTurbulence", "get_windPulseMagnitude",
          "set_windPulseMagnitude", "get_windPulseFrequency", "set_windPulseFrequency"}},
        {"Tree", {"get_data", "set_data"}},
        {"TerrainCollider", {"get_terrainData", "set_terrainData"}},
        {"TerrainData",
         {".ctor",
          "HasUser",
          "AddUser",
          "RemoveUser",
          "get_heightmapWidth",
          "get_heightmapHeight",
          "get_heightmapResolution",
          "set_heightmapResolution",
          "get_heightmapScale",
          "INTERNAL_get_size",
          "INTERNAL_set_size",
          "GetHeight",
          "GetInterpolatedHeight",
          "GetHeights",
          "Internal_SetHeights",
          "Internal_SetHeightsDelayLOD",
          "ComputeDelayedLod",
          "GetSteepness",
          "GetInterpolatedNormal",
          "GetAdjustedSize",
          "get_wavingGrassStrength",
          "set_wavingGrassStrength",
          "get_wavingGrassAmount",
          "set_wavingGrassAmount",
          "get_wavingGrassSpeed",
          "set_wavingGrassSpeed",
          "INTERNAL_get_wavingGrassTint",
          "INTERNAL_set_wavingGrassTint",
          "get_detailWidth",
          "get_detailHeight",
          "get_detailResolution",
          "get_detailResolutionPerPatch",
          "SetDetailResolution",
          "ResetDirtyDetails",
          "RefreshPrototypes",
          "RemoveDetailPrototype",
          "GetSupportedLayers",
          "GetDetailLayer",
          "Internal_SetDetailLayer",
          "get_treeInstances",
          "set_treeInstances",
          "RemoveTreePrototype",
          "RecalculateTreePositions",
          "HasTreeInstances",
          "AddTree",
          "INTERNAL_CALL_RemoveTrees",
          "get_alphamapLayers",
          "GetAlphamaps",
          "Internal_SetAlphamaps",
          "get_alphamapResolution",
          "set_alphamapResolution",
          "get_alphamapWidth",
          "get_alphamapHeight",
          "get_baseMapResolution",
          "set_baseMapResolution",
          "RecalculateBasemapIfDirty",
          "SetBasemapDirty",
          "GetAlphamapTexture",
          "get_alphamapTextureCount",
          "get_detailPrototypes",
          "set_detailPrototypes",
          "get_treePrototypes",
          "set_treePrototypes",
          "get_splatPrototypes",
          "set_splatPrototypes"}},
    };
    // The checks are EXPECTs, so a mismatch in one class does not stop the others from being
    // checked.
    for (const ClassNames& names : classes)
        ExpectRegisteredOnce(names);
}

TEST(TerrainHandleBindingsTest, EveryRendererHandleNameIsRegisteredOnce)
{
    const ClassNames classes[] = {
        {"TerrainRenderer",
         {"INTERNAL_CALL_TerrainRenderer", "Dispose", "ReloadPrecomputedError", "ReloadBounds",
          "ReloadAll", "Internal_RenderStep1", "RenderStep2", "RenderStep3", "SetNeighbors",
          "HasTerrainData", "get_terrainData", "set_terrainData", "get_lightmapIndex",
          "set_lightmapIndex", "SetLightmapSize"}},
        {"DetailRenderer",
         {"INTERNAL_CALL_DetailRenderer", "Dispose", "Render", "ReloadAllDetails",
          "ReloadDirtyDetails", "get_lightmapIndex", "set_lightmapIndex"}},
        {"TreeRenderer",
         {"INTERNAL_CALL_TreeRenderer", "Cleanup", "ReloadTrees", "Render", "RenderShadowCasters",
          "InjectTree", "INTERNAL_CALL_RemoveTrees", "InvalidateImposters", "get_lightmapIndex",
          "set_lightmapIndex"}},
    };
    // Adds up the table itself: 15 names for TerrainRenderer, 7 for DetailRenderer and 10 for
    // TreeRenderer make 32. A name dropped from both the table and the registry would pass the
    // comparison per class but fail this total.
    size_t total = 0;
    for (const ClassNames& names : classes)
    {
        ExpectRegisteredOnce(names);
        total += names.members.size();
    }
    EXPECT_EQ(total, 32u);
}

// The offset a script class gives its field, counted after the object header; -1 without it.
int FieldOffset(MonoClass* klass, const char* field)
{
    // A null class is not passed to Mono; it ends in the same -1 as a missing field.
    MonoClassField* found =
        klass != nullptr ? mono_class_get_field_from_name(klass, field) : nullptr;
    // Both operands become int before the subtraction, which keeps it signed. With a 16-byte
    // object header, a field Mono places at 16 gives 0, the offset of a mirror's first member. No
    // offsetof value equals -1, so a missing field fails the comparison.
    return found != nullptr ? int(mono_field_get_offset(found)) - int(sizeof(MonoObject)) : -1;
}

// The mirrors are native structs laid over the script objects' fields. If a script field moved
// without its mirror, native code would read or write the wrong bytes, with no error from the
// compiler.
TEST(TerrainBindingsTest, TheRecordMirrorsMatchTheScriptClassesAndTheTreeInstance)
{
    const CommonScriptingClasses& classes = GetMonoManager().GetCommonClasses();
    struct Field
    {
        MonoClass* klass;
        const char* name;
        size_t offset;
    };
    // Each row pairs a script field, looked up by name at run time, with the compile-time offset
    // of its native counterpart. A renamed script field therefore fails here as well as a moved
    // one.
    const Field fields[] = {
        {classes.treePrototype, "m_Prefab", offsetof(MonoTreePrototype, prefab)},
        {classes.treePrototype, "m_BendFactor", offsetof(MonoTreePrototype, bendFactor)},
        {classes.detailPrototype, "m_Prototype", offsetof(MonoDetailPrototype, prototype)},
        {classes.detailPrototype, "m_PrototypeTexture",
         offsetof(MonoDetailPrototype, prototypeTexture)},
        {classes.detailPrototype, "m_HealthyColor", offsetof(MonoDetailPrototype, healthyColor)},
        {classes.detailPrototype, "m_DryColor", offsetof(MonoDetailPrototype, dryColor)},
        {classes.detailPrototype, "m_MinWidth", offsetof(MonoDetailPrototype, minWidth)},
        {classes.detailPrototype, "m_BendFactor", offsetof(MonoDetailPrototype, bendFactor)},
        {classes.detailPrototype, "m_RenderMode", offsetof(MonoDetailPrototype, renderMode)},
        {classes.detailPrototype, "m_UsePrototypeMesh",
         offsetof(MonoDetailPrototype, usePrototypeMesh)},
        {classes.splatPrototype, "m_Texture", offsetof(MonoSplatPrototype, texture)},
        {classes.splatPrototype, "m_TileSize", offsetof(MonoSplatPrototype, tileSize)},
        {classes.splatPrototype, "m_TileOffset", offsetof(MonoSplatPrototype, tileOffset)},
    };
    for (const Field& field : fields)
        EXPECT_EQ(FieldOffset(field.klass, field.name), int(field.offset)) << field.name;
    // An ASSERT, because the next line hands the class to Mono and must not run with null.
    ASSERT_NE(classes.treeInstance, nullptr);
    // The value size leaves out the object header, so it compares directly with the native struct.
    // Arrays of tree instances need equal sizes, or elements after the first would be misplaced.
    // The null argument declines the alignment.
    EXPECT_EQ(mono_class_value_size(classes.treeInstance, nullptr), int(sizeof(TreeInstance)));
    // Pins the size itself, so a change made alike on both sides, which the line above would
    // accept, still fails.
    EXPECT_EQ(sizeof(TreeInstance), 36U);
}
} // namespace
