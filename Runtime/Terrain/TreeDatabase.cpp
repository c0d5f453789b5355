/*
 * Keeps a terrain's tree list within valid ranges and prepares what is needed to draw each kind of
 * tree. New prototypes are stored, the instances are clamped to them, and then each run-time
 * prototype is remade from its prefab's mesh and materials. Adding, removing or re-seating trees
 * ends in UpdateTreeInstances, which validates before it notifies the terrain's users. Code that
 * edits the lists through the mutable getters gets neither step and must call the matching update
 * itself.
 */
#include "Runtime/Terrain/TreeDatabase.h"

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/MeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRunTimeObjects.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
// Multiplies the mesh's farthest reach from its origin, so a billboard is slightly narrower than
// twice that reach.
const float kTreeWidthFactor = 1.9F;

// Above the top first, so that an empty range (top below bottom) gives its top.
int ClampIndex(int value, int bottom, int top)
{
    if (value > top)
        return top;
    if (value < bottom)
        return bottom;
    return value;
}

// A non-finite coordinate comes from a hostile list and has no place: it goes to 0.
float ClampUnit(float value)
{
    // std::clamp would hand a NaN back unchanged, since comparisons with it are false.
    if (!std::isfinite(value))
        return 0.0F;
    return std::clamp(value, 0.0F, 1.0F);
}

// The fallback of 1 is the prototype's own size; zero and negative scales pass through unchanged.
float FiniteScale(float value)
{
    return std::isfinite(value) ? value : 1.0F;
}

void LogWithContext(const std::string& message, int instanceID)
{
    DebugStringToFile(message, 0, __FILE__, __LINE__, kLog, instanceID);
}

// The returned pointer owns the copy, so changing its shader leaves the prefab's material alone.
TreeDatabase::OwnedMaterial CopyMaterial(const Vektu::Material& material)
{
    return TreeDatabase::OwnedMaterial(
        Vektu::Material::CreateMaterial(material, kRunTimeHideFlags));
}
} // namespace

// Engine objects go through DestroySingleObject and not delete; unique_ptr calls this for non-null
// pointers only.
void TreeDatabase::ObjectDestroyer::operator()(Vektu::Material* material) const
{
    DestroySingleObject(material);
}

// --- run-time prototypes ---------------------------------------------------------------------

void TreeDatabase::Prototype::Set(PPtr<Vektu::GameObject> source, float bend)
{
    // Stored before the checks, so a prototype that fails them still names its prefab.
    prefab = source;
    Vektu::GameObject* object = prefab;
    if (object == nullptr)
    {
        LogWithContext("A tree couldn't be loaded because the prefab is missing",
                       prefab.GetInstanceID());
        return;
    }
    const std::string name = object->GetName();
    const MeshFilter* filter = object->QueryComponentT<MeshFilter>();
    const Renderer* renderer = object->QueryComponentT<Renderer>();
    Mesh* sourceMesh = filter != nullptr ? static_cast<Mesh*>(filter->GetSharedMesh()) : nullptr;
    if (renderer == nullptr || sourceMesh == nullptr)
    {
        LogWithContext("The tree " + name +
                           " couldn't be instanced because the prefab contains no valid mesh "
                           "renderer",
                       object->GetInstanceID());
        return;
    }
    // Set before the materials are checked, so a prototype can have a mesh and yet be unusable.
    // Test the material lists, not the mesh.
    mesh = PPtr<Mesh>(sourceMesh);
    std::vector<Vektu::Material*> all(static_cast<size_t>(renderer->GetMaterialCount()));
    for (size_t i = 0; i < all.size(); ++i)
        all[i] = renderer->GetMaterial(static_cast<int>(i));
    if (!SetMaterials(name.c_str(), object->GetInstanceID(), all))
        return;
    SetDimensions(sourceMesh->GetBounds());
    // Reached on success alone; a failed prototype keeps the default bend and dimensions.
    bendFactor = bend;
}

