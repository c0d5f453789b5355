/*
 * Draws a terrain's trees for one camera, near ones as meshes and far ones as billboards. Render
 * settles the distances, CollectTrees walks the partition into whole-leaf batches, single
 * billboards and mesh trees, and each of these is then queued as an intermediate renderer. The
 * batch list keeps raw leaf pointers from one frame to the next, so it must be emptied before the
 * partition is replaced. One property block serves all the draws and is refilled when the kind of
 * draw changes, which fixes the order inside Render.
 */
#include "Runtime/Terrain/TreeRenderer.h"

#include "External/shadeform/Library/intshader.h"
#include "External/shadeform/Library/pass.h"
#include "External/shadeform/Library/properties.h"
#include "External/shadeform/Library/shadeform.h"
#include "External/shadeform/Library/subshader.h"
#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Misc/ScriptMapper.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Terrain/PerlinNoise.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRunTimeObjects.h"
#include "Runtime/Terrain/Wind.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace
{
const char kBillboardShaderName[] = "Hidden/TerrainEngine/BillboardTree";
const int kBillboardMeshHideFlags = 4;
const float kTreeDegreesToRadians = 0.017453292F;
// Each billboard vertex carries its tree's place, the colour, the cell's edge with a half side,
// and the corner's offset.
const uint32_t kBillboardChannels = kShaderChannelsVertex | kShaderChannelsColor |
                                    kShaderChannelsTexCoord0 | kShaderChannelsTexCoord1;
// Four vertices a tree within 16-bit indices.
const size_t kMaximumBillboardsPerMesh = TreeBinaryTreeBuilder::kMaximumLeafTrees;

// Indexed by ViewSector: rows run from high z to low, columns from low x to high. Sector 2 means a
// camera beyond both high x and high z, hence (1, 0, 1). Entry 4 is the camera over the box, which
// has no direction.
const Vector3f kSectorDirections[9] = {
    Vector3f(-1, 0, 1),  Vector3f(0, 0, 1),  Vector3f(1, 0, 1),
    Vector3f(-1, 0, 0),  Vector3f(0, 0, 0),  Vector3f(1, 0, 0),
    Vector3f(-1, 0, -1), Vector3f(0, 0, -1), Vector3f(1, 0, -1),
};

// Names are looked up per use: the shading language renumbers them when it restarts.
ShadeForm::FastPropertyName Name(const char* name)
{
    return ShadeForm::FastPropertyName(name);
}

ColorRGBAf Vector(const Vector3f& v, float w)
{
    return ColorRGBAf(v.x, v.y, v.z, w);
}

// Squared distance in the ground plane from the point to the box; 0 inside.
float SqrHorizontalDistance(const Vector3f& point, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    // At most one of the two differences is positive. For a box from x 10 to 20, a point at 25
    // gives 5, and one at 15 gives 0.
    const float dx = std::max(std::max(low.x - point.x, 0.0F), point.x - high.x);
    const float dz = std::max(std::max(low.z - point.z, 0.0F), point.z - high.z);
    return dx * dx + dz * dz;
}

float SqrHorizontalDistance(const Vector3f& a, const Vector3f& b)
{
    // Height is left out, so a camera high above the ground treats trees as if it stood below.
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return dx * dx + dz * dz;
}

// One vertex program in any pass of any subshader is enough, whether or not that subshader is the
// one in use. A missing shader counts as having none.
bool HasVertexProgram(const Shader* shader)
{
    const ShadeForm::IntShader* shading =
        shader != nullptr ? shader->GetShadeFormShader() : nullptr;
    if (shading == nullptr)
        return false;
    for (const ShadeForm::SubShader* subShader : shading->GetSubShaders())
        for (int i = 0; i < subShader->GetListedPassCount(); ++i)
            if (subShader->GetPass(i)->GetState().GetProgram(ShadeForm::kShaderVertex) != nullptr)
                return true;
    return false;
}

bool HasMaterials(const TreeDatabase& database)
{
    for (const TreeDatabase::Prototype& prototype : database.GetPrototypes())
        if (!prototype.materials.empty())
            return true;
    return false;
}
} // namespace

