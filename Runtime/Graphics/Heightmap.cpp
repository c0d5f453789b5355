/*
 * Keeps a terrain's square grid of 16-bit height samples and derives heights, normals, patch
 * tables and patch meshes from it. The grid is cut into patches of 16 x 16 cells, and each level
 * doubles the sample step until one patch covers everything. SetHeights and SetSize write samples
 * or scale, bring the errors and height ranges of the touched patches up to date and then notify
 * the terrain's users. A delayed edit leaves errors infinite until RecomputeInvalidPatches fills
 * them in.
 */
#include "Runtime/Graphics/Heightmap.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainIndexGenerator.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "Runtime/Utilities/BitUtility.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
// 1 / 32766 in single precision.
constexpr float kNormalizeScale = 16385.0F / 536870912.0F;
constexpr int kPatchCells = Heightmap::kPatchSamples - 1;
// Marks a patch error whose computation was put off; RecomputeInvalidPatches looks for exactly
// this value.
const float kInfinity = std::numeric_limits<float>::infinity();

int16_t QuantizeHeight(float normalized)
{
    // Rounds to the nearest step. The negated test below also sends NaN to 0, and the upper bound
    // is compared as a float, because casting a value too large for int16_t would be undefined.
    const float q = std::floor(normalized * float(Heightmap::kMaximumSample) + 0.5F);
    if (!(q > 0.0F))
        return 0;
    return q >= float(Heightmap::kMaximumSample) ? int16_t(Heightmap::kMaximumSample)
                                                 : static_cast<int16_t>(q);
}

// The cell of a grid coordinate and the fraction inside it; coordinates far outside the grid
// are pulled in first (the samples clamp them anyway) so that the truncation stays defined.
int SplitCoordinate(float coordinate, float& fraction)
{
    // The clamp lets NaN through, so callers filter their input with FiniteOrZero; an infinity
    // from the later multiplication is still caught here. Truncation goes towards zero: 3.75
    // splits into 3 and 0.75, and -0.25 into 0 and -0.25.
    const float bounded = std::clamp(coordinate, -16777216.0F, 16777216.0F);
    const int whole = static_cast<int>(bounded);
    fraction = bounded - float(whole);
    return whole;
}

float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0F;
}

// The Sobel normal over any height lookup h(x, y).
template <class HeightAt>
Vector3f SobelNormal(int x, int y, const Vector3f& scale, const HeightAt& h)
{
    // The 1-2-1 weights add up to 4 over samples two cells apart, so a ramp rising 1 per cell
    // gives dx = 8 and, at scale 1, (-8, 5, 0) before normalising. scale.x and scale.z are
    // divisors and must not be 0.
    const float dx = (h(x + 1, y - 1) + 2.0F * h(x + 1, y) + h(x + 1, y + 1)) -
                     (h(x - 1, y - 1) + 2.0F * h(x - 1, y) + h(x - 1, y + 1));
    const float dz = (h(x - 1, y + 1) + 2.0F * h(x, y + 1) + h(x + 1, y + 1)) -
                     (h(x - 1, y - 1) + 2.0F * h(x, y - 1) + h(x + 1, y - 1));
    return NormalizeFast(Vector3f(-dx / scale.x, 5.0F, -dz / scale.z));
}

const Heightmap* HeightmapOf(const TerrainRenderer* renderer)
{
    if (renderer == nullptr)
        return nullptr;
    const TerrainData* data = renderer->GetTerrainData();
    return data != nullptr ? &data->GetHeightmap() : nullptr;
}
// Bilinear in the 17 x 17 table at (17 u, 17 v).
inline float PatchSurface(const float* data, float u, float v)
{
    // u and v must be at least 0 and below 1, as only the second row and column are clamped. At a
    // = 16, the last row, the clamp keeps row1 from pointing past the table.
    const float a = float(Heightmap::kPatchSamples) * u;
    const float b = float(Heightmap::kPatchSamples) * v;
    const int i0 = static_cast<int>(a);
    const int j0 = static_cast<int>(b);
    const int i1 = std::min(i0 + 1, kPatchCells);
    const int j1 = std::min(j0 + 1, kPatchCells);
    const float fa = a - float(i0);
    const float fb = b - float(j0);
    const float* row0 = data + i0 * Heightmap::kPatchSamples;
    const float* row1 = data + i1 * Heightmap::kPatchSamples;
    return ((1.0F - fa) * row0[j0] + fa * row1[j0]) * (1.0F - fb) +
           fb * ((1.0F - fa) * row0[j1] + fa * row1[j1]);
}