bool TreeDatabase::Prototype::SetMaterials(const char* name, int instanceID,
                                           const std::vector<Vektu::Material*>& all)
{
    // Checked before the resizing, so a missing material leaves the lists as they were instead of
    // half filled. On success the four lists have equal length and share one index.
    if (std::find(all.begin(), all.end(), nullptr) != all.end())
    {
        LogWithContext(std::string("The tree ") + name +
                           " couldn't be instanced because one of the materials is missing",
                       instanceID);
        return false;
    }
    inverseAlphaCutoff.resize(all.size());
    materials.resize(all.size());
    originalMaterialColors.resize(all.size());
    imposterMaterials.resize(all.size());
    for (size_t i = 0; i < all.size(); ++i)
    {
        // A missing billboard shader is only logged: the material copies stay, and the loop goes
        // on to the next material.
        if (!SetMaterial(static_cast<int>(i), *all[i]))
            LogWithContext(std::string("The tree ") + name +
                               " must use the Nature/Soft Occlusion shader. Otherwise "
                               "billboarding/lighting will not work correctly.",
                           instanceID);
    }
    return true;
}

// A box from y -1 to 9 has height 10 and visible height 9, its top above the mesh origin. With x
// from -2 to 3 and z from -1 to 1 the reach is 3 and the width 5.7.
void TreeDatabase::Prototype::SetDimensions(const AABB& meshBounds)
{
    const Vector3f minimum = meshBounds.GetMin();
    const Vector3f maximum = meshBounds.GetMax();
    treeHeight = 2.0F * meshBounds.GetExtent().y;
    treeVisibleHeight = meshBounds.GetCenter().y + meshBounds.GetExtent().y;
    // Measured from the mesh origin and not the box centre, because billboards are centred on the
    // tree's position.
    const float reach = std::max(std::max(std::fabs(minimum.x), std::fabs(maximum.x)),
                                 std::max(std::fabs(minimum.z), std::fabs(maximum.z)));
    treeWidth = kTreeWidthFactor * reach;
    // A flat mesh would give an infinite ratio, which the imposter cells turn into a width.
    treeAspectRatio = treeHeight != 0.0F ? treeWidth / treeHeight : 1.0F;
    bounds = meshBounds;
}

bool TreeDatabase::Prototype::SetMaterial(int index, Vektu::Material& material)
{
    if (index < 0 || static_cast<size_t>(index) >= materials.size())
        return true;
    // Looked up per use: the shading language renumbers names when it restarts.
    const ShadeForm::FastPropertyName kColor("_Color");
    const ShadeForm::FastPropertyName kCutoff("_Cutoff");
    // White is the neutral factor when the renderer multiplies this by the tree's own colour.
    originalMaterialColors[index] =
        material.HasProperty(kColor) ? material.GetColor(kColor) : ColorRGBAf(1, 1, 1, 1);
    inverseAlphaCutoff[index] = 1.0F;
    // The renderer divides 0.5 by this to get the cutoff back: 0.25 is stored as 2 and returns as
    // 0.25. Without the property the stored 1 yields 0.5.
    if (material.HasProperty(kCutoff))
        inverseAlphaCutoff[index] = 0.5F / material.GetFloat(kCutoff);
    // Two separate copies, since the imposter's copy changes its shader below while the full
    // tree's keeps it.
    materials[index] = CopyMaterial(material);
    imposterMaterials[index] = CopyMaterial(material);
    Shader* billboard = imposterMaterials[index]->GetDependency("BillboardShader");
    if (billboard == nullptr)
        return false;
    imposterMaterials[index]->SetShader(billboard);
    return true;
}

// --- the database ----------------------------------------------------------------------------

TreeDatabase::TreeDatabase(TerrainData* owner)
    : m_TerrainData(owner)
{
}

