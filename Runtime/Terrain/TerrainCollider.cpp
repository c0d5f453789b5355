/*
 * Gives a terrain its collision shape and tree capsules, and holds the part of Heightmap that owns
 * the physics kit's height field. Create gets the field from the heightmap, makes the shape over
 * it, enters the collider in the heightmap's list and then adds the trees. When heights change,
 * Heightmap refills the field first and then calls Create on the listed colliders, which builds
 * their shapes and trees anew. Create starts with Cleanup, which releases the trees and takes the
 * collider off the list, so code that walks the list must walk a copy.
 */
#include "Runtime/Terrain/TerrainCollider.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/CapsuleCollider.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Graphics/Transform.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Utilities/LogAssert.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(TerrainCollider)
IMPLEMENT_OBJECT_SERIALIZE(TerrainCollider)

namespace
{
// Floor for a capsule's radius and height, so that a zero scale or a zero-sized source still gives
// a shape with a positive size.
const float kMinimumTreeSize = 1e-5F;
const char kPrototypeMissing[] = "Prototype for tree missing.";
const char kTreeActorRefused[] =
    "Could not create tree colliders. Maybe there are more Trees then the physics kit can handle?";
} // namespace

TerrainCollider::TerrainCollider(MemLabelId label, ObjectCreationMode mode)
    : Collider(label, mode)
    , m_CreateTreeColliders(true)
    , m_InverseSize(1.0F, 1.0F, 1.0F)
{
}

TerrainCollider::~TerrainCollider()
{
    // Without Unlink the heightmap would keep a pointer to a destroyed collider and call Create on
    // it at the next height change.
    ReleaseTrees();
    Unlink();
}

void TerrainCollider::InitializeClass()
{
    Vektu::GameObject::RegisterMessageHandler(ClassID(TerrainCollider), kTerrainChanged,
                                              &TerrainCollider::OnTerrainChanged, ClassID(int));
}

void TerrainCollider::OnTerrainChanged(void* receiver, int, MessageData& data)
{
    // Height changes reach the collider through the heightmap's list; only the end of the
    // terrain data matters here.
    if (data.GetData<int>() == TerrainData::kDataDestroyed)
        static_cast<TerrainCollider*>(receiver)->Cleanup();
}

TerrainData* TerrainCollider::GetTerrainData() const
{
    return m_TerrainData;
}

void TerrainCollider::SetTerrainData(PPtr<TerrainData> terrainData)
{
    if (terrainData == m_TerrainData)
        return;
    // Create reads the new reference, while its Cleanup still leaves the old heightmap's list,
    // because that one is remembered apart in m_LinkedTerrainData.
    m_TerrainData = terrainData;
    Create(nullptr);
}

void TerrainCollider::Create(const Rigidbody* ignoreRigidbody)
{
    Cleanup();
    TerrainData* terrainData = GetTerrainData();
    if (terrainData == nullptr)
        return;
    Heightmap& heightmap = terrainData->GetHeightmap();
    physicskit::HeightField* field = heightmap.GetNxHeightField();
    if (field == nullptr)
        return;
    physicskit::ShapeDescription description;
    description.kind = physicskit::kShapeHeightField;
    description.heightField = field;
    const Vector3f& scale = heightmap.GetScale();
    // Samples are integers: this factor maps kMaximumSample to a height of scale.y, and half of it
    // to half that height. Rows run along x and columns along z, as BuildDesc lays them out.
    description.heightScale = scale.y / float(Heightmap::kMaximumSample);
    description.rowScale = scale.x;
    description.columnScale = scale.z;
    // The material index is split: BuildDesc stores the low seven bits in the samples and the rest
    // goes here. Index 300 gives 300 >> 7 = 2 here and 44 there, and 2 * 128 + 44 = 300.
    description.materialIndexHighBits = heightmap.GetMaterialIndex() >> 7;
    // Nothing writes holes, and material 1 is the first one made: no hole material.
    description.holeMaterial = 0;
    description.meshFlags = physicskit::kMeshSmoothSphereCollisions;
    const Vector3f size = heightmap.GetSize();
    m_InverseSize = Vector3f(1.0F / size.x, 1.0F / size.y, 1.0F / size.z);
    FinalizeCreate(description, true, ignoreRigidbody);
    if (m_Shape == nullptr)
        return;
    // Only a collider that got its shape is listed. The terrain data is noted with it so that
    // Unlink finds the right heightmap later.
    heightmap.LinkCollider(*this);
    m_LinkedTerrainData = terrainData;
    if (m_CreateTreeColliders && IsWorldPlaying())
        CreateTrees();
}

