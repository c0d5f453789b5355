// Native side of VektuEngine.TerrainData's heightmap: every member but the constructor resolves
// the asset (the shared null-object error when it is gone). A block a script names is checked
// against the heightmap, and an array against the block, before anything is read or written.
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/InternalCallRegistry.h"
#include "Runtime/Scripting/Reference.h"
#include "Runtime/Scripting/Scripting.h"
#include "Runtime/Scripting/ScriptingArrays.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Terrain/TerrainData.h"

#include <iterator>
#include <vector>

namespace VEKTU_BINDING_UNIT_LOCAL
{
// Lets scripts create a terrain asset and read or change its heightmap, size and users. Single
// values pass straight through to the Heightmap inside the asset, while blocks of heights travel
// as two-dimensional float arrays with the row as first index. Both block setters share one
// writer, which validates first, then stores the heights and, unless the caller asked for delay,
// moves the trees to the new ground. After delayed writes a script calls ComputeDelayedLod to have
// the invalid patches recomputed and learn which ones changed. This one message serves a bad block
// and a wrongly sized array alike.
const char kOutOfBounds[] = "Trying to access out-of-bounds terrain height information.";

Heightmap& HeightmapOf(Reference<TerrainData> self)
{
    return self.GetReference().GetHeightmap();
}

// Raises unless the block lies within the heightmap; a negative size counts as outside.
void CheckBlock(const Heightmap& heightmap, int xBase, int yBase, int width, int height)
{
    // The sums are taken in 64 bits because a script may pass an xBase of 2147483647 with a width
    // of 1, which would overflow an int. On a heightmap 513 wide, xBase 500 with width 13 ends at
    // 513 and passes, while width 14 raises. An empty block right at the edge, xBase 513 with
    // width 0, passes too.
    if (xBase < 0 || yBase < 0 || width < 0 || height < 0 ||
        int64_t(xBase) + width > heightmap.GetWidth() ||
        int64_t(yBase) + height > heightmap.GetHeight())
        RaiseMonoException("%s", kOutOfBounds);
}

// Raises unless the array holds width x height elements, so that nothing past it is read.
void CheckArray(MonoArray* heights, int width, int height)
{
    // Tested first because the length is read from the array below.
    if (heights == nullptr)
        RaiseNullException("(null)");
    // Negative sizes must be refused before the casts: -1 by -1 would wrap as size_t to a product
    // of 1 and match an array of one element. The comparison is on the total count, so a 4 x 4
    // block needs exactly 16 elements.
    if (width < 0 || height < 0 ||
        mono_array_length_safe(heights) != size_t(width) * size_t(height))
        RaiseMonoException("%s", kOutOfBounds);
}

// Takes the bare managed object rather than a Reference, since no native terrain stands behind it
// until this call has made one.
void TerrainData_CUSTOM_TerrainData(MonoObject* self)
{
    TerrainData* terrain = static_cast<TerrainData*>(
        Object::Produce(ClassID(TerrainData), 0, kMemBaseObject, kCreateOnMainThread));
    terrain->Reset();
    terrain->GetHeightmap().SetResolution(0);
    // The wrapper is tied to the native object before AwakeFromLoad, so the object is already
    // linked when it wakes, with its defaults and starting resolution set.
    ConnectScriptingWrapperToObject(self, terrain);
    terrain->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
}

bool TerrainData_CUSTOM_HasUser(Reference<TerrainData> self, Reference<Vektu::GameObject> user)
{
    return self.GetReference().HasUser(user.GetPtr());
}

void TerrainData_CUSTOM_AddUser(Reference<TerrainData> self, Reference<Vektu::GameObject> user)
{
    self.GetReference().AddUser(user.GetPtr());
}

void TerrainData_CUSTOM_RemoveUser(Reference<TerrainData> self, Reference<Vektu::GameObject> user)
{
    self.GetReference().RemoveUser(user.GetPtr());
}

// Also registered as get_heightmapResolution, so a script reading the resolution gets the width.
int TerrainData_Get_Custom_PropHeightmapWidth(Reference<TerrainData> self)
{
    return HeightmapOf(self).GetWidth();
}

int TerrainData_Get_Custom_PropHeightmapHeight(Reference<TerrainData> self)
{
    return HeightmapOf(self).GetHeight();
}

void TerrainData_Set_Custom_PropHeightmapResolution(Reference<TerrainData> self, int resolution)
{
    HeightmapOf(self).SetResolution(resolution);
}

Vector3f TerrainData_Get_Custom_PropHeightmapScale(Reference<TerrainData> self)
{
    return HeightmapOf(self).GetScale();
}

void TerrainData_CUSTOM_INTERNAL_get_size(Reference<TerrainData> self, Vector3f* value)
{
    *value = HeightmapOf(self).GetSize();
}

void TerrainData_CUSTOM_INTERNAL_set_size(Reference<TerrainData> self, const Vector3f* value)
{
    HeightmapOf(self).SetSize(*value);
}

float TerrainData_CUSTOM_GetHeight(Reference<TerrainData> self, int x, int y)
{
    return HeightmapOf(self).GetHeight(x, y);
}

float TerrainData_CUSTOM_GetInterpolatedHeight(Reference<TerrainData> self, float x, float y)
{
    return HeightmapOf(self).GetInterpolatedHeight(x, y);
}

MonoArray* TerrainData_CUSTOM_GetHeights(Reference<TerrainData> self, int xBase, int yBase,
                                         int width, int height)
{
    const Heightmap& heightmap = HeightmapOf(self);
    // Has to come before the allocation: the casts to size_t below rely on both sizes being
    // non-negative, and the check also caps the array at the size of the heightmap.
    CheckBlock(heightmap, xBase, yBase, width, height);
    // Height is the first dimension, so scripts index the result as [y, x]. A block 3 wide and 2
    // high becomes a [2, 3] array, in which [1, 2] is the flat element 1 * 3 + 2 = 5.
    MonoArray* heights = mono_array_new_2d(size_t(height), size_t(width), mono_get_single_class());
    // An empty block still yields an array, of zero elements, and the heightmap is not asked to
    // fill it.
    if (width > 0 && height > 0)
        heightmap.GetHeights(xBase, yBase, width, height, ScriptingArrayElements<float>(heights));
    return heights;
}

// The common path of both setters; delay is passed on to the heightmap and also decides whether
// the trees follow the new heights at once.
void WriteHeights(Reference<TerrainData> self, int xBase, int yBase, int width, int height,
                  MonoArray* heights, bool delay)
{
    TerrainData& terrain = self.GetReference();
    // Both checks precede the write, so a refused call leaves the heights as they were. When array
    // and block are both wrong, the array's error is the one raised.
    CheckArray(heights, width, height);
    CheckBlock(terrain.GetHeightmap(), xBase, yBase, width, height);
    // Nothing changed, so the tree update below is skipped as well.
    if (width == 0 || height == 0)
        return;
    terrain.GetHeightmap().SetHeights(xBase, yBase, width, height,
                                      ScriptingArrayElements<float>(heights), delay);
    // Trees stand on the heights just written, so their positions are recomputed at once. A
    // delayed write leaves them alone, and ComputeDelayedLod does not call this either; the script
    // has to call RecalculateTreePositions when its edits are done.
    if (!delay)
        terrain.GetTreeDatabase().RecalculateTreePositions();
}

void TerrainData_CUSTOM_Internal_SetHeights(Reference<TerrainData> self, int xBase, int yBase,
                                            int width, int height, MonoArray* heights)
{
    WriteHeights(self, xBase, yBase, width, height, heights, false);
}

void TerrainData_CUSTOM_Internal_SetHeightsDelayLOD(Reference<TerrainData> self, int xBase,
                                                    int yBase, int width, int height,
                                                    MonoArray* heights)
{
    WriteHeights(self, xBase, yBase, width, height, heights, true);
}

MonoArray* TerrainData_CUSTOM_ComputeDelayedLod(Reference<TerrainData> self)
{
    // Filled by the heightmap with the patches it recomputed, then turned into a managed int
    // array. With nothing invalid the list stays empty and the script receives an array of length
    // zero.
    std::vector<int> changed;
    HeightmapOf(self).RecomputeInvalidPatches(changed);
    return CreateScriptingArray(changed.data(), changed.size(), mono_get_int32_class());
}

float TerrainData_CUSTOM_GetSteepness(Reference<TerrainData> self, float x, float y)
{
    return HeightmapOf(self).GetSteepness(x, y);
}

Vector3f TerrainData_CUSTOM_GetInterpolatedNormal(Reference<TerrainData> self, float x, float y)
{
    return HeightmapOf(self).GetInterpolatedNormal(x, y);
}

int TerrainData_CUSTOM_GetAdjustedSize(Reference<TerrainData> self, int size)
{
    return HeightmapOf(self).GetAdjustedSize(size);
}

// ".ctor" is no identifier: its registrar is written out.
void Register_VektuEngine_TerrainData__ctor()
{
    RegisterInternalCall("VektuEngine.TerrainData::.ctor", TerrainData_CUSTOM_TerrainData);
}
VEKTU_ENGINE_REGISTRAR(TerrainData, HasUser, TerrainData_CUSTOM_HasUser)
VEKTU_ENGINE_REGISTRAR(TerrainData, AddUser, TerrainData_CUSTOM_AddUser)
VEKTU_ENGINE_REGISTRAR(TerrainData, RemoveUser, TerrainData_CUSTOM_RemoveUser)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_heightmapWidth, TerrainData_Get_Custom_PropHeightmapWidth)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_heightmapHeight, TerrainData_Get_Custom_PropHeightmapHeight)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_heightmapResolution,
                       TerrainData_Get_Custom_PropHeightmapWidth)
