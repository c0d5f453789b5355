/*
 * Chooses, stitches and draws the patches of one terrain. The nodes sit in one flat array, finest
 * level first and root last, and tree links are computed from coordinates. The steps hand results
 * on through the nodes' state: the first sets it from distance and error, the second refines it
 * across grid borders, and the third compares it with meshState, the state at the previous draw,
 * to build, keep or destroy meshes. Steps 2 and 3 read neighbouring terrains' nodes, and step 2
 * may change them, so linked terrains must all finish a step for the same camera before the next
 * begins.
 */
#include "Runtime/Terrain/TerrainRenderer.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/SplatMaterials.h"
#include "Runtime/Terrain/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
const int kNotSavedHideFlags = 4;
const float kDegreesToRadians = 3.14159265358979F / 180.0F;

// The terrain is only moved, not rotated or scaled, so the centre shifts and the extent stays.
AABB WorldBounds(const Heightmap& heightmap, const QuadTreeNode& node, const Vector3f& position)
{
    const AABB local = heightmap.GetBounds(node.x, node.y, node.level);
    return AABB(local.GetCenter() + position, local.GetExtent());
}

// Child c of (x, y) one level finer.
const int kChildOffsets[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
// Direction d's step: 0 -x, 1 +x, 2 +y, 3 -y.
const int kNeighborSteps[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
} // namespace

// --- nodes ---------------------------------------------------------------------------------------

QuadTreeNode::~QuadTreeNode()
{
    DestroyMesh();
}

// The members take their default values first, so the assignment finds a null mesh to release and
// not an indeterminate pointer.
QuadTreeNode::QuadTreeNode(QuadTreeNode&& other) noexcept
{
    *this = std::move(other);
}

QuadTreeNode& QuadTreeNode::operator=(QuadTreeNode&& other) noexcept
{
    if (this == &other)
        return *this;
    // The node owns its mesh: the old one is released before the pointer is overwritten, and the
    // source is left with null so that its destructor cannot destroy the mesh taken over here.
    DestroyMesh();
    mesh = std::exchange(other.mesh, nullptr);
    edgeMask = other.edgeMask;
    error = other.error;
    state = other.state;
    meshState = other.meshState;
    x = other.x;
    y = other.y;
    level = other.level;
    bounds = other.bounds;
    useSplat = other.useSplat;
    descendantsHidden = other.descendantsHidden;
    return *this;
}

void QuadTreeNode::DestroyMesh()
{
    DestroySingleObject(mesh);
    mesh = nullptr;
}

// --- renderer ------------------------------------------------------------------------------------

TerrainRenderer::TerrainRenderer(int, PPtr<TerrainData> terrainData, const Vector3f& position,
                                 int lightmapIndex)
    : m_SplatMaterials(std::make_unique<SplatMaterials>(terrainData))
    , m_Position(position)
    , m_TerrainData(terrainData)
    , m_LightmapIndex(lightmapIndex)
{
    // Without terrain data the level count stays 0 and no nodes are built, so GetRoot returns null
    // and the three steps do nothing.
    if (TerrainData* data = GetData())
    {
        m_Scale = data->GetHeightmap().GetScale();
        m_Levels = data->GetHeightmap().GetLevels();
    }
    RebuildNodes();
}

// Defined here because the header only declares SplatMaterials, and the unique_ptr needs the
// complete type to delete it.
TerrainRenderer::~TerrainRenderer() = default;

// The pointers are not owned and the link is one-way: the other terrain has to be given this one
// in its own call. The owner must replace them before a neighbour is destroyed.
void TerrainRenderer::SetNeighbors(TerrainRenderer* left, TerrainRenderer* top,
                                   TerrainRenderer* right, TerrainRenderer* bottom)
{
    m_LeftNeighbor = left;
    m_TopNeighbor = top;
    m_RightNeighbor = right;
    m_BottomNeighbor = bottom;
}

// Looked up anew at each use, as the object can disappear between calls; callers test for null.
TerrainData* TerrainRenderer::GetData() const
{
    return m_TerrainData;
}

QuadTreeNode* TerrainRenderer::GetRoot()
{
    // The coarsest level has a single node and is stored last.
    return m_Nodes.empty() ? nullptr : &m_Nodes.back();
}

void TerrainRenderer::RebuildNodes()
{
    TerrainData* data = GetData();
    const Heightmap* heightmap = data != nullptr ? &data->GetHeightmap() : nullptr;
    // A grid other than the copied levels' (changed before the reload) builds no nodes.
    const int count =
        heightmap != nullptr && heightmap->GetLevels() == m_Levels ? heightmap->GetPatchCount() : 0;
    m_Nodes.resize(size_t(count));
    if (count == 0)
        return;
    for (int level = 0; level <= m_Levels; ++level)
    {
        const int side = 1 << (m_Levels - level);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
            {
                // Fills every field that depends on the place in the grid. State and mesh are left
                // alone, which is why ReloadAll cleans up before it comes here.
                QuadTreeNode& node = m_Nodes[size_t(GetIndex(x, y, level))];
                node.x = x;
                node.y = y;
                node.level = level;
                node.error = heightmap->GetMaximumHeightError(x, y, level);
                node.bounds = WorldBounds(*heightmap, node, m_Position);
            }
    }
}

// Skips the finer levels, then counts row by row. With m_Levels 2 the levels hold 16, 4 and 1
// nodes, so (1, 1) on level 1 is 16 + 1 + 1 * 2 = 19 and the root is 20.
int TerrainRenderer::GetIndex(int x, int y, int level) const
{
    int index = 0;
    for (int k = 0; k < level; ++k)
        index += 1 << (2 * (m_Levels - k));
    return index + x + y * (1 << (m_Levels - level));
}

QuadTreeNode* TerrainRenderer::GetNode(int x, int y, int level)
{
    TerrainRenderer* owner = nullptr;
    return GetNodeAndRenderer(x, y, level, owner);
}

// Returns null, with owner null too, when no linked grid covers the place, when a grid on the way
// is empty, or when it has no such level. Only a coordinate exactly one patch outside crosses a
// border.
QuadTreeNode* TerrainRenderer::GetNodeAndRenderer(int x, int y, int level, TerrainRenderer*& owner)
{
    owner = nullptr;
    TerrainRenderer* renderer = this;
    // Each step leaves a grid by one patch; a ring of neighbours that leads back stops here.
    for (int steps = 0;
         steps < 4 && level >= 0 && renderer->m_Levels >= level && !renderer->m_Nodes.empty();
         ++steps)
    {
        const int n = 1 << (renderer->m_Levels - level);
        if (x >= 0 && x < n && y >= 0 && y < n)
        {
            owner = renderer;
            return &renderer->m_Nodes[size_t(renderer->GetIndex(x, y, level))];
        }
        if (x == -1 && renderer->m_LeftNeighbor != nullptr)
        {
            renderer = renderer->m_LeftNeighbor;
            // The neighbour may have another level count, so its own last column is used: with 3
            // levels, x = -1 on level 0 becomes 7. The other coordinate is kept and checked
            // against the new grid in the next pass.
            x = (1 << (renderer->m_Levels - level)) - 1;
        }
        else if (x == n && renderer->m_RightNeighbor != nullptr)
        {
            renderer = renderer->m_RightNeighbor;
            x = 0;
        }
        else if (y == n && renderer->m_TopNeighbor != nullptr)
        {
            renderer = renderer->m_TopNeighbor;
            y = 0;
        }
        else if (y == -1 && renderer->m_BottomNeighbor != nullptr)
        {
            renderer = renderer->m_BottomNeighbor;
            y = (1 << (renderer->m_Levels - level)) - 1;
        }
        else
            return nullptr;
    }
    return nullptr;
}

QuadTreeNode* TerrainRenderer::FindNeighbor(const QuadTreeNode& node, int direction)
{
    TerrainRenderer* owner = nullptr;
    return FindNeighborAndRenderer(node, direction, owner);
}

QuadTreeNode* TerrainRenderer::FindNeighborAndRenderer(const QuadTreeNode& node, int direction,
                                                       TerrainRenderer*& owner)
{
    return GetNodeAndRenderer(node.x + kNeighborSteps[direction][0],
                              node.y + kNeighborSteps[direction][1], node.level, owner);
}

// The node must belong to this renderer, because its coordinates are looked up in this grid first.
// Child 3 of (1, 0) is (3, 1) one level finer.
QuadTreeNode* TerrainRenderer::FindChild(const QuadTreeNode& node, int child)
{
    if (node.level <= 0)
        return nullptr;
    return GetNode(2 * node.x + kChildOffsets[child][0], 2 * node.y + kChildOffsets[child][1],
                   node.level - 1);
}

// Integer division undoes FindChild: (5, 2) has the parent (2, 1). As there, the node must be one
// of this renderer's own, so nodes found next door go through their owner.
QuadTreeNode* TerrainRenderer::FindParent(const QuadTreeNode& node)
{
    if (node.level >= m_Levels)
        return nullptr;
    return GetNode(node.x / 2, node.y / 2, node.level + 1);
}

// --- step 1 --------------------------------------------------------------------------------------

float TerrainRenderer::CalculateErrorScale(float nearPlane, float fieldOfView, float viewportHeight,
                                           float pixelError)
{
    // For a positive near plane its distance cancels out, leaving 1 / tan(fov / 2) over 2 *
    // pixelError / viewportHeight. With 90 degrees, 1000 pixels and an error of 5 the scale is
    // about 100, so a patch with height error 2 may be drawn whole beyond about 200 units.
    const float tangent = std::fabs(nearPlane * std::tan(fieldOfView * 0.5F * kDegreesToRadians));
    return (nearPlane / tangent) / ((pixelError + pixelError) / viewportHeight);
}

void TerrainRenderer::RenderStep1(Camera* camera, int maximumLod, float pixelError,
                                  float splatDistance, int)
{
    const float errorScale = CalculateErrorScale(
        camera->GetNear(), camera->GetFov(), camera->GetScreenViewportRect().height, pixelError);
    CalculateLod(camera->GetPosition(), errorScale, maximumLod, splatDistance);
}

void TerrainRenderer::CalculateLod(const Vector3f& cameraPosition, float errorScale, int maximumLod,
                                   float splatDistance)
{
    // Camera position and splat distance are kept because a forced split in step 2, possibly
    // started by a neighbour, needs them for the children it shows.
    m_ErrorScale = errorScale;
    m_CameraPosition = cameraPosition;
    // A script's level outside the grid's would ask level 0 for children.
    m_MaximumLodLevel = std::clamp(maximumLod, 0, m_Levels);
    m_SplatDistanceSqr = splatDistance * splatDistance;
    if (QuadTreeNode* root = GetRoot())
        RecursiveCalculateLod(*root);
}

float TerrainRenderer::SqrDistanceTo(const QuadTreeNode& node) const
{
    return CalculateSqrDistance(m_CameraPosition, node.bounds);
}

void TerrainRenderer::RecursiveCalculateLod(QuadTreeNode& node)
{
    const float distanceSqr = SqrDistanceTo(node);
    const float visible = m_ErrorScale * node.error;
    // Squared values are compared, which spares a square root. The descent starts at or above
    // m_MaximumLodLevel and goes down one level at a time, so it cannot miss the equality; that
    // level is the finest this step may draw.
    if (distanceSqr > visible * visible || node.level == m_MaximumLodLevel || node.level == 0)
    {
        node.state = QuadTreeNode::kDrawn;
        node.useSplat = distanceSqr < m_SplatDistanceSqr;
        HideDescendants(node);
        return;
    }
    node.state = QuadTreeNode::kSplit;
    // Left set, the flag would make a later HideDescendants return early and keep these children
    // visible under a drawn parent.
    node.descendantsHidden = false;
    for (int c = 0; c < 4; ++c)
        RecursiveCalculateLod(*FindChild(node, c));
}

void TerrainRenderer::HideDescendants(QuadTreeNode& node)
{
    // The flag spares reading the children, which lie a level finer and mostly out of cache.
    if (node.level <= 0 || node.descendantsHidden)
        return;
    for (int c = 0; c < 4; ++c)
    {
        QuadTreeNode* child = FindChild(node, c);
        // A hidden child is skipped with all that lies below it: a node becomes hidden only
        // together with its descendants.
        if (child->state != QuadTreeNode::kHidden)
        {
            child->state = QuadTreeNode::kHidden;
            HideDescendants(*child);
        }
    }
    node.descendantsHidden = true;
}

// --- step 2 --------------------------------------------------------------------------------------

void TerrainRenderer::RenderStep2()
{
    if (QuadTreeNode* root = GetRoot())
        EnforceLodTransitions(*root);
}

// Only drawn nodes look around. A hidden neighbour on the same level is covered by a drawn
// ancestor: if that is its parent, the difference is one level and allowed; if the parent is
// hidden as well, the ancestor is at least two levels coarser and has to be split.
void TerrainRenderer::EnforceLodTransitions(QuadTreeNode& node)
{
    if (node.state == QuadTreeNode::kSplit)
    {
        for (int c = 0; c < 4; ++c)
            EnforceLodTransitions(*FindChild(node, c));
        return;
    }
    if (node.state != QuadTreeNode::kDrawn)
        return;
    for (int d = 0; d < 4; ++d)
    {
        TerrainRenderer* owner = nullptr;
        QuadTreeNode* neighbor = FindNeighborAndRenderer(node, d, owner);
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden)
            continue;
        QuadTreeNode* parent = owner->FindParent(*neighbor);
        // The split runs on the neighbour's renderer, since parent and child lookups, camera
        // position and splat distance must be those of the grid that holds the node.
        if (parent != nullptr && parent->state == QuadTreeNode::kHidden)
            owner->ForceSplit(*parent);
    }
}

