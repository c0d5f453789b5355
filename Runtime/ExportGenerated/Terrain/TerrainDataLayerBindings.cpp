// Native side of VektuEngine.TerrainData's grass, details, trees and alpha maps: every member
// resolves the asset (the shared null-object error when it is gone). A block a script names is
// checked against the detail grid or the alpha maps, and an array against the block, before
// anything is read, written or allocated; a refusal names the numbers and changes nothing.
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Terrain/TerrainData.h"

#include <cstdint>
#include <iterator>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Opens the three layer databases of a terrain asset to scripts: details with their waving grass
// settings, trees, and the splat weights kept in alpha maps. Each call fetches its database from
// the asset through one of three small lookups and then forwards to it. Block calls first check
// the rectangle against the square grid, then any incoming array against the rectangle, and only
// then touch the database. Block arrays put the row first, then the column and, for alpha maps,
// the layer. Trees travel as one flat array of records that replaces the whole list when assigned.
DetailDatabase& DetailsOf(Reference<TerrainData> self)
{
    return self.GetReference().GetDetailDatabase();
}

SplatDatabase& SplatsOf(Reference<TerrainData> self)
{
    return self.GetReference().GetSplatDatabase();
}

TreeDatabase& TreesOf(Reference<TerrainData> self)
{
    return self.GetReference().GetTreeDatabase();
}

// Raises, naming the numbers, unless the block lies within a grid of side cells.
void CheckBlock(const char* grid, int side, int x, int y, int width, int height)
{
    // With a side of 1024, x 1000 and width 24 end at 1024 and pass, while width 25 raises. The
    // sums are 64-bit so that x 2147483647 with width 1 is refused instead of overflowing. A block
    // of zero width or height passes as long as its corner is not beyond the side, so callers
    // handle empty blocks themselves.
    if (x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > side ||
        int64_t(y) + height > side)
        RaiseMonoException("The block at %d, %d of %d x %d is outside the %s of %d x %d", x, y,
                           width, height, grid, side, side);
}

// Raises unless the array holds exactly the elements the block needs.
void CheckArrayLength(MonoArray* array, size_t expected)
{
    // Callers run CheckBlock first, so the expected count they pass is a product of non-negative
    // sizes.
    if (array == nullptr)
        RaiseNullException("(null)");
    const size_t length = mono_array_length_safe(array);
    // Longer arrays are refused as well as shorter ones. Only the total is compared, not how it is
    // split into dimensions.
    if (length != expected)
        RaiseMonoException("The array holds %zu elements where the block needs %zu", length,
                           expected);
}

// Cells along one side of the square detail grid: 64 patches of 16 samples each give 1024. The
// block checks for details use it as their limit.
int DetailSide(const DetailDatabase& details)
{
    return details.GetPatchCount() * details.GetPatchSamples();
}

// --- grass and details -----------------------------------------------------------------------

float TerrainData_Get_Custom_PropWavingGrassStrength(Reference<TerrainData> self)
{
    return DetailsOf(self).GetWavingGrassStrength();
}

void TerrainData_Set_Custom_PropWavingGrassStrength(Reference<TerrainData> self, float value)
{
    DetailsOf(self).SetWavingGrassStrength(value);
}

float TerrainData_Get_Custom_PropWavingGrassAmount(Reference<TerrainData> self)
{
    return DetailsOf(self).GetWavingGrassAmount();
}

void TerrainData_Set_Custom_PropWavingGrassAmount(Reference<TerrainData> self, float value)
{
    DetailsOf(self).SetWavingGrassAmount(value);
}

float TerrainData_Get_Custom_PropWavingGrassSpeed(Reference<TerrainData> self)
{
    return DetailsOf(self).GetWavingGrassSpeed();
}

void TerrainData_Set_Custom_PropWavingGrassSpeed(Reference<TerrainData> self, float value)
{
    DetailsOf(self).SetWavingGrassSpeed(value);
}