// Where a sample lookup across terrain seams has got to.
struct SeamWalk
{
    const TerrainRenderer* renderer;
    const Heightmap* heightmap;
};

typedef TerrainRenderer* (TerrainRenderer::*NeighborGetter)() const;

// Moves a coordinate below 0 into the lower neighbour and then one at or beyond the current grid's
// side into the upper neighbour, each only when that neighbour has terrain data. Neighbouring
// grids share their edge samples.
void CrossSeam(SeamWalk& walk, int& coordinate, NeighborGetter lower, NeighborGetter upper,
               int (Heightmap::*side)() const)
{
    if (walk.renderer == nullptr)
        return;
    if (coordinate < 0 && HeightmapOf((walk.renderer->*lower)()) != nullptr)
    {
        walk.renderer = (walk.renderer->*lower)();
        walk.heightmap = HeightmapOf(walk.renderer);
        // Uses the side of the neighbour just entered, so the switch comes first. With 33 samples
        // a side, -1 becomes 31: the neighbour's sample 32 is this grid's sample 0.
        coordinate += (walk.heightmap->*side)() - 1;
    }
    if (coordinate >= (walk.heightmap->*side)() &&
        HeightmapOf((walk.renderer->*upper)()) != nullptr)
    {
        // Here the side of the grid being left counts, so the subtraction comes before the switch:
        // 33 becomes 1, as sample 32 is the neighbour's sample 0.
        coordinate -= (walk.heightmap->*side)() - 1;
        walk.renderer = (walk.renderer->*upper)();
        walk.heightmap = HeightmapOf(walk.renderer);
    }
}
} // namespace

Heightmap::Heightmap(TerrainData* owner)
    : m_TerrainData(owner)
    , m_Heights(kMemTerrain)
    , m_PrecomputedError(kMemTerrain)
    , m_MinMaxPatchHeights(kMemTerrain)
    , m_Width(0)
    , m_Height(0)
    , m_Levels(0)
    , m_Scale(1.0F, 1.0F, 1.0F)
{
}

Heightmap::~Heightmap()
{
    ReleaseColliders();
    CleanupNx();
}

// --- queries -------------------------------------------------------------------------------------

float Heightmap::GetHeight(int x, int y) const
{
    // Must come before the clamps: with a width of 0 the upper bound would be -1, below the lower
    // one, which std::clamp does not allow.
    if (IsEmpty())
        return 0.0F;
    x = std::clamp(x, 0, m_Width - 1);
    y = std::clamp(y, 0, m_Height - 1);
    return WorldHeightScale() * float(Sample(x, y));
}

float Heightmap::GetInterpolatedHeight(float u, float v) const
{
    if (IsEmpty())
        return 0.0F;
    float fx;
    float fy;
    const int x = SplitCoordinate(float(m_Width - 1) * FiniteOrZero(u), fx);
    const int y = SplitCoordinate(float(m_Height - 1) * FiniteOrZero(v), fy);
    const float scale = WorldHeightScale();
    const int x0 = std::clamp(x, 0, m_Width - 1);
    const int x1 = std::clamp(x + 1, 0, m_Width - 1);
    const int y0 = std::clamp(y, 0, m_Height - 1);
    const int y1 = std::clamp(y + 1, 0, m_Height - 1);
    // The triangle is chosen by index, not by branches: which half a point falls in is a coin
    // toss, and a mispredicted branch costs more than the rest of the interpolation.
    const int lowerRight = fx > fy ? 1 : 0;
    // Each cell is split along the diagonal from (x0, y0) to (x1, y1). With h00 = 0, middle = 10
    // at (x1, y0), h11 = 12, fx = 0.75 and fy = 0.25, lowerRight is 1, the slopes are 10 and 2,
    // and the result is 7.5 + 0.5 = 8. On the diagonal both triangles agree.
    const float h00 = scale * float(Sample(x0, y0));
    const float middle =
        scale * float(Sample(lowerRight != 0 ? x1 : x0, lowerRight != 0 ? y0 : y1));
    const float h11 = scale * float(Sample(x1, y1));
    // The slopes along x and y: to the middle corner and on to the far one, or the reverse.
    const float slopes[3] = {h11 - middle, middle - h00, h11 - middle};
    return h00 + slopes[lowerRight] * fx + slopes[1 + lowerRight] * fy;
}