// Brings the given node into view by splitting its parent, after first bringing the parent into
// view in the same way. For a level 1 node under a drawn level 3 patch, level 3 is split into
// level 2 patches, then the level 2 parent into level 1 patches. At the root there is nothing to
// split.
void TerrainRenderer::ForceSplit(QuadTreeNode& node)
{
    QuadTreeNode* parent = FindParent(node);
    if (parent == nullptr)
        return;
    if (parent->state == QuadTreeNode::kHidden)
        ForceSplit(*parent);
    // The nested call also checks the patches it has just shown, which may already have split this
    // parent; a second split would set its children back to drawn.
    if (parent->state != QuadTreeNode::kDrawn)
        return;
    parent->descendantsHidden = false;
    for (int c = 0; c < 4; ++c)
    {
        QuadTreeNode& child = *FindChild(*parent, c);
        child.state = QuadTreeNode::kDrawn;
        // Step 1 made this choice for the coarser patch only, so each child needs its own.
        child.useSplat = SqrDistanceTo(child) < m_SplatDistanceSqr;
        HideDescendants(child);
    }
    // The parent is split before its children look about, so that a neighbour's test of it no
    // longer sees it drawn.
    parent->state = QuadTreeNode::kSplit;
    // The new, finer patches may now touch others that are two levels coarser, so the splitting
    // spreads until the rule holds around them.
    for (int c = 0; c < 4; ++c)
        EnforceLodTransitions(*FindChild(*parent, c));
}