TreeRenderer::TreeRenderer(TreeDatabase& database, const Vector3f& position, int lightmapIndex)
    : m_LightmapIndex(lightmapIndex)
{
    // Returning here leaves the database pointer unassigned; the methods below test it before they
    // work.
    if (!HasMaterials(database))
        return;
    m_Database = &database;
    TerrainData* data = database.GetTerrainData();
    m_TerrainSize = data != nullptr ? data->GetHeightmap().GetSize() : Vector3f(0, 0, 0);
    m_Position = position;
    // Created before the material, which is given its texture below.
    m_Imposters = std::make_unique<ImposterRenderTexture>(database);

    ScriptMapper* mapper = GetScriptMapperPtr();
    Shader* shader = mapper != nullptr ? mapper->FindShader(kBillboardShaderName) : nullptr;
    if (shader == nullptr)
    {
        LogString("Unable to find Hidden/TerrainEngine/BillboardTree shader");
        // An empty material stands in, so the code below can use the pointer without a null test.
        m_BillboardMaterial = CreateObjectFromCode<Vektu::Material>();
        m_BillboardMaterial->SetHideFlags(kRunTimeHideFlags);
    }
    else
        m_BillboardMaterial = Vektu::Material::CreateMaterial(*shader, kRunTimeHideFlags);
    if (m_BillboardMaterial->HasProperty(Name("_MainTex")))
        m_BillboardMaterial->SetTexture(Name("_MainTex"), m_Imposters->GetTexture());

    if (!database.GetInstances().empty() && !database.GetPrototypes().empty())
        ReloadTrees(kDefaultLeafLimit);
}

TreeRenderer::~TreeRenderer()
{
    // Comes first, because the batch meshes are reached through leaf pointers that die with the
    // partition.
    CleanupBillboardMeshes();
    DestroySingleObject(m_BillboardMaterial);
    m_Imposters.reset();
    m_TreeBinaryTree.reset();
}

void TreeRenderer::CleanupBillboardMeshes()
{
    for (TreeBinaryTree* leaf : m_BatchList)
    {
        leaf->DestroyBatchMesh();
        // State 0 tells PrepareBatch to build the mesh anew if the leaf is drawn again.
        leaf->batchState = 0;
    }
    m_BatchList.clear();
    DestroySingleObject(m_BillboardMesh);
    // Render creates the shared mesh again when it finds null here.
    m_BillboardMesh = nullptr;
}

void TreeRenderer::ReloadTrees(int limit)
{
    // The list points into the partition freed on the next line. The leaves' destructors take care
    // of their batch meshes.
    m_BatchList.clear();
    m_TreeBinaryTree.reset();
    // With no trees the partition stays null, and Render then returns at once.
    if (m_Database == nullptr || m_Database->GetInstances().empty())
        return;
    m_TreeBinaryTree = TreeBinaryTreeBuilder::Build(
        m_Database->GetInstances(), m_Database->GetPrototypes(), m_Position, m_TerrainSize, limit);
}

void TreeRenderer::InjectTree(const TreeInstance& tree)
{
    if (m_Database == nullptr)
        return;
    // A full leaf or a missing partition leads to a rebuild from the database's list, so the tree
    // must already be in that list or it is lost here.
    if (m_TreeBinaryTree == nullptr ||
        !TreeBinaryTreeBuilder::Add(*m_TreeBinaryTree, tree, m_Database->GetPrototypes(),
                                    m_Position, m_TerrainSize, kDefaultLeafLimit))
        ReloadTrees(kDefaultLeafLimit);
}

void TreeRenderer::RemoveTrees(const Vector3f&, float, int)
{
    // The arguments are not needed, since the whole partition is rebuilt. The database must have
    // removed its trees first.
    ReloadTrees(kDefaultLeafLimit);
}

void TreeRenderer::InvalidateImposters()
{
    if (m_Imposters != nullptr)
        m_Imposters->InvalidateAngles();
}

bool TreeRenderer::ImpostersUsable() const
{
    return RenderTexture::IsEnabled() && gGraphicsCaps.hasGPUProgram;
}

void TreeRenderer::ReplaceImposters()
{
    // The assignment destroys the previous imposter object, so the material has to be pointed at
    // the new texture.
    m_Imposters = std::make_unique<ImposterRenderTexture>(*m_Database);
    if (m_BillboardMaterial->HasProperty(Name("_MainTex")))
        m_BillboardMaterial->SetTexture(Name("_MainTex"), m_Imposters->GetTexture());
}