void Heightmap::GetHeights(int xBase, int yBase, int width, int height, float* out) const
{
    // Gives normalised heights, not world units, with x varying fastest in out, the layout
    // SetHeights reads. Unlike GetHeight this does not clamp, so the rectangle must lie inside the
    // grid.
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i)
            out[j * width + i] = float(Sample(xBase + i, yBase + j)) * kNormalizeScale;
}

Vector3f Heightmap::CalculateNormalSobel(int x, int y) const
{
    return SobelNormal(x, y, m_Scale, [this](int a, int b) { return GetHeight(a, b); });
}

Vector3f Heightmap::GetInterpolatedNormal(float u, float v) const
{
    float fx;
    float fy;
    const int x = SplitCoordinate(float(m_Width - 1) * FiniteOrZero(u), fx);
    const int y = SplitCoordinate(float(m_Height - 1) * FiniteOrZero(v), fy);
    // The blend of the four corner normals is normalised again, because mixing unit vectors that
    // differ shortens the result.
    const Vector3f n00 = CalculateNormalSobel(x, y);
    const Vector3f n10 = CalculateNormalSobel(x + 1, y);
    const Vector3f n01 = CalculateNormalSobel(x, y + 1);
    const Vector3f n11 = CalculateNormalSobel(x + 1, y + 1);
    const Vector3f bottom = (1.0F - fx) * n00 + fx * n10;
    const Vector3f top = (1.0F - fx) * n01 + fx * n11;
    return NormalizeFast((1.0F - fy) * bottom + fy * top);
}

float Heightmap::GetSteepness(float u, float v) const
{
    // The fast normalization may overshoot 1 by a rounding step.
    const float up = std::clamp(GetInterpolatedNormal(u, v).y, -1.0F, 1.0F);
    return std::acos(up) * 180.0F / 3.14159265358979F;
}

float Heightmap::GetHeightRespectingNeighbors(int x, int y, const TerrainRenderer* renderer) const
{
    // x is crossed first, and y then from the grid reached, so a diagonal corner is found through
    // the left or right neighbour. Where a neighbour is missing, the final GetHeight clamps to the
    // edge.
    SeamWalk walk = {renderer, this};
    CrossSeam(walk, x, &TerrainRenderer::GetLeftNeighbor, &TerrainRenderer::GetRightNeighbor,
              &Heightmap::GetWidth);
    CrossSeam(walk, y, &TerrainRenderer::GetBottomNeighbor, &TerrainRenderer::GetTopNeighbor,
              static_cast<int (Heightmap::*)() const>(&Heightmap::GetHeight));
    return walk.heightmap->GetHeight(x, y);
}

Vector3f Heightmap::CalculateNormalSobelRespectingNeighbors(int x, int y,
                                                            const TerrainRenderer* renderer) const
{
    return SobelNormal(x, y, m_Scale,
                       [this, renderer](int a, int b)
                       { return GetHeightRespectingNeighbors(a, b, renderer); });
}

Vector3f Heightmap::GetSize() const
{
    return Vector3f(m_Scale.x * float(m_Width - 1), m_Scale.y, m_Scale.z * float(m_Height - 1));
}

int Heightmap::GetAdjustedSize(int size) const
{
    const int bounded = std::clamp(size, 0, int(kMaximumResolution));
    // Rounds to 16 * 2^n + 1 with n at least 1. A size of 100 gives 100 / 17 = 5, then 8, n = 3
    // and 129 samples; 513 gives 30, 32, n = 5 and 513 again.
    const int levels = std::max(HighestBit(NextPowerOfTwo(uint32_t(bounded / 17))), 1);
    return (16 << levels) + 1;
}

// --- patches -------------------------------------------------------------------------------------

int Heightmap::GetPatchIndex(int px, int py, int level) const
{
    // Patches are stored level by level from the finest. With m_Levels = 2 the levels hold 16, 4
    // and 1 patches, so patch (1, 0) of level 1 has index 16 + 1 = 17.
    int index = 0;
    for (int k = 0; k < level; ++k)
        index += 1 << (2 * (m_Levels - k));
    return index + px + py * PatchesPerSide(level);
}

int Heightmap::GetPatchCount() const
{
    return IsEmpty() ? 0 : GetPatchIndex(0, 0, m_Levels) + 1;
}

float Heightmap::GetMaximumHeightError(int px, int py, int level) const
{
    return m_PrecomputedError[GetPatchIndex(px, py, level)];
}