// Direction d sets bit 1 << d, the order of the index generator's edge bits. A hidden neighbour
// means a coarser patch there, so that bit stays clear and the edge is halved: with only +x
// coarser the mask is 1 + 4 + 8 = 13. Toward a finer neighbour the edge stays full, because the
// finer side does the halving.
int TerrainRenderer::CalculateEdgeMask(const QuadTreeNode& node)
{
    int mask = 0;
    for (int d = 0; d < 4; ++d)
    {
        const QuadTreeNode* neighbor = FindNeighbor(node, d);
        if (neighbor == nullptr || neighbor->state != QuadTreeNode::kHidden)
            mask |= 1 << d;
    }
    return mask;
}

// --- step 3 --------------------------------------------------------------------------------------

void TerrainRenderer::RenderStep3(Camera* camera, int layer, bool castShadows)
{
    TerrainData* data = GetData();
    QuadTreeNode* root = GetRoot();
    // A grid changed under the nodes waits for the owner's reload.
    if (data == nullptr || root == nullptr || data->GetHeightmap().GetLevels() != m_Levels ||
        data->GetHeightmap().GetPatchCount() != int(m_Nodes.size()))
        return;
    // Kept in members for RenderNode, so the recursion need not pass them along; the materials are
    // fetched once for all patches of this draw.
    m_Camera = camera;
    m_Layer = layer;
    m_CastShadows = castShadows;
    m_PassMaterials = m_SplatMaterials->GetMaterials(m_PassCount);
    m_BaseMaterial = m_SplatMaterials->GetSplatBaseMaterial();
    RecursiveRenderMeshes(*root, *data);
}