void TreeRenderer::Render(Camera& camera, std::span<Light* const> lights, float billboardDistance,
                          float treeDistance, float crossFadeLength, int maximumMeshTrees,
                          int layer)
{
    if (m_TreeBinaryTree == nullptr || m_Database == nullptr)
        return;
    const bool imposters = ImpostersUsable();
    // Support can change while running, so the imposters are remade when they were built for the
    // other case.
    if (imposters != m_Imposters->IsSupported())
        ReplaceImposters();

    if (!imposters)
    {
        // Without imposters there are no billboards to take over, so trees end at the billboard
        // distance with no fade. Both squared limits are then equal, and Walk makes no batches.
        treeDistance = billboardDistance;
        crossFadeLength = 0.0F;
    }
    // Meshes are drawn at full shape up to here and change into billboards over the cross-fade.
    // Distances of 50 and 200 with a fade of 5 give meshes up to 55; with a tree distance of 52
    // the fade shrinks to 2.
    const float visible = std::min(billboardDistance, treeDistance);
    const float crossFade =
        crossFadeLength < 0.0F ? 0.0F : std::min(crossFadeLength, treeDistance - visible);

    const Transform* eye = camera.GetGameObject() != nullptr
                               ? camera.GetGameObject()->QueryComponentT<Transform>()
                               : nullptr;
    // A camera without a transform is taken to look along positive z.
    m_CameraForward =
        eye != nullptr ? eye->TransformDirection(Vector3f(0, 0, 1)) : Vector3f(0, 0, 1);
    Plane planes[6];
    ExtractProjectionPlanes(camera.GetWorldToClipMatrix(), planes);
    // Limits are passed squared, so the walk compares distances without square roots.
    CollectTrees(camera.GetPosition(), planes, treeDistance * treeDistance,
                 (visible + crossFade) * (visible + crossFade), maximumMeshTrees);

    SetLights(lights);
    if (imposters)
    {
        // Must run before the camera vectors are set and the mesh trees drawn, as both read the
        // billboard parameters from the imposters.
        m_Imposters->UpdateImposters(camera);
        SetBillboardCameraVectors();
    }
    for (TreeBinaryTree* leaf : m_BatchList)
        QueueBillboardDraw(*leaf->batchMesh, layer, camera);
    if (imposters && !m_Billboards.empty())
    {
        // The mesh is kept between frames and refilled each time.
        if (m_BillboardMesh == nullptr)
        {
            m_BillboardMesh = CreateObjectFromCode<Mesh>();
            m_BillboardMesh->SetHideFlags(kBillboardMeshHideFlags);
        }
        // Beyond what 16-bit indices reach, the farthest trees go.
        const size_t kept = std::min(m_Billboards.size(), kMaximumBillboardsPerMesh);
        // The list is sorted farthest first, so the surplus is cut from its front: of 20000 trees
        // the first 3617 go.
        if (kept < m_Billboards.size())
            m_Billboards.erase(m_Billboards.begin(),
                               m_Billboards.begin() + ptrdiff_t(m_Billboards.size() - kept));
        FillBillboardMesh(*m_BillboardMesh, m_Billboards, true);
        QueueBillboardDraw(*m_BillboardMesh, layer, camera);
    }
    // Last, because DrawMeshTree overwrites the property block that the billboard draws above take
    // their camera vectors from.
    for (const TreeInstance& tree : m_MeshTrees)
        DrawMeshTree(tree, visible, crossFade, layer, camera);
}

void TreeRenderer::CollectTrees(const Vector3f& cameraPosition, const Plane planes[6],
                                float sqrTreeDistance, float sqrCrossFadeEndDistance,
                                int maximumMeshTrees)
{
    m_SqrTreeDistance = sqrTreeDistance;
    m_SqrCrossFadeEndDistance = sqrCrossFadeEndDistance;
    m_CameraPosition = cameraPosition;
    // Points at the caller's array, so it holds for the walk alone and is reset to null
    // afterwards.
    m_Planes = planes;
    // Leaves drawn last frame are marked -1. Walk sets those it reaches as batches back to 1, and
    // what is still -1 afterwards has left the view or come close, so its mesh is destroyed.
    for (TreeBinaryTree* leaf : m_BatchList)
        if (leaf->batchState == 1)
            leaf->batchState = -1;
    // Copied, because Walk fills the member list again while the old entries are still needed for
    // the sweep.
    const std::vector<TreeBinaryTree*> previous = m_BatchList;
    m_BatchList.clear();
    m_MeshTrees.clear();
    m_Billboards.clear();
    Walk(m_TreeBinaryTree.get());
    for (TreeBinaryTree* leaf : previous)
        if (leaf->batchState == -1)
        {
            leaf->DestroyBatchMesh();
            leaf->batchState = 0;
        }
    m_Planes = nullptr;

    // The keys are squared distances, which sort the same way as the distances themselves.
    auto farthestFirst = [](const TreeInstance& a, const TreeInstance& b)
    { return a.temporaryDistance > b.temporaryDistance; };
    std::sort(m_MeshTrees.begin(), m_MeshTrees.end(), farthestFirst);
    // A negative maximum from a script would move more trees than the list holds.
    const size_t maximum = size_t(std::max(maximumMeshTrees, 0));
    // The farthest trees above the maximum become billboards: 120 mesh trees with a maximum of 100
    // hand over 20. Without imposters Render skips the billboards, so these trees are not drawn.
    if (m_MeshTrees.size() > maximum)
    {
        const ptrdiff_t surplus = ptrdiff_t(m_MeshTrees.size() - maximum);
        m_Billboards.insert(m_Billboards.end(), m_MeshTrees.begin(), m_MeshTrees.begin() + surplus);
        m_MeshTrees.erase(m_MeshTrees.begin(), m_MeshTrees.begin() + surplus);
    }
    // Sorted after the hand-over, so that trees from both sources fall into one order.
    std::sort(m_Billboards.begin(), m_Billboards.end(), farthestFirst);
}