VEKTU_ENGINE_REGISTRAR(TerrainData, set_heightmapResolution,
                       TerrainData_Set_Custom_PropHeightmapResolution)
VEKTU_ENGINE_REGISTRAR(TerrainData, get_heightmapScale, TerrainData_Get_Custom_PropHeightmapScale)
VEKTU_ENGINE_REGISTRAR(TerrainData, INTERNAL_get_size, TerrainData_CUSTOM_INTERNAL_get_size)
VEKTU_ENGINE_REGISTRAR(TerrainData, INTERNAL_set_size, TerrainData_CUSTOM_INTERNAL_set_size)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetHeight, TerrainData_CUSTOM_GetHeight)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetInterpolatedHeight, TerrainData_CUSTOM_GetInterpolatedHeight)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetHeights, TerrainData_CUSTOM_GetHeights)
VEKTU_ENGINE_REGISTRAR(TerrainData, Internal_SetHeights, TerrainData_CUSTOM_Internal_SetHeights)
VEKTU_ENGINE_REGISTRAR(TerrainData, Internal_SetHeightsDelayLOD,
                       TerrainData_CUSTOM_Internal_SetHeightsDelayLOD)
VEKTU_ENGINE_REGISTRAR(TerrainData, ComputeDelayedLod, TerrainData_CUSTOM_ComputeDelayedLod)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetSteepness, TerrainData_CUSTOM_GetSteepness)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetInterpolatedNormal, TerrainData_CUSTOM_GetInterpolatedNormal)
VEKTU_ENGINE_REGISTRAR(TerrainData, GetAdjustedSize, TerrainData_CUSTOM_GetAdjustedSize)