void TerrainCollider::CreateTrees()
{
    physicskit::Scene* scene = GetScene();
    TerrainData* terrainData = GetTerrainData();
    if (scene == nullptr || terrainData == nullptr)
        return;
    const TreeDatabase& trees = terrainData->GetTreeDatabase();
    const std::vector<TreePrototype>& prototypes = trees.GetTreePrototypes();
    const Vector3f terrainPosition = GetTransform().GetPosition();
    const Vector3f size = terrainData->GetHeightmap().GetSize();

    physicskit::ShapeDescription capsule;
    capsule.kind = physicskit::kShapeCapsule;
    capsule.radius = 1.0F;
    capsule.height = 1.0F;
    capsule.materialIndex = GetMaterialIndex();
    capsule.userData = this;
    capsule.group = GetGameObject()->GetLayer();
    physicskit::ActorDescription actor;
    actor.group = ContactReportGroup(GetGameObject()->GetSupportedMessages());
    // The actor description points at the one capsule description, so the loop's changes to the
    // capsule reach the next CreateActor without setting this again.
    actor.shapes = &capsule;
    actor.shapeCount = 1;

    for (const TreeInstance& tree : trees.GetInstances())
    {
        if (tree.index < 0 || size_t(tree.index) >= prototypes.size())
        {
            ErrorStringObjectID(kPrototypeMissing, GetInstanceID());
            continue;
        }
        Vektu::GameObject* prefab = prototypes[size_t(tree.index)].prefab;
        const CapsuleCollider* source =
            prefab != nullptr ? prefab->QueryComponentT<CapsuleCollider>() : nullptr;
        if (source == nullptr)
            continue;
        const float radius =
            std::max(kMinimumTreeSize, std::fabs(tree.widthScale) * source->GetRadius());
        capsule.radius = radius;
        // The source height includes both round ends, the kit's does not. Radius 0.5 and height 4
        // at scales 1.2 and 1.5 give radius 0.6 and 6 - 1.2 = 4.8. A capsule no taller than its
        // two radii drops to the minimum height, almost a sphere. The absolute values keep
        // mirrored trees at a positive size.
        capsule.height =
            std::max(kMinimumTreeSize,
                     std::max(kMinimumTreeSize, std::fabs(source->GetHeight() * tree.heightScale)) -
                         2.0F * radius);
        capsule.group = prefab->GetLayer();
        const Vector3f& center = source->GetCenter();
        // Tree positions are fractions of the terrain's size: 0.25 on a side of 1000 units lies
        // 250 from the terrain's origin. The capsule's center offset is scaled like the tree, with
        // width for x and z and height for y.
        const Vector3f position = terrainPosition + Scale(size, tree.position) +
                                  Vector3f(tree.widthScale * center.x, tree.heightScale * center.y,
                                           tree.widthScale * center.z);
        actor.pose = physicskit::Pose{ToKit(position), physicskit::Quat{}};
        physicskit::Actor* made = scene->CreateActor(actor);
        // One refusal drops the tree capsules already made and stops, rather than leave only some
        // of the trees solid. The terrain's own shape stays.
        if (made == nullptr)
        {
            ErrorStringObjectID(kTreeActorRefused, GetInstanceID());
            ReleaseTrees();
            return;
        }
        m_TreeShapes.push_back(made->GetShape(0));
    }
}