void TreeRenderer::Walk(TreeBinaryTree* node)
{
    if (node == nullptr)
        return;
    // Measured to the nearest point of the box, so no tree position below this node is closer.
    const float distance = SqrHorizontalDistance(m_CameraPosition, node->bounds);
    // The box encloses all the trees below, so failing either test drops the whole branch.
    if (distance > m_SqrTreeDistance || !IntersectAABBFrustumFull(node->bounds, m_Planes))
        return;
    if (!node->IsLeaf())
    {
        // The far side first.
        const bool positive = node->splitPlane.GetDistanceToPoint(m_CameraPosition) > 0.0F;
        // With the camera on the plane's positive side the right child is the far one. Batches
        // thus enter the list from back to front.
        Walk(positive ? node->right.get() : node->left.get());
        Walk(positive ? node->left.get() : node->right.get());
        return;
    }
    // Even the nearest point lies beyond the fade, so the leaf needs no mesh trees and is drawn as
    // one batch. Trees past the tree distance stay in it, as they are not tested singly.
    if (distance > m_SqrCrossFadeEndDistance)
    {
        node->viewSector = ViewSector(m_CameraPosition, node->bounds);
        // Must precede the comparison below: a new mesh has no triangles yet, and its sector of -1
        // forces OrderBatch to supply them.
        PrepareBatch(*node);
        if (node->viewSector != node->sortedSector)
        {
            node->sortedSector = node->viewSector;
            OrderBatch(*node, node->viewSector);
        }
        return;
    }
    CollectLeafTrees(*node);
}

// Numbers the nine fields around and over the box as 3 * row + column. A camera beyond high x and
// between the z limits has column 2 and row 1, so sector 5, whose direction is (1, 0, 0).
int TreeRenderer::ViewSector(const Vector3f& cameraPosition, const AABB& bounds)
{
    const Vector3f low = bounds.GetMin();
    const Vector3f high = bounds.GetMax();
    const int column = !(cameraPosition.x > low.x) ? 0 : cameraPosition.x > high.x ? 2 : 1;
    const int row = cameraPosition.z > high.z ? 0 : cameraPosition.z > low.z ? 1 : 2;
    return 3 * row + column;
}

void TreeRenderer::CollectLeafTrees(const TreeBinaryTree& leaf)
{
    const TreeBinaryTreeBuilder::Prototypes& prototypes = m_Database->GetPrototypes();
    for (const TreeInstance& instance : leaf.instances)
    {
        const Vector3f world =
            TreeBinaryTreeBuilder::WorldPosition(instance, m_Position, m_TerrainSize);
        // Each tree is culled by its own box here, because a leaf this near may be only partly in
        // view.
        AABB box(world, Vector3f(0, 0, 0));
        TreeBinaryTreeBuilder::EncapsulateBounds(box, instance, prototypes, m_Position,
                                                 m_TerrainSize);
        if (!IntersectAABBFrustumFull(box, m_Planes))
            continue;
        // Taken to the tree's position and not to its box, so a tree can lie past the tree
        // distance and be dropped although its leaf passed.
        const float distance = SqrHorizontalDistance(m_CameraPosition, world);
        if (distance < m_SqrCrossFadeEndDistance)
        {
            m_MeshTrees.push_back(instance);
            m_MeshTrees.back().temporaryDistance = distance;
        }
        else if (distance < m_SqrTreeDistance)
        {
            m_Billboards.push_back(instance);
            m_Billboards.back().temporaryDistance = distance;
        }
    }
}

void TreeRenderer::PrepareBatch(TreeBinaryTree& leaf)
{
    // A leaf marked -1 still has a valid mesh from the last frame and reuses it.
    if (leaf.batchState == 0)
    {
        leaf.DestroyBatchMesh();
        leaf.batchMesh = CreateObjectFromCode<Mesh>();
        leaf.batchMesh->SetName("tree billboard");
        leaf.batchMesh->SetHideFlags(kBillboardMeshHideFlags);
        // Triangles are left out, since OrderBatch writes them for the current sector.
        FillBillboardMesh(*leaf.batchMesh, leaf.instances, false);
        leaf.sortedSector = -1;
    }
    leaf.batchState = 1;
    m_BatchList.push_back(&leaf);
}