// The colour is written through the caller's pointer instead of being returned, and the setter
// below reads it the same way.
void TerrainData_CUSTOM_INTERNAL_get_wavingGrassTint(Reference<TerrainData> self, ColorRGBAf* value)
{
    *value = DetailsOf(self).GetWavingGrassTint();
}

void TerrainData_CUSTOM_INTERNAL_set_wavingGrassTint(Reference<TerrainData> self,
                                                     const ColorRGBAf* value)
{
    DetailsOf(self).SetWavingGrassTint(*value);
}

// Registered three times, as the detail width, height and resolution, since the grid has the same
// number of cells both ways.
int TerrainData_Get_Custom_PropDetailResolution(Reference<TerrainData> self)
{
    return DetailSide(DetailsOf(self));
}

// Dividing the detail resolution by this number gives the patches along one side.
int TerrainData_Get_Custom_PropDetailResolutionPerPatch(Reference<TerrainData> self)
{
    return DetailsOf(self).GetPatchSamples();
}

// The first number is the side of the whole grid in cells, the second the side of one patch. What
// a script reads back as the resolution is patch count times patch samples, so it is always a
// multiple of the patch size; with 16 samples it can be 1024 but never 1000.
void TerrainData_CUSTOM_SetDetailResolution(Reference<TerrainData> self, int detailResolution,
                                            int resolutionPerPatch)
{
    DetailsOf(self).SetDetailResolution(detailResolution, resolutionPerPatch);
}

void TerrainData_CUSTOM_ResetDirtyDetails(Reference<TerrainData> self)
{
    DetailsOf(self).ResetDirtyDetails();
}

void TerrainData_CUSTOM_RefreshPrototypes(Reference<TerrainData> self)
{
    // Details and trees both keep prototypes, so one script call refreshes the two databases; the
    // splat prototypes are not part of it.
    DetailsOf(self).RefreshPrototypes();
    TreesOf(self).RefreshPrototypes();
}

void TerrainData_CUSTOM_RemoveDetailPrototype(Reference<TerrainData> self, int index)
{
    DetailsOf(self).RemoveDetailPrototype(index);
}

MonoArray* TerrainData_CUSTOM_GetSupportedLayers(Reference<TerrainData> self, int xBase, int yBase,
                                                 int totalWidth, int totalHeight)
{
    const DetailDatabase& details = DetailsOf(self);
    // A first pass with a null output asks only how many layers there are, so that the buffer can
    // be sized before the second pass fills it.
    const int count = details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight, nullptr);
    // A count below zero is treated as none; cast directly to size_t, -1 would ask for an enormous
    // vector.
    std::vector<int> layers(size_t(std::max(count, 0)));
    // The second pass must repeat the same rectangle, because the buffer has room for exactly the
    // count found for it. With no layers it is skipped and the script gets an empty array.
    if (!layers.empty())
        details.GetSupportedLayers(xBase, yBase, totalWidth, totalHeight, layers.data());
    return CreateScriptingArray(layers.data(), layers.size(), mono_get_int32_class());
}

// The block is checked before the array is made, so that no size from a script asks for more
// memory than the grid holds.
MonoArray* TerrainData_CUSTOM_GetDetailLayer(Reference<TerrainData> self, int xBase, int yBase,
                                             int width, int height, int layer)
{
    const DetailDatabase& details = DetailsOf(self);
    CheckBlock("detail grid", DetailSide(details), xBase, yBase, width, height);
    // Rows come first, so scripts read the counts as [y, x]: a block 8 wide and 4 high gives a [4,
    // 8] array.
    MonoArray* counts = mono_array_new_2d(size_t(height), size_t(width), mono_get_int32_class());
    // An empty block returns its zero-length array without asking the database.
    if (width > 0 && height > 0)
        details.GetLayer(xBase, yBase, width, height, layer, ScriptingArrayElements<int>(counts));
    return counts;
}