void TerrainCollider::ReleaseTrees()
{
    // Each tree actor has exactly one shape, so going from shape to actor releases every actor
    // once. The scene comes from the actor itself, not from the collider's present state.
    for (physicskit::Shape* shape : m_TreeShapes)
    {
        physicskit::Actor& actor = shape->GetActor();
        actor.GetScene().ReleaseActor(actor);
    }
    m_TreeShapes.clear();
}

void TerrainCollider::Unlink()
{
    // The reference is empty if the collider was never linked or has been unlinked already, so the
    // destructor may run this again after Cleanup.
    if (TerrainData* linked = m_LinkedTerrainData)
        linked->GetHeightmap().UnlinkCollider(*this);
    m_LinkedTerrainData = PPtr<TerrainData>();
}

void TerrainCollider::Cleanup()
{
    Super::Cleanup();
    ReleaseTrees();
    Unlink();
}

void TerrainCollider::TransformChanged(int mask)
{
    Super::TransformChanged(mask);
    // FetchPoseFromTransform uses the shape without a check, and there is none before Create
    // succeeds or after Cleanup.
    if (m_Shape != nullptr)
        FetchPoseFromTransform();
}

void TerrainCollider::FetchPoseFromTransform()
{
    m_Shape->SetGlobalPose(
        physicskit::Pose{ToKit(GetTransform().GetPosition()), physicskit::Quat{}});
}

// With the terrain at x = 100 and 500 units wide, a point at x = 350 gives 0.5. Nothing is
// clamped, so points beyond the edges give values outside 0 to 1. A collider of another kind fails
// the cast and gives (0, 0).
Vector2f CalculateTerrainColliderTexcoord(const Collider& collider, const Vector3f& point)
{
    const TerrainCollider* terrain = dynamic_cast<const TerrainCollider*>(&collider);
    TerrainData* terrainData = terrain != nullptr ? terrain->GetTerrainData() : nullptr;
    if (terrainData == nullptr || terrain->GetGameObject() == nullptr)
        return Vector2f(0.0F, 0.0F);
    const Vector3f origin = terrain->GetGameObject()->GetComponentT<Transform>().GetPosition();
    const Vector3f size = terrainData->GetHeightmap().GetSize();
    return Vector2f((point.x - origin.x) / size.x, (point.z - origin.z) / size.z);
}

// --- the heightmap's physics ---------------------------------------------------------------

int Heightmap::GetMaterialIndex() const
{
    const PhysicMaterial* material = m_DefaultPhysicMaterial;
    return material != nullptr ? material->GetMaterialIndex() : 0;
}

void Heightmap::BuildDesc(physicskit::HeightFieldDescription& description,
                          std::vector<physicskit::HeightFieldSample>& samples) const
{
    // The byte also carries the tessellation flag, so the index is cut to seven bits before the
    // two are combined.
    const uint8_t material = uint8_t(GetMaterialIndex() & 0x7F);
    samples.resize(m_Heights.size());
    for (size_t i = 0; i < m_Heights.size(); ++i)
        samples[i] = physicskit::HeightFieldSample{
            m_Heights[i], uint8_t(material | physicskit::kHeightFieldTessellationFlag), material};
    description.rows = uint32_t(m_Width);
    description.columns = uint32_t(m_Height);
    // The description only points into the caller's vector, which must therefore stay alive and
    // unchanged until the kit has read it.
    description.samples = samples.data();
    description.sampleStride = sizeof(physicskit::HeightFieldSample);
    description.convexEdgeThreshold = 4.0F;
}

physicskit::HeightField* Heightmap::GetNxHeightField()
{
    if (m_NxHeightField == nullptr)
        CreateNx();
    return m_NxHeightField;
}