// Rewrites the triangles alone. The vertices stay where FillBillboardMesh put them, four for each
// tree in list order, so turning to another sector does not refill the mesh.
void TreeRenderer::OrderBatch(TreeBinaryTree& leaf, int sector)
{
    const size_t count = std::min(leaf.instances.size(), kMaximumBillboardsPerMesh);
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0U);
    // Over the box no side is nearer, so the trees keep their list order.
    if (sector != 4)
    {
        const Vector3f direction = kSectorDirections[sector];
        std::vector<float> keys(count);
        // A NaN key would break the ordering the sort requires, hence NormalizeSafe for a tree at
        // the zero position.
        for (size_t i = 0; i < count; ++i)
            keys[i] = Dot(NormalizeSafe(leaf.instances[i].position), direction);
        // Trees with lower keys are drawn first, and equal keys keep their list order.
        std::stable_sort(order.begin(), order.end(),
                         [&](uint32_t a, uint32_t b) { return keys[a] < keys[b]; });
    }
    std::vector<uint16_t> triangles;
    triangles.reserve(count * 6);
    for (uint32_t tree : order)
    {
        // The last possible tree, 16382, starts at 65528 and ends at 65531, which still fits 16
        // bits.
        const uint16_t base = uint16_t(tree * 4);
        // Corners are numbered bottom left, bottom right, top left, top right, and the two
        // triangles share the edge between corners 1 and 2.
        const uint16_t corners[6] = {base,
                                     uint16_t(base + 1),
                                     uint16_t(base + 2),
                                     uint16_t(base + 2),
                                     uint16_t(base + 1),
                                     uint16_t(base + 3)};
        triangles.insert(triangles.end(), corners, corners + 6);
    }
    leaf.batchMesh->SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, false);
}

// Writes four vertices for each tree, all at the tree's own place. The corner offsets travel in
// the second texture coordinates, so the quad gets its area from the shader, and the mesh need not
// be refilled when the camera turns.
void TreeRenderer::FillBillboardMesh(Mesh& mesh, const std::vector<TreeInstance>& trees,
                                     bool withTriangles) const
{
    const size_t count = std::min(trees.size(), kMaximumBillboardsPerMesh);
    const TreeBinaryTreeBuilder::Prototypes& prototypes = m_Database->GetPrototypes();
    const std::vector<Rectf> noCells;
    const std::vector<Rectf>& cells = m_Imposters != nullptr ? m_Imposters->GetCells() : noCells;
    mesh.Clear();
    mesh.ResizeVertices(uint32_t(count * 4), kBillboardChannels);
    // The iterators point into the vertex data, so they are taken after the resize.
    StrideIterator<Vector3f> positions = mesh.GetChannelBegin<Vector3f>(kShaderChannelVertex);
    StrideIterator<ColorRGBA32> colors = mesh.GetChannelBegin<ColorRGBA32>(kShaderChannelColor);
    StrideIterator<Vector2f> uvs = mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord0);
    StrideIterator<Vector2f> corners = mesh.GetChannelBegin<Vector2f>(kShaderChannelTexCoord1);
    AABB bounds;
    for (size_t k = 0; k < count; ++k)
    {
        const TreeInstance& tree = trees[k];
        const Vector3f world =
            TreeBinaryTreeBuilder::WorldPosition(tree, m_Position, m_TerrainSize);
        // A tree whose index names no prototype keeps these zeros and shrinks to a point. It is
        // not skipped, so that tree k still owns vertices 4k to 4k + 3, as the triangles assume.
        float w = 0, h = 0, v = 0, left = 0, right = 0;
        if (tree.index >= 0 && size_t(tree.index) < prototypes.size())
        {
            const TreeDatabase::Prototype& prototype = prototypes[size_t(tree.index)];
            w = prototype.treeWidth;
            h = prototype.treeHeight;
            v = prototype.treeVisibleHeight;
        }
        if (tree.index >= 0 && size_t(tree.index) < cells.size())
        {
            left = cells[size_t(tree.index)].x;
            right = cells[size_t(tree.index)].GetXMax();
        }
        const float halfWidth = 0.5F * w * tree.widthScale;
        // A tree wider than tall is padded above and below to a square. Width 8, height 6 and
        // visible height 6 at scale 1 give a pad of 1, a quad from -1 to 7 and a half side of 4.
        const float pad = w > h ? (w - h) * 0.5F : 0.0F;
        const float halfSide = 0.5F * std::max(w, h) * tree.widthScale;
        // Visible height minus full height is the mesh's lowest point, so a trunk reaching below
        // the origin is kept: 9 - 10 gives -1.
        const float bottom = tree.heightScale * (v - h - pad);
        const float top = tree.heightScale * (v + pad);
        const ColorRGBA32 color = tree.color * tree.lightmapColor;
        // The first component is the cell's left or right edge in the imposter texture. The second
        // is a signed half side in world units, not a texture coordinate.
        const Vector2f cornerUVs[4] = {Vector2f(left, -halfSide), Vector2f(right, -halfSide),
                                       Vector2f(left, halfSide), Vector2f(right, halfSide)};
        const Vector2f cornerOffsets[4] = {Vector2f(-halfWidth, bottom),
                                           Vector2f(halfWidth, bottom), Vector2f(-halfWidth, top),
                                           Vector2f(halfWidth, top)};
        for (int corner = 0; corner < 4; ++corner)
        {
            *positions = world;
            *colors = color;
            *uvs = cornerUVs[corner];
            *corners = cornerOffsets[corner];
            ++positions;
            ++colors;
            ++uvs;
            ++corners;
        }
        // The half width is used in both x and z, because the quad may face in any direction
        // around the tree.
        const AABB box(Vector3f(world.x, world.y + tree.heightScale * (v - h * 0.5F), world.z),
                       Vector3f(halfWidth, tree.heightScale * h * 0.5F, halfWidth));
        // The first tree replaces the default box instead of growing it, which keeps unrelated
        // ground out.
        if (k == 0)
            bounds = box;
        else
        {
            bounds.Encapsulate(box.GetMin());
            bounds.Encapsulate(box.GetMax());
        }
    }
    mesh.SetChannelsDirty(kBillboardChannels, false);
    if (withTriangles)
    {
        // This list arrives already sorted farthest first, so the triangles simply follow it.
        std::vector<uint16_t> triangles;
        triangles.reserve(count * 6);
        for (size_t k = 0; k < count; ++k)
        {
            const uint16_t base = uint16_t(k * 4);
            const uint16_t tri[6] = {base,
                                     uint16_t(base + 1),
                                     uint16_t(base + 2),
                                     uint16_t(base + 2),
                                     uint16_t(base + 1),
                                     uint16_t(base + 3)};
            triangles.insert(triangles.end(), tri, tri + 6);
        }
        mesh.SetTriangles(triangles.data(), uint32_t(triangles.size()), 0, false);
    }
    // Given explicitly, because a box computed from the vertices would hold just the trees' places
    // and cut off their crowns.
    mesh.SetBounds(bounds);
}