void TreeDatabase::SetTreePrototypes(const std::vector<TreePrototype>& prototypes)
{
    m_TreePrototypes = prototypes;
    // Must come before the refresh, which notifies users who would otherwise meet indices beyond
    // the new list.
    ValidateTrees();
    RefreshPrototypes();
}

void TreeDatabase::RefreshPrototypes()
{
    // Clearing first destroys the old material copies and gives each slot default values, which
    // Set relies on when a prefab is unusable. References into the old list become invalid.
    m_Prototypes.clear();
    m_Prototypes.resize(m_TreePrototypes.size());
    for (size_t i = 0; i < m_TreePrototypes.size(); ++i)
        m_Prototypes[i].Set(m_TreePrototypes[i].prefab, m_TreePrototypes[i].bendFactor);
    if (m_TerrainData != nullptr)
        m_TerrainData->UpdateUsers(TerrainData::kFlushImmediately);
}

void TreeDatabase::ValidateTrees()
{
    // The cast comes before the subtraction, so an empty list gives -1 and not a huge unsigned
    // number.
    const int top = static_cast<int>(m_TreePrototypes.size()) - 1;
    for (TreeInstance& tree : m_Instances)
    {
        tree.position.x = ClampUnit(tree.position.x);
        tree.position.y = ClampUnit(tree.position.y);
        tree.position.z = ClampUnit(tree.position.z);
        tree.widthScale = FiniteScale(tree.widthScale);
        tree.heightScale = FiniteScale(tree.heightScale);
        tree.index = ClampIndex(tree.index, 0, top);
    }
}

void TreeDatabase::UpdateTreeInstances()
{
    ValidateTrees();
    if (m_TerrainData != nullptr)
        m_TerrainData->UpdateUsers(TerrainData::kTreesChanged);
}

// Turns the interpolated height into a fraction of the height scale: 30 on a scale of 120 gives
// 0.25. A zero scale gives 0 instead of a division by zero, and without terrain data the tree
// keeps its y.
float TreeDatabase::HeightAt(const TreeInstance& tree) const
{
    if (m_TerrainData == nullptr)
        return tree.position.y;
    const Heightmap& heightmap = m_TerrainData->GetHeightmap();
    const float scale = heightmap.GetScale().y;
    if (scale == 0.0F)
        return 0.0F;
    return heightmap.GetInterpolatedHeight(tree.position.x, tree.position.z) / scale;
}

void TreeDatabase::RecalculateTreePositions()
{
    for (TreeInstance& tree : m_Instances)
        tree.position.y = HeightAt(tree);
    UpdateTreeInstances();
}

void TreeDatabase::AddTree(const TreeInstance& tree)
{
    m_Instances.push_back(tree);
    // The caller's y is replaced by the ground height when there is terrain data.
    m_Instances.back().position.y = HeightAt(m_Instances.back());
    UpdateTreeInstances();
}

// Distances are in normalized units, so a radius of 0.1 on a terrain of 1000 by 500 reaches 100 in
// x but 50 in z. The position's y is compared with the trees' z.
int TreeDatabase::RemoveTrees(const Vector2f& position, float radius, int prototype)
{
    std::vector<TreeInstance> kept;
    kept.reserve(m_Instances.size());
    const float radiusSquared = radius * radius;
    for (const TreeInstance& tree : m_Instances)
    {
        const float dx = tree.position.x - position.x;
        const float dz = tree.position.z - position.y;
        // A tree exactly on the radius is removed; those kept stay in their order.
        if ((prototype != -1 && prototype != tree.index) || dx * dx + dz * dz > radiusSquared)
            kept.push_back(tree);
    }
    const int removed = static_cast<int>(m_Instances.size() - kept.size());
    // With nothing removed, the users are not made to rebuild.
    if (removed == 0)
        return 0;
    m_Instances = std::move(kept);
    UpdateTreeInstances();
    return removed;
}

void TreeDatabase::RemoveTreePrototype(int)
{
    ErrorString("only implemented in editor");
}