AABB Heightmap::GetBounds(int px, int py, int level) const
{
    const int index = GetPatchIndex(px, py, level);
    // The stored range is relative to m_Scale.y and is scaled back here. It covers only the
    // samples the patch uses at this level, not finer ones between them.
    const Vector3f min(m_Scale.x * 16.0F * float(px << level),
                       m_Scale.y * m_MinMaxPatchHeights[2 * index],
                       m_Scale.z * 16.0F * float(py << level));
    const Vector3f max(m_Scale.x * 16.0F * float((px + 1) << level),
                       m_Scale.y * m_MinMaxPatchHeights[2 * index + 1],
                       m_Scale.z * 16.0F * float((py + 1) << level));
    return AABB::FromMinMaxAABB(MinMaxAABB(min, max));
}

void Heightmap::GetPatchData(int px, int py, int level, float* out) const
{
    const float scale = WorldHeightScale();
    // i runs along x and j along y, 17 samples each including the edge shared with the next patch.
    // At level 1, patch 1 reads samples 32 to 64 in steps of 2.
    for (int i = 0; i < kPatchSamples; ++i)
        for (int j = 0; j < kPatchSamples; ++j)
            out[i * kPatchSamples + j] =
                scale * float(Sample((16 * px + i) << level, (16 * py + j) << level));
}

float Heightmap::InterpolatePatchHeight(const float* data, float u, float v)
{
    return PatchSurface(data, u, v);
}

float Heightmap::ComputeMaximumHeightError(int px, int py, int level) const
{
    if (level == 0)
        return 0.0F;
    float table[kPatchSamples * kPatchSamples];
    GetPatchData(px, py, level, table);
    return MaximumHeightError(table, px, py, level);
}

float Heightmap::MaximumHeightError(const float* table, int px, int py, int level) const
{
    if (level == 0)
        return 0.0F;
    const int step = 1 << level;
    const int span = kPatchCells * step;
    const int x0 = span * px;
    const int y0 = span * py;
    const float scale = WorldHeightScale();
    // PatchSurface multiplies by 17, which this divisor cancels, leaving i / step as the table
    // row: at level 1, i = 3 gives u = 3 / 34 and row 1.5.
    const float divisor = float(kPatchSamples * step);
    float largest = 0.0F;
    for (int i = 0; i <= span; ++i)
    {
        const int16_t* column = &m_Heights[size_t(x0 + i) * m_Height + y0];
        const float u = float(i) / divisor;
        for (int j = 0; j <= span; ++j)
        {
            const float coarse = PatchSurface(table, u, float(j) / divisor);
            largest = std::max(largest, std::fabs(scale * float(column[j]) - coarse));
        }
    }
    return largest;
}

void Heightmap::RecalculateMinMaxHeight(int px, int py, int level)
{
    float table[kPatchSamples * kPatchSamples];
    GetPatchData(px, py, level, table);
    StoreMinMaxHeight(table, GetPatchIndex(px, py, level));
}

void Heightmap::StoreMinMaxHeight(const float* table, int index)
{
    const auto [low, high] = std::minmax_element(table, table + kPatchSamples * kPatchSamples);
    // A height range of 0 has only zero heights.
    m_MinMaxPatchHeights[2 * index] = m_Scale.y != 0.0F ? *low / m_Scale.y : 0.0F;
    m_MinMaxPatchHeights[2 * index + 1] = m_Scale.y != 0.0F ? *high / m_Scale.y : 0.0F;
}

// Computes the patch's error (or defers it) and its range from one table of its samples.
void Heightmap::UpdatePatch(int px, int py, int level, bool delayLodComputation)
{
    float table[kPatchSamples * kPatchSamples];
    GetPatchData(px, py, level, table);
    const int index = GetPatchIndex(px, py, level);
    // Only the error is deferred. The height range is stored at once, so GetBounds follows an edit
    // even while errors are delayed.
    m_PrecomputedError[index] =
        delayLodComputation ? kInfinity : MaximumHeightError(table, px, py, level);
    StoreMinMaxHeight(table, index);
}

// --- changes -------------------------------------------------------------------------------------

void Heightmap::SetResolution(int size)
{
    if (size > kMaximumResolution)
    {
        WarningString(Format("The heightmap resolution %d is above %d and is clamped to it", size,
                             int(kMaximumResolution)));
        size = kMaximumResolution;
    }
    m_Width = m_Height = GetAdjustedSize(size);
    // The sides are set before the tables, whose size follows from m_Levels: for 129 samples the
    // highest bit of 128 is 7, minus 4 gives 3.
    m_Levels = HighestBit(uint32_t(m_Width - 1)) - 4;
    // The old heights are dropped, not resampled, and all-zero tables match the flat grid. m_Scale
    // stays, so the terrain's extent changes with the sample count until SetSize is called.
    m_Heights.clear();
    m_Heights.resize_initialized(size_t(m_Width) * m_Height, 0);
    ResetPatchTables();
    RebuildPhysicsHeightField();
    NotifyUsers(TerrainData::kHeightsChanged);
}