// Writes up to four lights into global shader properties. Without global properties the loops
// still run, but nothing is written.
void TreeRenderer::SetLights(std::span<Light* const> lights)
{
    static const char* const kDirections[4] = {
        "_TerrainTreeLightDirections0", "_TerrainTreeLightDirections1",
        "_TerrainTreeLightDirections2", "_TerrainTreeLightDirections3"};
    static const char* const kColors[4] = {"_TerrainTreeLightColors0", "_TerrainTreeLightColors1",
                                           "_TerrainTreeLightColors2", "_TerrainTreeLightColors3"};
    ShadeForm::PropertySheet* globals = ShadeForm::g_GlobalProperties;
    int slot = 0;
    for (size_t i = 0; i < lights.size() && slot < 4; ++i)
    {
        // A script's list may hold a light destroyed since.
        const Light* light = lights[i];
        const Vektu::GameObject* owner = light != nullptr ? light->GetGameObject() : nullptr;
        const Transform* transform =
            owner != nullptr ? owner->QueryComponentT<Transform>() : nullptr;
        // A skipped light does not use up a slot, so the usable ones stay packed from slot 0.
        if (transform == nullptr)
            continue;
        // The negated forward axis points from the scene toward the light.
        const Vector3f direction = -RotateVectorByQuat(transform->GetRotation(), Vector3f(0, 0, 1));
        const ColorRGBAf color = light->GetColor() * light->GetIntensity();
        if (globals != nullptr)
        {
            globals->SetVector(Name(kDirections[slot]), direction.x, direction.y, direction.z,
                               0.0F);
            globals->SetVector(Name(kColors[slot]), color.r, color.g, color.b, color.a);
        }
        ++slot;
    }
    // Unused slots get black, or lights set for an earlier camera would linger. Their old
    // directions stay as they were.
    for (; slot < 4; ++slot)
        if (globals != nullptr)
            globals->SetVector(Name(kColors[slot]), 0.0F, 0.0F, 0.0F, 0.0F);
    if (const RenderSettings* settings = GetRenderSettingsPtr())
        settings->SetupAmbient();
}