void TerrainData_CUSTOM_Internal_SetDetailLayer(Reference<TerrainData> self, int xBase, int yBase,
                                                int totalWidth, int totalHeight, int layer,
                                                MonoArray* counts)
{
    DetailDatabase& details = DetailsOf(self);
    // Must stay ahead of the length check, whose product is only meaningful once negative sizes
    // are ruled out: -1 by -1 cast to size_t would multiply to 1.
    CheckBlock("detail grid", DetailSide(details), xBase, yBase, totalWidth, totalHeight);
    CheckArrayLength(counts, size_t(totalWidth) * size_t(totalHeight));
    // Each detail prototype is one layer. The size is cast to int so that the comparison below is
    // signed and a negative layer is caught.
    const int layers = int(details.GetDetailPrototypes().size());
    // With 3 prototypes the layers 0 to 2 are accepted; with none, even layer 0 raises. The test
    // comes before the empty-block test, so a bad layer raises whatever the block's size.
    if (layer < 0 || layer >= layers)
        RaiseMonoException("There is no detail layer %d of %d", layer, layers);
    if (totalWidth > 0 && totalHeight > 0)
        details.SetLayer(xBase, yBase, totalWidth, totalHeight, layer,
                         ScriptingArrayElements<int>(counts));
}

// --- trees -----------------------------------------------------------------------------------

MonoClass* TreeInstanceClass()
{
    // The element class used both for the array handed out and for the size check on the array
    // taken in.
    return GetMonoManager().GetCommonClasses().treeInstance;
}

MonoArray* TerrainData_Get_Custom_PropTreeInstances(Reference<TerrainData> self)
{
    const std::vector<TreeInstance>& trees = TreesOf(self).GetInstances();
    // The managed array has its own storage, so a script that edits its elements changes no tree
    // until it assigns the array back.
    return CreateScriptingArray(trees.data(), trees.size(), TreeInstanceClass());
}

void TerrainData_Set_Custom_PropTreeInstances(Reference<TerrainData> self, MonoArray* trees)
{
    // A null array is an error, not a request to remove every tree; an empty array does that.
    if (trees == nullptr)
        RaiseNullException("(null)");
    TreeDatabase& database = TreesOf(self);
    // The elements are read below as native TreeInstance records, so the managed struct must have
    // the same size, or every step after the first would land inside the wrong record. On a
    // mismatch the call returns with the trees unchanged.
    if (!CheckScriptingArrayElementSize(TreeInstanceClass(), sizeof(TreeInstance)))
        return;
    const TreeInstance* first = ScriptingArrayElements<TreeInstance>(trees);
    // Replaces the whole list rather than adding to it: with 500 trees stored, an array of 3
    // leaves 3.
    database.GetInstances().assign(first, first + mono_array_length_safe(trees));
    // The list was overwritten directly, without the database taking part, so the database has to
    // be told to bring itself in line with the new instances.
    database.UpdateTreeInstances();
}

void TerrainData_CUSTOM_RemoveTreePrototype(Reference<TerrainData> self, int index)
{
    TreesOf(self).RemoveTreePrototype(index);
}

// Scripts need this after SetHeightsDelayLOD, which writes heights without moving the trees; the
// undelayed height setter does it by itself.
void TerrainData_CUSTOM_RecalculateTreePositions(Reference<TerrainData> self)
{
    TreesOf(self).RecalculateTreePositions();
}

// Answers from the stored list, which spares a script from building the whole instance array just
// to learn whether it is empty.
bool TerrainData_CUSTOM_HasTreeInstances(Reference<TerrainData> self)
{
    return !TreesOf(self).GetInstances().empty();
}

void TerrainData_CUSTOM_AddTree(Reference<TerrainData> self, const TreeInstance* tree)
{
    TreesOf(self).AddTree(*tree);
}

int TerrainData_CUSTOM_INTERNAL_CALL_RemoveTrees(Reference<TerrainData> self,
                                                 const Vector2f* position, float radius,
                                                 int prototype)
{
    return TreesOf(self).RemoveTrees(*position, radius, prototype);
}

// --- alpha maps ------------------------------------------------------------------------------