const InternalCallRegistrar kRegistrars[] = {
    Register_VektuEngine_TerrainData__ctor,
    Register_VektuEngine_TerrainData_HasUser,
    Register_VektuEngine_TerrainData_AddUser,
    Register_VektuEngine_TerrainData_RemoveUser,
    Register_VektuEngine_TerrainData_get_heightmapWidth,
    Register_VektuEngine_TerrainData_get_heightmapHeight,
    Register_VektuEngine_TerrainData_get_heightmapResolution,
    Register_VektuEngine_TerrainData_set_heightmapResolution,
    Register_VektuEngine_TerrainData_get_heightmapScale,
    Register_VektuEngine_TerrainData_INTERNAL_get_size,
    Register_VektuEngine_TerrainData_INTERNAL_set_size,
    Register_VektuEngine_TerrainData_GetHeight,
    Register_VektuEngine_TerrainData_GetInterpolatedHeight,
    Register_VektuEngine_TerrainData_GetHeights,
    Register_VektuEngine_TerrainData_Internal_SetHeights,
    Register_VektuEngine_TerrainData_Internal_SetHeightsDelayLOD,
    Register_VektuEngine_TerrainData_ComputeDelayedLod,
    Register_VektuEngine_TerrainData_GetSteepness,
    Register_VektuEngine_TerrainData_GetInterpolatedNormal,
    Register_VektuEngine_TerrainData_GetAdjustedSize,
};
// The table holds one entry more than there are functions above, because the width getter is
// published under two names.
static_assert(std::size(kRegistrars) == 20, "every internal call of the heightmap's members");
} // namespace VEKTU_BINDING_UNIT_LOCAL

VEKTU_BINDING_UNIT(kRegistrars);