// Switches on the new state and, within it, on meshState, which tells where meshes were left by
// the previous draw. An unchanged drawn patch keeps its mesh.
void TerrainRenderer::RecursiveRenderMeshes(QuadTreeNode& node, TerrainData& data)
{
    if (node.state == QuadTreeNode::kDrawn)
    {
        const int mask = CalculateEdgeMask(node);
        if (node.meshState == QuadTreeNode::kDrawn)
        {
            const Heightmap& heightmap = data.GetHeightmap();
            // An infinite error has the vertices rewritten at each draw. With a positive error
            // scale it also fails the distance test of step 1, which then splits such a patch down
            // to the finest allowed level.
            if (std::isinf(node.error))
                heightmap.UpdatePatchMesh(*node.mesh, node.x, node.y, node.level, 0, this);
            // A neighbour's change of level affects only the stitching, so the indices are
            // replaced and the vertices stay.
            if (mask != node.edgeMask)
            {
                heightmap.UpdatePatchIndices(*node.mesh, node.x, node.y, node.level, mask);
                node.edgeMask = mask;
            }
        }
        else
            BuildRenderer(node, mask, data);
        RenderNode(node);
        // The patch has taken the place of finer ones. Their state is already hidden and the
        // descent ends here, so their meshes must be removed now.
        if (node.meshState == QuadTreeNode::kSplit)
            RemoveChildMeshes(node);
    }
    else if (node.state == QuadTreeNode::kSplit)
    {
        if (node.meshState == QuadTreeNode::kDrawn)
            node.DestroyMesh();
        for (int c = 0; c < 4; ++c)
            RecursiveRenderMeshes(*FindChild(node, c), data);
    }
    else
    {
        if (node.meshState == QuadTreeNode::kSplit)
            RemoveChildMeshes(node);
        else if (node.meshState == QuadTreeNode::kDrawn)
            node.DestroyMesh();
    }
    // Must come last, as the branches above compare the old value with the new state.
    node.meshState = node.state;
}