void Heightmap::SetSize(const Vector3f& size)
{
    if (!IsEmpty())
    {
        // Errors are in world units, so a new scale makes all of them stale, hence the pass over
        // the whole grid. An empty grid keeps its scale.
        m_Scale = Vector3f(size.x / float(m_Width - 1), size.y, size.z / float(m_Height - 1));
        PrecomputeError(0, 0, m_Width, m_Height, false);
    }
    RebuildPhysicsHeightField();
    NotifyUsers(TerrainData::kHeightsChanged);
}

void Heightmap::SetHeights(int xBase, int yBase, int width, int height, const float* heights,
                           bool delayLodComputation)
{
    // heights has x varying fastest, while the grid stores y fastest, hence the swapped indices.
    // Nothing here checks the rectangle, so the caller must keep it inside the grid.
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
            m_Heights[(xBase + i) * m_Height + yBase + j] = QuantizeHeight(heights[j * width + i]);
    UpdatePhysicsHeightField(xBase, yBase, width, height);
    PrecomputeError(xBase, yBase, width, height, delayLodComputation);
    NotifyUsers(delayLodComputation ? TerrainData::kHeightsChangedDelayed
                                    : TerrainData::kHeightsChanged);
}

void Heightmap::PrecomputeError(int minX, int minY, int width, int height, bool delayLodComputation)
{
    if (IsEmpty())
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int step = 1 << level;
        const int side = PatchesPerSide(level);
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px)
            {
                const int x0 = kPatchCells * px * step;
                const int y0 = kPatchCells * py * step;
                // Touching counts as overlap, so patches that share an edited edge sample are
                // included. Along x, an edit of sample 16 updates patches 0 and 1 of level 0 but
                // not patch 2, which starts at 32.
                if (minX > x0 + kPatchSamples * step || x0 > minX + width ||
                    minY > y0 + kPatchSamples * step || y0 > minY + height)
                    continue;
                UpdatePatch(px, py, level, delayLodComputation);
            }
    }
}

void Heightmap::RecomputeInvalidPatches(std::vector<int>& changed)
{
    changed.clear();
    if (IsEmpty())
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = PatchesPerSide(level);
        for (int py = 0; py < side; ++py)
            for (int px = 0; px < side; ++px)
            {
                const int index = GetPatchIndex(px, py, level);
                // Recomputing replaces the infinity, so a second call finds nothing new. changed
                // receives indices as GetPatchIndex numbers them, finer levels first.
                if (m_PrecomputedError[index] != kInfinity)
                    continue;
                UpdatePatch(px, py, level, false);
                changed.push_back(index);
            }
    }
}

void Heightmap::ResetPatchTables()
{
    const size_t patches = size_t(GetPatchCount());
    m_PrecomputedError.clear();
    m_PrecomputedError.resize_initialized(patches, 0.0F);
    m_MinMaxPatchHeights.clear();
    m_MinMaxPatchHeights.resize_initialized(2 * patches, 0.0F);
}

void Heightmap::NotifyUsers(int flags) const
{
    if (m_TerrainData != nullptr)
        m_TerrainData->UpdateUsers(static_cast<TerrainData::ChangedFlags>(flags));
}

// --- patch meshes --------------------------------------------------------------------------------