// Fills the shared block for both kinds of billboard draw. It needs the camera position stored by
// CollectTrees and the imposters already updated, and it packs the two billboard parameters into
// the spare fourth components.
void TreeRenderer::SetBillboardCameraVectors()
{
    float cosineTerm = 0.0F, squashTerm = 0.0F;
    m_Imposters->GetBillboardParams(cosineTerm, squashTerm);
    const Matrix4x4f& orientation = m_Imposters->GetCameraOrientationMatrix();
    m_PropertyBlock.Clear();
    m_PropertyBlock.AddPropertyVector(Name("_TreeBillboardCameraRight"),
                                      Vector(orientation.GetAxisX(), 0.0F));
    m_PropertyBlock.AddPropertyVector(Name("_TreeBillboardCameraUp"),
                                      Vector(orientation.GetAxisY(), squashTerm));
    m_PropertyBlock.AddPropertyVector(Name("_TreeBillboardCameraFront"),
                                      Vector(orientation.GetAxisZ(), 0.0F));
    m_PropertyBlock.AddPropertyVector(Name("_TreeBillboardCameraPos"),
                                      Vector(m_CameraPosition, cosineTerm));
    m_PropertyBlock.AddPropertyVector(Name("_TreeBillboardDistances"),
                                      ColorRGBAf(m_SqrTreeDistance, 0.0F, 0.0F, 0.0F));
}

void TreeRenderer::QueueBillboardDraw(Mesh& mesh, int layer, Camera& camera)
{
    // The vertices already hold world positions, so the matrix must add nothing.
    Matrix4x4f identity;
    identity.SetIdentity();
    IntermediateRenderer* draw = new IntermediateRenderer(
        identity, &mesh, PPtr<Vektu::Material>(m_BillboardMaterial), layer, true, true, 0);
    draw->SetPropertyBlock(m_PropertyBlock);
    // The new renderer is handed over here; nothing in this class deletes it.
    AddIntermediateRenderer(draw, &camera);
}