void TerrainRenderer::RemoveChildMeshes(QuadTreeNode& node)
{
    for (int c = 0; c < 4; ++c)
        if (QuadTreeNode* child = FindChild(node, c))
            RecursiveRemoveMeshes(*child);
}

// Follows meshState, not state, since step 1 may have changed the latter after the meshes were
// made. Below a node last drawn whole there are no meshes, so the walk stops there. Resetting to
// hidden makes the next draw of the node build a new mesh.
void TerrainRenderer::RecursiveRemoveMeshes(QuadTreeNode& node)
{
    if (node.meshState == QuadTreeNode::kDrawn)
        node.DestroyMesh();
    else if (node.meshState == QuadTreeNode::kSplit)
        RemoveChildMeshes(node);
    node.meshState = QuadTreeNode::kHidden;
}

void TerrainRenderer::BuildRenderer(QuadTreeNode& node, int mask, TerrainData& data)
{
    node.DestroyMesh();
    Mesh* mesh = CreateObjectFromCode<Mesh>();
    mesh->SetHideFlags(kNotSavedHideFlags);
    const Heightmap& heightmap = data.GetHeightmap();
    // These bounds are in terrain space, unlike node.bounds, because RenderNode's matrix adds the
    // terrain position.
    mesh->SetBounds(heightmap.GetBounds(node.x, node.y, node.level));
    heightmap.UpdatePatchMesh(*mesh, node.x, node.y, node.level, 0, this);
    heightmap.UpdatePatchIndices(*mesh, node.x, node.y, node.level, mask);
    node.mesh = mesh;
    // Remembered so that the next draw can tell whether the edges changed.
    node.edgeMask = mask;
}