void Heightmap::UpdatePatchMesh(Mesh& mesh, int px, int py, int level, int,
                                const TerrainRenderer* renderer) const
{
    const uint32_t channels = mesh.GetAvailableChannels() | kShaderChannelsVertex |
                              kShaderChannelsNormal | kShaderChannelsTexCoord0;
    mesh.ResizeVertices(kPatchSamples * kPatchSamples, channels);
    StrideIterator<Vector3f> position = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex);
    StrideIterator<Vector3f> normal = mesh.GetChannelBegin<Vector3f>(kShaderChannelNormal);
    StrideIterator<Vector2f> uv = mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord0);
    const int step = 1 << level;
    const float widthSteps = float(m_Width - 1);
    const float heightSteps = float(m_Height - 1);
    // Texture coordinates run from 0 to 1 over the whole terrain, not over the patch: with 33
    // samples, patch 1 of level 0 starts at 16 / 32 = 0.5.
    const float uBase = float(kPatchCells * (px << level)) / widthSteps;
    const float vBase = float(kPatchCells * (py << level)) / heightSteps;
    for (int v = 0; v < kPatchSamples; ++v)
        for (int i = 0; i < kPatchSamples; ++i)
        {
            // v runs along x and i along y, so vertex v * 17 + i matches the order of
            // GetPatchData's table. The index strips depend on this order.
            const int x = step * (kPatchCells * px + v);
            const int y = step * (kPatchCells * py + i);
            *position =
                Vector3f(float(kPatchCells * px + v) * m_Scale.x * float(step), GetHeight(x, y),
                         float(kPatchCells * py + i) * m_Scale.z * float(step));
            *uv = Vector2f(uBase + float(step * v) / widthSteps,
                           vBase + float(step * i) / heightSteps);
            *normal = CalculateNormalSobelRespectingNeighbors(x, y, renderer);
            ++position;
            ++normal;
            ++uv;
        }
    mesh.SetBounds(GetBounds(px, py, level));
    mesh.SetChannelsDirty(mesh.GetAvailableChannels(), false);
}

void Heightmap::UpdatePatchIndices(Mesh& mesh, int, int, int, int edgeMask) const
{
    unsigned count = 0;
    // The strip is chosen by the edge mask alone, so patches with equal masks use the same
    // indices.
    const uint16_t* strip = TerrainIndexGenerator::GetOptimizedIndexStrip(edgeMask, count);
    if (mesh.GetSubMeshCount() == 0)
        mesh.SetSubMeshCount(1);
    mesh.SetTrianglesComplex(strip, count, 0,
                             Mesh::k16BitIndices | Mesh::kStrip | Mesh::kDontCalculateSubMeshRange);
}

// --- stored form ---------------------------------------------------------------------------------

std::string Heightmap::Validate() const
{
    // The result is an empty string for a valid grid, otherwise a description of the first
    // mismatch. The level bounds are tested before the shift by m_Levels, so a wild value cannot
    // make that shift undefined.
    if (m_Width == 0 && m_Height == 0 && m_Levels == 0)
    {
        if (!m_Heights.empty() || !m_PrecomputedError.empty() || !m_MinMaxPatchHeights.empty())
            return "an empty grid holds samples or patches";
    }
    else if (m_Levels < 1 || m_Levels > kMaximumLevels || m_Width != (16 << m_Levels) + 1 ||
             m_Height != m_Width)
        return Format("a grid of %d x %d samples with %d levels", m_Width, m_Height, m_Levels);
    if (m_Heights.size() != size_t(m_Width) * size_t(m_Height))
        return Format("%zu height samples for %d x %d", m_Heights.size(), m_Width, m_Height);
    for (int16_t sample : m_Heights)
        if (sample < 0 || sample > kMaximumSample)
            return Format("a height sample of %d", sample);
    const size_t patches = size_t(GetPatchCount());
    if (m_PrecomputedError.size() != patches || m_MinMaxPatchHeights.size() != 2 * patches)
        return Format("%zu patch errors and %zu patch heights for %zu patches",
                      m_PrecomputedError.size(), m_MinMaxPatchHeights.size(), patches);
    // Infinity is accepted, because it marks a deferred error; only NaN is refused.
    for (float error : m_PrecomputedError)
        if (std::isnan(error))
            return "a patch error that is not a number";
    for (float height : m_MinMaxPatchHeights)
        if (!std::isfinite(height))
            return "a patch height that is not finite";
    // The x and z spacings must be positive, being divisors in SobelNormal, while a height range
    // of 0 is allowed.
    if (!std::isfinite(m_Scale.x) || !std::isfinite(m_Scale.y) || !std::isfinite(m_Scale.z) ||
        !(m_Scale.x > 0.0F) || !(m_Scale.z > 0.0F))
        return Format("the scale (%g, %g, %g)", m_Scale.x, m_Scale.y, m_Scale.z);
    return std::string();
}

void Heightmap::Clear()
{
    // Restores the constructor's empty state but keeps the owner, and does not notify the
    // terrain's users.
    m_Heights.clear();
    m_PrecomputedError.clear();
    m_MinMaxPatchHeights.clear();
    m_Width = m_Height = m_Levels = 0;
    m_Scale = Vector3f(1.0F, 1.0F, 1.0F);
    m_DefaultPhysicMaterial = PPtr<PhysicMaterial>();
}