// Queues one draw for each submesh of a near tree, bent by the wind and flattened toward a
// billboard as it nears the end of the cross-fade.
void TreeRenderer::DrawMeshTree(const TreeInstance& tree, float visibleDistance, float crossFade,
                                int layer, Camera& camera)
{
    const TreeBinaryTreeBuilder::Prototypes& prototypes = m_Database->GetPrototypes();
    if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        return;
    const TreeDatabase::Prototype& prototype = prototypes[size_t(tree.index)];
    Mesh* mesh = prototype.mesh;
    if (mesh == nullptr)
        return;
    // The sort key holds a squared distance, while the fade needs the plain one.
    const float distance = std::sqrt(tree.temporaryDistance);
    // Runs from 1 at the visible distance to 0 at the end of the fade: with 50, a fade of 10 and a
    // distance of 55 the input is 0.5. A fade of nearly zero length gives 1 and avoids the
    // division.
    const float fade =
        std::fabs(crossFade) < 0.000001F
            ? 1.0F
            : SmoothStep(0.0F, 1.0F, (crossFade + visibleDistance - distance) / crossFade);
    // Both shadow flags go off as soon as the tree begins to flatten.
    const bool shadows = fade >= 1.0F;

    const Vector3f world = TreeBinaryTreeBuilder::WorldPosition(tree, m_Position, m_TerrainSize);
    const Vector3f e = prototype.bounds.GetExtent();
    const Vector3f scaledExtent(tree.widthScale * e.x, tree.heightScale * e.y,
                                tree.widthScale * e.z);
    const Vector4f wind = WindManager::GetInstance().ComputeWindForce(AABB(world, scaledExtent));

    // A level axis at right angles to the wind, so the tree leans downwind: wind along positive x
    // gives (0, 0, -1).
    Vector3f axis(wind.z, 0.0F, -wind.x);
    float strength = Magnitude(axis);
    // Dividing by a tiny length would give a useless axis. In still air a fixed axis with zero
    // strength gives no lean.
    if (strength > 0.00001F)
        axis = axis / strength;
    else
    {
        axis = Vector3f(0.0F, 0.0F, 1.0F);
        strength = 0.0F;
    }
    const TimeManager* time = GetTimeManagerPtr();
    const float t = time != nullptr ? float(time->GetTimeSinceLevelLoad()) : 0.0F;
    // World position enters the noise along with time, so trees in different places sway out of
    // step.
    const float noiseA =
        PerlinNoise::NoiseNormalized(t * -4.7F + world.x * 0.22F, world.x * 9.005F);
    const float noiseB =
        PerlinNoise::NoiseNormalized(t * -4.3F + world.z * 0.22F, world.z * 9.005F);
    // Bending fades out with the mesh, so a tree stands upright by the time its billboard takes
    // over.
    const float bend = fade * prototype.bendFactor;
    // The wind's fourth component drives the flutter, while the lean below follows the strength of
    // its x and z.
    const float flutterAmount = bend * kTreeDegreesToRadians * wind.w;
    const Quaternionf flutter = EulerToQuaternion(
        Vector3f(noiseA * 0.7F * flutterAmount, 0.0F, noiseB * 0.5F * flutterAmount));
    // A bend of 1 in wind of strength 1 leans the tree by 7 degrees.
    const Quaternionf lean =
        AxisAngleToQuaternion(axis, bend * 7.0F * kTreeDegreesToRadians * strength);
    const Quaternionf bendRotation = lean * flutter;
    Matrix4x4f bendMatrix;
    QuaternionToMatrix(bendRotation, bendMatrix);

    const ColorRGBAf treeColor = ColorRGBAf(tree.color) * ColorRGBAf(tree.lightmapColor);
    // Stays 1 when there are no imposters whose parameters the mesh would have to match.
    float squashTerm = 1.0F;
    if (ImpostersUsable())
    {
        float cosineTerm = 0.0F;
        m_Imposters->GetBillboardParams(cosineTerm, squashTerm);
    }
    const Vector3f c = mesh->GetBounds().GetCenter();
    const Vector3f meshExtent = mesh->GetBounds().GetExtent();
    // Materials and submeshes are paired by index, and a surplus of either is not drawn.
    const int subMeshes = std::min(int(prototype.materials.size()), mesh->GetSubMeshCount());
    for (int j = 0; j < subMeshes; ++j)
    {
        Vektu::Material* material = prototype.materials[size_t(j)].get();
        if (material == nullptr)
            continue;
        m_PropertyBlock.Clear();
        m_PropertyBlock.AddPropertyMatrix(Name("_TerrainEngineBendTree"), bendMatrix);
        // Starts from the colour saved from the prefab's material, so the tints of different trees
        // do not build up on one another.
        m_PropertyBlock.AddPropertyVector(Name("_Color"),
                                          prototype.originalMaterialColors[size_t(j)] * treeColor);
        // Reverses the stored ratio: 2 gives back a cutoff of 0.25.
        m_PropertyBlock.AddPropertyFloat(Name("_Cutoff"),
                                         0.5F / prototype.inverseAlphaCutoff[size_t(j)]);
        m_PropertyBlock.AddPropertyVector(
            Name("_Scale"), ColorRGBAf(tree.widthScale, tree.heightScale, tree.widthScale, 1.0F));
        m_PropertyBlock.AddPropertyVector(
            Name("_SquashPlaneNormal"),
            Vector(m_CameraForward, 0.5F * prototype.treeWidth * tree.widthScale * squashTerm));
        // Falls from 1 for a full mesh to 0.04 at the end of the fade, where the tree is almost a
        // flat card; a fade of 0.5 gives 0.52.
        m_PropertyBlock.AddPropertyFloat(Name("_SquashAmount"), fade + (1.0F - fade) * 0.04F);
        m_PropertyBlock.AddPropertyVector(Name("_Wind"),
                                          ColorRGBAf(wind.x, wind.y, wind.z, wind.w));

        Matrix4x4f matrix;
        // The centre rises with the height scale so that the bottom stays in place. Centre 5 and
        // extent 5 at scale 2 become 10 and 10, a span from 0 to 20.
        AABB bounds(Vector3f(c.x, c.y + meshExtent.y * (tree.heightScale - 1.0F), c.z),
                    Vector3f(tree.widthScale * meshExtent.x, tree.heightScale * meshExtent.y,
                             tree.widthScale * meshExtent.z));
        // A vertex program takes scale and bend from the properties above, so its matrix only
        // moves the tree and the box carries the scale.
        if (HasVertexProgram(material->GetShader()))
            matrix.SetTranslate(world);
        else
        {
            // A fixed-function shader cannot scale or bend: the matrix does both.
            matrix.SetTRS(world, bendRotation,
                          Vector3f(tree.widthScale, tree.heightScale, tree.widthScale));
            // The matrix scales here, so the box must be the unscaled one or the scale would count
            // twice.
            bounds = mesh->GetBounds();
        }
        IntermediateRenderer* draw = new IntermediateRenderer(
            matrix, mesh, bounds, PPtr<Vektu::Material>(material), layer, shadows, shadows, j);
        draw->SetPropertyBlock(m_PropertyBlock);
        // The terrain's own index is not passed on: -1 stays -1, and any other value becomes 254.
        draw->SetLightmapIndexIntNoDirty(m_LightmapIndex == -1 ? -1 : 254);
        AddIntermediateRenderer(draw, &camera);
    }
}