int TerrainData_Get_Custom_PropAlphamapLayers(Reference<TerrainData> self)
{
    // Layers are counted by splat prototype, not by alpha texture; the number of textures has a
    // getter of its own further down. This count is also the third dimension of the weight arrays.
    return int(SplatsOf(self).GetSplatPrototypes().size());
}

MonoArray* TerrainData_CUSTOM_GetAlphamaps(Reference<TerrainData> self, int x, int y, int width,
                                           int height)
{
    const SplatDatabase& splats = SplatsOf(self);
    // One resolution serves as the limit in both directions, because the alpha maps are square.
    CheckBlock("alpha maps", splats.GetAlphamapResolution(), x, y, width, height);
    const size_t layers = splats.GetSplatPrototypes().size();
    // Indexed as [y, x, layer], so the weights of one cell lie next to each other. A block 4 wide
    // and 2 high with 3 layers gives [2, 4, 3], 24 floats, where [1, 2, 1] is the flat element (1
    // * 4 + 2) * 3 + 1 = 19.
    MonoArray* weights =
        mono_array_new_3d(size_t(height), size_t(width), layers, mono_get_single_class());
    // A terrain without splat prototypes has zero layers; the array then holds no element, and
    // there is nothing to fill.
    if (width > 0 && height > 0 && layers > 0)
        splats.GetAlphamaps(x, y, width, height, ScriptingArrayElements<float>(weights));
    return weights;
}

void TerrainData_CUSTOM_Internal_SetAlphamaps(Reference<TerrainData> self, int x, int y, int width,
                                              int height, MonoArray* weights)
{
    SplatDatabase& splats = SplatsOf(self);
    // Comes before the array check for the same reason as with details: the product below needs
    // sizes that are not negative.
    CheckBlock("alpha maps", splats.GetAlphamapResolution(), x, y, width, height);
    const size_t layers = splats.GetSplatPrototypes().size();
    // A 4 x 2 block with 3 layers needs exactly 24 weights, so an array built before a prototype
    // was added or removed no longer fits and raises. With no layers only an empty array is
    // accepted.
    CheckArrayLength(weights, size_t(width) * size_t(height) * layers);
    if (width > 0 && height > 0 && layers > 0)
        splats.SetAlphamaps(x, y, width, height, ScriptingArrayElements<float>(weights));
}

// Published as the alpha map resolution, width and height; the setter below exists only under the
// resolution name.
int TerrainData_Get_Custom_PropAlphamapResolution(Reference<TerrainData> self)
{
    return SplatsOf(self).GetAlphamapResolution();
}

void TerrainData_Set_Custom_PropAlphamapResolution(Reference<TerrainData> self, int resolution)
{
    SplatsOf(self).SetAlphamapResolution(resolution);
}

// Held apart from the alpha map resolution, with its own getter and setter.
int TerrainData_Get_Custom_PropBaseMapResolution(Reference<TerrainData> self)
{
    return SplatsOf(self).GetBaseMapResolution();
}

void TerrainData_Set_Custom_PropBaseMapResolution(Reference<TerrainData> self, int resolution)
{
    SplatsOf(self).SetBaseMapResolution(resolution);
}

// The alpha map setter above does not call this, so a script that changes weights asks for the
// base map separately.
void TerrainData_CUSTOM_RecalculateBasemapIfDirty(Reference<TerrainData> self)
{
    SplatsOf(self).RecalculateBasemapIfDirty();
}

// The flag can be set or cleared, since the script's value is passed on as it is.
void TerrainData_CUSTOM_SetBasemapDirty(Reference<TerrainData> self, bool dirty)
{
    SplatsOf(self).SetBasemapDirty(dirty);
}

// The index counts alpha textures, not layers. The native texture is turned into its script object
// before it is returned.
MonoObject* TerrainData_CUSTOM_GetAlphamapTexture(Reference<TerrainData> self, int index)
{
    return ObjectToScriptingObjectImpl(SplatsOf(self).GetAlphaTexture(index));
}