void Heightmap::CreateNx()
{
    if (m_NxHeightField != nullptr)
    {
        UpdateNx();
        return;
    }
    physicskit::Sdk* sdk = GetDynamicsSDK();
    // An empty grid has no field; the kit would refuse it.
    if (sdk == nullptr || IsEmpty())
        return;
    physicskit::HeightFieldDescription description;
    std::vector<physicskit::HeightFieldSample> samples;
    BuildDesc(description, samples);
    m_NxHeightField = sdk->CreateHeightField(description);
}

void Heightmap::UpdateNx()
{
    if (m_NxHeightField == nullptr)
        return;
    physicskit::HeightFieldDescription description;
    std::vector<physicskit::HeightFieldSample> samples;
    BuildDesc(description, samples);
    m_NxHeightField->LoadFromDescription(description);
}

void Heightmap::CleanupNx()
{
    physicskit::Sdk* sdk = GetDynamicsSDK();
    // Without the SDK there is nothing to release the field through, but the pointer is dropped
    // all the same.
    if (m_NxHeightField != nullptr && sdk != nullptr)
        sdk->ReleaseHeightField(*m_NxHeightField);
    m_NxHeightField = nullptr;
}

void Heightmap::RecreateShapes()
{
    // Create relinks the collider at the front: walk a copy.
    const std::vector<TerrainCollider*> colliders = m_Colliders;
    for (TerrainCollider* collider : colliders)
        collider->Create(nullptr);
}

void Heightmap::ReleaseColliders()
{
    // Each Cleanup unlinks its collider and so erases from m_Colliders, which would upset a loop
    // over the list itself.
    const std::vector<TerrainCollider*> colliders = m_Colliders;
    for (TerrainCollider* collider : colliders)
        collider->Cleanup();
    m_Colliders.clear();
}

void Heightmap::LinkCollider(TerrainCollider& collider)
{
    // Removing first keeps each collider in the list at most once, so a rebuild never creates its
    // shape twice.
    UnlinkCollider(collider);
    m_Colliders.insert(m_Colliders.begin(), &collider);
}

void Heightmap::UnlinkCollider(TerrainCollider& collider)
{
    m_Colliders.erase(std::remove(m_Colliders.begin(), m_Colliders.end(), &collider),
                      m_Colliders.end());
}

void Heightmap::RebuildPhysicsHeightField()
{
    if (IsEmpty())
    {
        // No field for an empty grid: its colliders lose their shapes.
        RecreateShapes();
        return;
    }
    // The field is refilled before the shapes, since Create builds on it. If there is no field
    // yet, this does nothing and Create has GetNxHeightField make one from the current heights.
    UpdateNx();
    RecreateShapes();
}

void Heightmap::UpdatePhysicsHeightField(int xBase, int yBase, int width, int height)
{
    // Without a field there is nothing to patch: CreateNx will read the whole grid when one is
    // needed. The heights must already be in the grid, as the block is read back through Sample,
    // and the rectangle is not clipped here.
    if (m_NxHeightField == nullptr || width <= 0 || height <= 0)
        return;
    const uint8_t material = uint8_t(GetMaterialIndex() & 0x7F);
    std::vector<physicskit::HeightFieldSample> block(size_t(width) * height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            block[size_t(x) * height + y] = physicskit::HeightFieldSample{
                int16_t(Sample(xBase + x, yBase + y)),
                uint8_t(material | physicskit::kHeightFieldTessellationFlag), material};
    // The block is packed with y running fastest, so with height 3 the sample at (2, 1) is entry
    // 7. The last argument is the size in bytes of one such row.
    m_NxHeightField->UpdateBlock(uint32_t(xBase), uint32_t(yBase), uint32_t(width),
                                 uint32_t(height), block.data(),
                                 uint32_t(height) * sizeof(physicskit::HeightFieldSample));
    RecreateShapes();
}

void Heightmap::AwakeFromLoad()
{
    // A field made earlier still holds the old heights, so it is refilled before the listed
    // colliders build on it.
    UpdateNx();
    RecreateShapes();
}