void TerrainRenderer::RenderNode(QuadTreeNode& node)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(m_Position);
    // Makes one draw of the node's mesh for one material and hands the renderer object over; it is
    // not deleted here.
    auto queue = [&](Vektu::Material* material)
    {
        IntermediateRenderer* renderer = new IntermediateRenderer(
            matrix, node.mesh, PPtr<Vektu::Material>(material), m_Layer, m_CastShadows, true, 0);
        renderer->SetLightmapIndexIntNoDirty(m_LightmapIndex);
        AddIntermediateRenderer(renderer, m_Camera);
    };
    if (!node.useSplat)
    {
        queue(m_BaseMaterial);
        return;
    }
    // Each pass draws the same mesh again with its own material, so a near patch with three passes
    // queues three draws.
    for (int i = 0; i < m_PassCount; ++i)
        queue(m_PassMaterials[i]);
}

// --- reloads -------------------------------------------------------------------------------------

void TerrainRenderer::ReloadAll()
{
    // Comes before the null test, so meshes and materials are released even when the terrain data
    // is gone.
    Cleanup();
    TerrainData* data = GetData();
    if (data == nullptr)
        return;
    m_Scale = data->GetHeightmap().GetScale();
    // RebuildNodes compares this copy with the grid and builds nothing if they differ, so it has
    // to be refreshed first.
    m_Levels = data->GetHeightmap().GetLevels();
    m_SplatMaterials = std::make_unique<SplatMaterials>(m_TerrainData);
    RebuildNodes();
}

// Updates the boxes used by the distance tests and leaves states and meshes as they are; the next
// step 1 acts on them. If the patch count has changed, the nodes no longer match the grid and only
// ReloadAll helps.
void TerrainRenderer::ReloadBounds()
{
    TerrainData* data = GetData();
    if (data == nullptr || data->GetHeightmap().GetPatchCount() != int(m_Nodes.size()))
        return;
    for (QuadTreeNode& node : m_Nodes)
        node.bounds = WorldBounds(data->GetHeightmap(), node, m_Position);
}

void TerrainRenderer::ReloadPrecomputedError()
{
    TerrainData* data = GetData();
    if (data == nullptr || data->GetHeightmap().GetPatchCount() != int(m_Nodes.size()))
        return;
    // Takes effect at the next step 1, which weighs these errors against the distance.
    for (QuadTreeNode& node : m_Nodes)
        node.error = data->GetHeightmap().GetMaximumHeightError(node.x, node.y, node.level);
}

// The renderer stays usable: the nodes remain, and the next round of steps builds their meshes
// again.
void TerrainRenderer::Cleanup()
{
    CleanupMeshes();
    m_SplatMaterials->Cleanup();
}

// Goes through the flat array and not the tree, so it does not depend on the states. With the root
// hidden as well, step 3 draws nothing until step 1 has run again.
void TerrainRenderer::CleanupMeshes()
{
    // Every mesh goes, also one a step 1 since the last draw has hidden.
    for (QuadTreeNode& node : m_Nodes)
    {
        node.DestroyMesh();
        node.state = QuadTreeNode::kHidden;
        node.meshState = QuadTreeNode::kHidden;
    }
}