int TerrainData_Get_Custom_PropAlphamapTextureCount(Reference<TerrainData> self)
{
    return int(SplatsOf(self).GetAlphaTextures().size());
}

// Some functions are registered under several names: the detail side and the alpha map resolution
// each answer for a width, a height and a resolution.
VEKTU_ENGINE_REGISTRAR(TerrainData, get_wavingGrassStrength,
                       TerrainData_Get_Custom_PropWavingGrassStrength)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_wavingGrassStrength,
                       TerrainData_Set_Custom_PropWavingGrassStrength)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_wavingGrassAmount,
                       TerrainData_Get_Custom_PropWavingGrassAmount)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_wavingGrassAmount,
                       TerrainData_Set_Custom_PropWavingGrassAmount)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_wavingGrassSpeed,
                       TerrainData_Get_Custom_PropWavingGrassSpeed)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_wavingGrassSpeed,
                       TerrainData_Set_Custom_PropWavingGrassSpeed)
VEKTU_ENGINE_REGISTRAR(TerrainData, INTERNAL_get_wavingGrassTint,
                       TerrainData_CUSTOM_INTERNAL_get_wavingGrassTint)
VEKTU_ENGINE_REGISTRAR(TerrainData, INTERNAL_set_wavingGrassTint,
                       TerrainData_CUSTOM_INTERNAL_set_wavingGrassTint)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_detailWidth, TerrainData_Get_Custom_PropDetailResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_detailHeight, TerrainData_Get_Custom_PropDetailResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_detailResolution,
                       TerrainData_Get_Custom_PropDetailResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_detailResolutionPerPatch,
                       TerrainData_Get_Custom_PropDetailResolutionPerPatch)
VEKTU_ENGINE_REGISTRAR(TerrainData, SetDetailResolution, TerrainData_CUSTOM_SetDetailResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, ResetDirtyDetails, TerrainData_CUSTOM_ResetDirtyDetails)
VEKTU_ENGINE_REGISTRAR(TerrainData, RefreshPrototypes, TerrainData_CUSTOM_RefreshPrototypes)
VEKTU_ENGINE_REGISTRAR(TerrainData, RemoveDetailPrototype, TerrainData_CUSTOM_RemoveDetailPrototype)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetSupportedLayers, TerrainData_CUSTOM_GetSupportedLayers)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetDetailLayer, TerrainData_CUSTOM_GetDetailLayer)
VEKTU_ENGINE_REGISTRAR(TerrainData, Internal_SetDetailLayer,
                       TerrainData_CUSTOM_Internal_SetDetailLayer)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_treeInstances, TerrainData_Get_Custom_PropTreeInstances)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_treeInstances, TerrainData_Set_Custom_PropTreeInstances)
VEKTU_ENGINE_REGISTRAR(TerrainData, RemoveTreePrototype, TerrainData_CUSTOM_RemoveTreePrototype)
VEKTU_ENGINE_REGISTRAR(TerrainData, RecalculateTreePositions,
                       TerrainData_CUSTOM_RecalculateTreePositions)
VEKTU_ENGINE_REGISTRAR(TerrainData, HasTreeInstances, TerrainData_CUSTOM_HasTreeInstances)
VEKTU_ENGINE_REGISTRAR(TerrainData, AddTree, TerrainData_CUSTOM_AddTree)
VEKTU_ENGINE_REGISTRAR(TerrainData, INTERNAL_CALL_RemoveTrees,
                       TerrainData_CUSTOM_INTERNAL_CALL_RemoveTrees)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_alphamapLayers, TerrainData_Get_Custom_PropAlphamapLayers)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetAlphamaps, TerrainData_CUSTOM_GetAlphamaps)
VEKTU_ENGINE_REGISTRAR(TerrainData, Internal_SetAlphamaps, TerrainData_CUSTOM_Internal_SetAlphamaps)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_alphamapResolution,
                       TerrainData_Get_Custom_PropAlphamapResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_alphamapResolution,
                       TerrainData_Set_Custom_PropAlphamapResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_alphamapWidth,
                       TerrainData_Get_Custom_PropAlphamapResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_alphamapHeight,
                       TerrainData_Get_Custom_PropAlphamapResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_baseMapResolution,
                       TerrainData_Get_Custom_PropBaseMapResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_baseMapResolution,
                       TerrainData_Set_Custom_PropBaseMapResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, RecalculateBasemapIfDirty,
                       TerrainData_CUSTOM_RecalculateBasemapIfDirty)
VEKTU_ENGINE_REGISTRAR(TerrainData, SetBasemapDirty, TerrainData_CUSTOM_SetBasemapDirty)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetAlphamapTexture, TerrainData_CUSTOM_GetAlphamapTexture)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_alphamapTextureCount,
                       TerrainData_Get_Custom_PropAlphamapTextureCount)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TerrainData_get_wavingGrassStrength,
    Register_VektuEngine_TerrainData_set_wavingGrassStrength,
    Register_VektuEngine_TerrainData_get_wavingGrassAmount,
    Register_VektuEngine_TerrainData_set_wavingGrassAmount,
    Register_VektuEngine_TerrainData_get_wavingGrassSpeed,
    Register_VektuEngine_TerrainData_set_wavingGrassSpeed,
    Register_VektuEngine_TerrainData_INTERNAL_get_wavingGrassTint,
    Register_VektuEngine_TerrainData_INTERNAL_set_wavingGrassTint,
    Register_VektuEngine_TerrainData_get_detailWidth,
    Register_VektuEngine_TerrainData_get_detailHeight,
    Register_VektuEngine_TerrainData_get_detailResolution,
    Register_VektuEngine_TerrainData_get_detailResolutionPerPatch,
    Register_VektuEngine_TerrainData_SetDetailResolution,
    Register_VektuEngine_TerrainData_ResetDirtyDetails,
    Register_VektuEngine_TerrainData_RefreshPrototypes,
    Register_VektuEngine_TerrainData_RemoveDetailPrototype,
    Register_VektuEngine_TerrainData_GetSupportedLayers,
    Register_VektuEngine_TerrainData_GetDetailLayer,
    Register_VektuEngine_TerrainData_Internal_SetDetailLayer,
    Register_VektuEngine_TerrainData_get_treeInstances,
    Register_VektuEngine_TerrainData_set_treeInstances,
    Register_VektuEngine_TerrainData_RemoveTreePrototype,
    Register_VektuEngine_TerrainData_RecalculateTreePositions,
    Register_VektuEngine_TerrainData_HasTreeInstances,
    Register_VektuEngine_TerrainData_AddTree,
    Register_VektuEngine_TerrainData_INTERNAL_CALL_RemoveTrees,
    Register_VektuEngine_TerrainData_get_alphamapLayers,
    Register_VektuEngine_TerrainData_GetAlphamaps,
    Register_VektuEngine_TerrainData_Internal_SetAlphamaps,
    Register_VektuEngine_TerrainData_get_alphamapResolution,
    Register_VektuEngine_TerrainData_set_alphamapResolution,
    Register_VektuEngine_TerrainData_get_alphamapWidth,
    Register_VektuEngine_TerrainData_get_alphamapHeight,
    Register_VektuEngine_TerrainData_get_baseMapResolution,
    Register_VektuEngine_TerrainData_set_baseMapResolution,
    Register_VektuEngine_TerrainData_RecalculateBasemapIfDirty,
    Register_VektuEngine_TerrainData_SetBasemapDirty,
    Register_VektuEngine_TerrainData_GetAlphamapTexture,
    Register_VektuEngine_TerrainData_get_alphamapTextureCount,
};
// Compares the number of entries only. With two functions published three times each, 39 entries
// stand for 35 functions; a new call needs its registrar, its table entry and a higher count here.
static_assert(std::size(kRegistrars) == 39,
              "every internal call of the grass, details, trees and alpha maps");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
