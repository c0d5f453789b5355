/*
 * Starts and stops the physics kit and carries the manager's settings into it. The SDK, the active
 * and inactive scenes and the clothing scene slots are globals of this code, so the kit can start
 * at class initialisation, before a manager is built. Loading fills the manager's gravity, layer
 * matrix and default material, and AwakeFromLoad then pushes these into the active scene; the
 * settings the kit keeps go straight to the SDK through their setters. PhysicsRecreateScene
 * replaces an empty active scene and replays materials and settings into the new one, so whatever
 * is set on a scene must also be reachable from there.
 */
#include "Runtime/Dynamics/PhysicsManager.h"

#include "PlatformDependent/zIzedoRadiru/SystemInfo.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectSerialize.h"
#include "Runtime/Dynamics/CharacterControllerManager.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/Dynamics/ErrorStream.h"
#include "Runtime/Dynamics/KitAllocator.h"
#include "Runtime/Dynamics/KitConversions.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Filters/Mesh/CollisionMeshData.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/Word.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_CLASS_HAS_INIT(PhysicsManager)
IMPLEMENT_OBJECT_SERIALIZE(PhysicsManager)

namespace
{
// Null while the kit does not run. Once StartKit has succeeded, a non-null SDK also means that
// both scenes below exist; methods rely on this and test only the SDK before they use the active
// scene. Code that could leave a scene null must end in StopKit.
physicskit::Sdk* gPhysicsSDK = nullptr;
physicskit::Scene* gPhysicsScene = nullptr;
physicskit::Scene* gInactivePhysicsScene = nullptr;
// Sized by CreateDynamicsScene; a slot stays null until GetClothingScene fills it.
std::vector<physicskit::Scene*> gClothingScenes;
KitAllocator gAllocator;
ErrorStream gErrorStream;

const Vector3f kDefaultGravity(0.0F, -9.81F, 0.0F);
const int kDefaultSolverIterationCount = 6;
const int kMaxSolverIterationCount = 100;
const int kMaxClothingSceneSlots = 32;
const uint32_t kEveryLayer = 0xFFFFFFFFu;
const float kDefaultMinPenetration = 0.01F;
// The settings the kit keeps, as the manager reads them back while the kit does not run and
// puts them in place of values that are not finite.
const float kDefaultBounceThreshold = 2.0F;
const float kDefaultSleepVelocity = 0.15F;
const float kDefaultSleepAngularVelocity = 0.14F;
const float kDefaultMaxAngularVelocity = 7.0F;
// Differs from kDefaultMinPenetration: 0.01 is what gets set, 1 is what is read back without a
// kit, and so also what a record written in that state holds.
const float kMinPenetrationWithoutKit = 1.0F;
const float kDefaultSceneFriction = 0.6F;
// Contact events reported by the actor groups 0 (none), 1 (start and end of touch) and 2 (start,
// end and touching).
const uint32_t kActorGroupFlags[] = {
    0, physicskit::kPairNotifyOnStartTouch | physicskit::kPairNotifyOnEndTouch,
    physicskit::kPairNotifyOnStartTouch | physicskit::kPairNotifyOnEndTouch |
        physicskit::kPairNotifyOnTouch};

// Catches NaN and both infinities only; a finite value passes as it is, negative or zero included.
float FiniteOr(float value, float defaultValue, const char* setting)
{
    if (std::isfinite(value))
        return value;
    ErrorString(Format("The physics setting %s is not a finite number; %g is used instead", setting,
                       defaultValue));
    return defaultValue;
}

// Guards both the row index into the matrix and the shift by the layer number, which would be
// undefined for 32 or more on a 32-bit value.
bool IsLayer(int layer)
{
    return layer >= 0 && layer < PhysicsManager::kLayerCount;
}

// The loaded physic materials in instance-ID order.
std::vector<PhysicMaterial*> LoadedPhysicMaterials()
{
    std::vector<Object*> objects;
    Object::FindObjectsOfType(ClassID(PhysicMaterial), &objects, true);
    std::vector<PhysicMaterial*> materials;
    for (Object* object : objects)
        materials.push_back(static_cast<PhysicMaterial*>(object));
    return materials;
}

void ReleaseClothingScenes()
{
    // Taken by reference so that the slot itself becomes null; the number of slots does not
    // change.
    for (physicskit::Scene*& scene : gClothingScenes)
        if (scene != nullptr)
        {
            gPhysicsSDK->ReleaseScene(*scene);
            scene = nullptr;
        }
}
} // namespace

physicskit::Sdk* GetDynamicsSDK()
{
    return gPhysicsSDK;
}

physicskit::Scene* GetDynamicsScene()
{
    return gPhysicsScene;
}

physicskit::Scene* GetInactiveDynamicsScene()
{
    return gInactivePhysicsScene;
}

PhysicsManager& GetPhysicsManager()
{
    return static_cast<PhysicsManager&>(GetManagerFromContext(ManagerContext::kPhysicsManager));
}

PhysicsManager* GetPhysicsManagerPtr()
{
    return static_cast<PhysicsManager*>(GetManagerPtrFromContext(ManagerContext::kPhysicsManager));
}

// --- the kit -------------------------------------------------------------------------------

void PhysicsManager::InitializeClass()
{
    // Records stored with the older spelling of the key still find the bounce threshold.
    RegisterAllowNameConversion("PhysicsManager", "m_BounceTreshold", "m_BounceThreshold");
    StartKit(physicskit::kPhysicsKitVersion, physicskit::kCookedFormatVersion);
}

void PhysicsManager::CleanupClass()
{
    StopKit();
}

bool PhysicsManager::StartKit(uint32_t kitVersion, uint32_t cookingVersion)
{
    gPhysicsSDK = physicskit::Sdk::Create(kitVersion, gAllocator, gErrorStream);
    if (gPhysicsSDK == nullptr)
    {
        ErrorString("Couldn't load physics");
        return false;
    }
    // Not fatal: the error is logged, and the result still depends on the scenes alone.
    if (!physicskit::InitCooking(cookingVersion, &gErrorStream))
        ErrorString("Couldn't load physics ");
    gPhysicsSDK->SetParameter(physicskit::kParameterReserved98, 0.0F);
    CreateDynamicsScene();
    if (gPhysicsScene == nullptr || gInactivePhysicsScene == nullptr)
    {
        // Without its scenes the kit cannot serve: it counts as not started.
        ErrorString("Couldn't load physics");
        // StopKit tests each scene for null, so it can clear up when just one of the two was
        // created.
        StopKit();
        return false;
    }
    CreateControllerManager();
    return true;
}

// Takes things down from the inside out: what lives in the scenes, then the scenes, then the SDK
// that releases them. A second call finds no SDK and does nothing. It is also reached from a
// StartKit that failed before the controller manager was created.
void PhysicsManager::StopKit()
{
    if (gPhysicsSDK == nullptr)
        return;
    CleanupControllerManager();
    // The scene is null here when PhysicsRecreateScene failed to make a new one; the kit materials
    // were then already released with the old scene, and ReleaseKitMaterials would dereference the
    // null pointer.
    if (gPhysicsScene != nullptr)
        ReleaseKitMaterials(nullptr, nullptr);
    CleanupReports();
    ReleaseClothingScenes();
    gClothingScenes.clear();
    // Goes through the addresses of the two globals, so that the globals themselves are set to
    // null and not copies of them.
    for (physicskit::Scene** scene : {&gPhysicsScene, &gInactivePhysicsScene})
        if (*scene != nullptr)
        {
            gPhysicsSDK->ReleaseScene(**scene);
            *scene = nullptr;
        }
    physicskit::CloseCooking();
    // Releasing the SDK frees the meshes' shared kit meshes with it.
    CollisionMeshData::ForgetAllKitMeshes();
    gPhysicsSDK->Release();
    gPhysicsSDK = nullptr;
}

// Examples: 4 processors give 16 slots, 8 give 32, and 12 would give 48 but are held at 32. A
// count of zero or less is treated as one processor.
int PhysicsManager::ClothingSceneSlotCount(int processorCount)
{
    if (processorCount <= 1)
        return 1;
    return std::min(processorCount * 4, kMaxClothingSceneSlots);
}

const std::vector<physicskit::Scene*>& PhysicsManager::GetClothingScenes()
{
    return gClothingScenes;
}

// The slot must be within range. It stays in the list, empty, and GetClothingScene can fill it
// again.
void PhysicsManager::ReleaseClothingScene(size_t slot)
{
    if (gClothingScenes[slot] == nullptr)
        return;
    gPhysicsSDK->ReleaseScene(*gClothingScenes[slot]);
    gClothingScenes[slot] = nullptr;
}

physicskit::Scene* PhysicsManager::CreateSceneLikeTheActiveOne()
{
    physicskit::Scene* scene = gPhysicsSDK->CreateScene(physicskit::SceneDescription());
    if (scene == nullptr)
        return nullptr;
    // The default gravity, not the manager's, since this is static and also runs before a manager
    // exists. The active scene receives m_Gravity later, from AwakeFromLoad or SetGravity.
    scene->SetGravity(ToKit(kDefaultGravity));
    scene->SetTiming(1.0F, 8, physicskit::kTimestepVariable);
    return scene;
}

// Expects the previous active scene and the clothing scenes to be released already, because their
// pointers are overwritten here. The inactive scene is made once and kept when the active one is
// re-created. Failure shows as a null scene, which the callers check.
void PhysicsManager::CreateDynamicsScene()
{
    if (gInactivePhysicsScene == nullptr)
        gInactivePhysicsScene = gPhysicsSDK->CreateScene(physicskit::SceneDescription());
    gPhysicsScene = CreateSceneLikeTheActiveOne();
    if (gPhysicsScene == nullptr)
        return;
    gClothingScenes.assign(ClothingSceneSlotCount(systeminfo::GetProcessorCount()), nullptr);
    // A pair reports what either of its groups asks for. Groups 0 and 1 together give start and
    // end of touch, 1 and 2 add touching, and 0 with 0 gives nothing. The loops cover both orders
    // of a pair.
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b)
            gPhysicsScene->SetActorGroupPairFlags(a, b, kActorGroupFlags[a] | kActorGroupFlags[b]);
    // Materials are addressed by index, so these two are created before any physic material gets
    // its kit material; their place in the order of creation is then the same in each new scene.
    gPhysicsScene->CreateMaterial(physicskit::MaterialDescription());
    physicskit::MaterialDescription withoutFriction;
    withoutFriction.flags = physicskit::kMaterialNoFriction;
    gPhysicsScene->CreateMaterial(withoutFriction);
}

// The two lists are given together or both null; entries at the same position belong together.
// Needs a live active scene.
void PhysicsManager::ReleaseKitMaterials(std::vector<PhysicMaterial*>* materials,
                                         std::vector<physicskit::MaterialDescription>* descriptions)
{
    for (PhysicMaterial* material : LoadedPhysicMaterials())
    {
        physicskit::Material* kitMaterial = material->GetKitMaterial();
        // A material without a kit material is not listed either, so PhysicsRecreateScene does not
        // build one for it.
        if (kitMaterial == nullptr)
            continue;
        if (materials != nullptr)
        {
            materials->push_back(material);
            descriptions->emplace_back();
            // Has to come before the release below, after which the kit material can no longer be
            // read.
            kitMaterial->SaveToDescription(&descriptions->back());
        }
        gPhysicsScene->ReleaseMaterial(*kitMaterial);
        material->SetKitMaterial(nullptr);
    }
}

// --- the manager ---------------------------------------------------------------------------

PhysicsManager::PhysicsManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
    , m_Gravity(kDefaultGravity)
    , m_RaycastsHitTriggers(true)
    , m_TransformMessageEnabled(true)
    , m_CachedDefaultMaterial(nullptr)
    , m_SolverIterationCount(kDefaultSolverIterationCount)
    , m_LayerCollisionMatrix(kLayerCount, kEveryLayer)
    , m_SmoothedClothDeltaTime(0.0F)
{
    // Without the kit the list of collider classes stays empty, so SetTransformMessageEnabled then
    // changes nothing but its flag.
    if (gPhysicsSDK == nullptr)
        return;
    gPhysicsSDK->SetParameter(physicskit::kParameterMinPenetration, kDefaultMinPenetration);
    gPhysicsSDK->SetParameter(physicskit::kParameterContinuousCollision, 1.0F);
    gPhysicsSDK->SetParameter(physicskit::kParameterContinuousCollisionTolerance, 0.01F);
    SetupDefaultMaterial();
    CreateReports();
    Object::FindAllDerivedClasses(ClassID(Collider), &m_ColliderClassIDs, true);
}

PhysicsManager::~PhysicsManager()
{
    // The reports may by now record into another manager, whose reports must stay. Left installed,
    // this manager's own would record into a destroyed object.
    if (OwnsReports())
        CleanupReports();
}

void PhysicsManager::Reset()
{
    Super::Reset();
    if (gPhysicsSDK == nullptr)
        return;
    m_Gravity = kDefaultGravity;
    // Gravity and matrix change only in the manager here; the scene takes them over at the next
    // AwakeFromLoad. The penetration below goes to the kit at once.
    m_LayerCollisionMatrix.assign(kLayerCount, kEveryLayer);
    m_SolverIterationCount = kDefaultSolverIterationCount;
    SetKitParameter(physicskit::kParameterMinPenetration, kDefaultMinPenetration);
}

void PhysicsManager::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    if (gPhysicsSDK == nullptr)
        return;
    // Loading writes the field directly and so passes by the check in SetGravity.
    if (!IsFinite(m_Gravity))
    {
        ErrorString("The physics manager's gravity is not finite; (0, -9.81, 0) is used instead");
        m_Gravity = kDefaultGravity;
    }
    gPhysicsScene->SetGravity(ToKit(m_Gravity));
    SetupCollisionLayerMatrix();
    // Material 0 is shared by the whole scene, so a manager that is not the one installed in the
    // slot leaves it alone.
    if (GetManagerPtrFromContext(ManagerContext::kPhysicsManager) == this)
        SetupDefaultMaterial();
}

void PhysicsManager::SetupDefaultMaterial()
{
    // Resolves the stored reference to a plain pointer. SetDefaultMaterial changes only the
    // reference; pointer and scene follow when this runs again.
    m_CachedDefaultMaterial = m_DefaultMaterial;
    if (m_CachedDefaultMaterial != nullptr)
    {
        m_CachedDefaultMaterial->CopyMaterialToDefault();
        return;
    }
    // Also clears what an earlier default material had copied into material 0: both frictions
    // become 0.6, the rest takes the values of a fresh description.
    physicskit::MaterialDescription description;
    description.dynamicFriction = kDefaultSceneFriction;
    description.staticFriction = kDefaultSceneFriction;
    gPhysicsScene->GetMaterialFromIndex(0)->LoadFromDescription(description);
}

// Runs after each read, because the code that uses the matrix indexes rows 0 to 31 without
// checking the size. With 8 stored rows, rows 8 to 31 are added with all bits set; with 40, the
// last 8 are dropped.
void PhysicsManager::NormaliseLayerCollisionMatrix()
{
    const size_t rows = m_LayerCollisionMatrix.size();
    if (rows == static_cast<size_t>(kLayerCount))
        return;
    ErrorString(Format(
        "The stored layer collision matrix has %zu rows instead of %d; %s", rows, kLayerCount,
        rows < static_cast<size_t>(kLayerCount) ? "the missing layers collide with every layer"
                                                : "the rows beyond are ignored"));
    m_LayerCollisionMatrix.resize(kLayerCount, kEveryLayer);
}

void PhysicsManager::SetupCollisionLayerMatrix()
{
    // Starting at j = i includes a layer's collision with itself and visits each pair once, 528 in
    // all. Layers 3 and 10 are decided by bit 10 of row 3; bit 3 of row 10 is not looked at.
    for (int i = 0; i < kLayerCount; ++i)
        for (int j = i; j < kLayerCount; ++j)
            gPhysicsScene->SetGroupCollisionFlag(i, j, (m_LayerCollisionMatrix[i] >> j & 1u) != 0);
}

// Does nothing unless the active scene is empty, since actors, shapes, joints and cloth would go
// with the released scene while their components still pointed to them.
void PhysicsManager::PhysicsRecreateScene()
{
    if (gPhysicsSDK == nullptr || gPhysicsScene->GetActorCount() != 0 ||
        gPhysicsScene->GetStaticShapeCount() != 0 || gPhysicsScene->GetJointCount() != 0 ||
        gPhysicsScene->GetClothCount() != 0)
        return;
    std::vector<PhysicMaterial*> materials;
    std::vector<physicskit::MaterialDescription> descriptions;
    // The kit materials belong to the old scene, so their values are saved before it is released
    // and used again further down.
    ReleaseKitMaterials(&materials, &descriptions);
    CleanupReports();
    ReleaseClothingScenes();
    gPhysicsSDK->ReleaseScene(*gPhysicsScene);
    CreateDynamicsScene();
    if (gPhysicsScene == nullptr)
    {
        // The kit cannot go on without an active scene, so the failure is handled as in StartKit.
        ErrorString("Couldn't load physics");
        StopKit();
        return;
    }
    CreateReports();
    for (size_t i = 0; i < materials.size(); ++i)
    {
        // The new kit material is set before the awake, so that the awake loads the stored values
        // into it instead of building another.
        materials[i]->SetKitMaterial(gPhysicsScene->CreateMaterial(descriptions[i]));
        materials[i]->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    // Comes last: it copies the default material into the new scene's material 0, and that needs
    // its kit material to exist again. It also restores gravity and layer collision, which the new
    // scene lacks.
    AwakeFromLoad(kDefaultAwakeFromLoad);
}

// --- settings ------------------------------------------------------------------------------

void PhysicsManager::SetGravity(const Vector3f& gravity)
{
    // The earlier gravity stays in force, unlike the settings below, which fall back to their
    // defaults.
    if (!IsFinite(gravity))
    {
        ErrorString("Gravity must be a finite vector");
        return;
    }
    m_Gravity = gravity;
    if (gPhysicsSDK != nullptr)
        gPhysicsScene->SetGravity(ToKit(m_Gravity));
}

// Without the kit the value is dropped, as no field keeps it; the getters then answer their
// fallback values.
void PhysicsManager::SetKitParameter(physicskit::SdkParameter parameter, float value)
{
    if (gPhysicsSDK != nullptr)
        gPhysicsSDK->SetParameter(parameter, value);
}

float PhysicsManager::GetKitParameter(physicskit::SdkParameter parameter, float withoutKit) const
{
    return gPhysicsSDK != nullptr ? gPhysicsSDK->GetParameter(parameter) : withoutKit;
}

void PhysicsManager::SetBounceThreshold(float threshold)
{
    const float value = FiniteOr(threshold, kDefaultBounceThreshold, "bounce threshold");
    // A threshold of 2 is kept as -2 and read back as 2.
    SetKitParameter(physicskit::kParameterBounceThreshold, -value);
}

float PhysicsManager::GetBounceThreshold() const
{
    // The fallback is negated as well, so that the outer minus yields 2 without the kit.
    return -GetKitParameter(physicskit::kParameterBounceThreshold, -kDefaultBounceThreshold);
}

void PhysicsManager::SetSquaredKitParameter(physicskit::SdkParameter parameter, float value,
                                            float defaultValue, const char* setting)
{
    const float finite = FiniteOr(value, defaultValue, setting);
    // 0.15 is kept as 0.0225 and read back as 0.15. The sign is lost: -0.5 reads back as 0.5.
    SetKitParameter(parameter, finite * finite);
}

float PhysicsManager::GetSquaredKitParameter(physicskit::SdkParameter parameter,
                                             float defaultValue) const
{
    // The fallback is squared first, so the root gives the default itself.
    return std::sqrt(GetKitParameter(parameter, defaultValue * defaultValue));
}

void PhysicsManager::SetSleepVelocity(float velocity)
{
    SetSquaredKitParameter(physicskit::kParameterSleepLinearVelocitySquared, velocity,
                           kDefaultSleepVelocity, "sleep velocity");
}

float PhysicsManager::GetSleepVelocity() const
{
    return GetSquaredKitParameter(physicskit::kParameterSleepLinearVelocitySquared,
                                  kDefaultSleepVelocity);
}

void PhysicsManager::SetSleepAngularVelocity(float velocity)
{
    SetSquaredKitParameter(physicskit::kParameterSleepAngularVelocitySquared, velocity,
                           kDefaultSleepAngularVelocity, "sleep angular velocity");
}

float PhysicsManager::GetSleepAngularVelocity() const
{
    return GetSquaredKitParameter(physicskit::kParameterSleepAngularVelocitySquared,
                                  kDefaultSleepAngularVelocity);
}

void PhysicsManager::SetMaxAngularVelocity(float velocity)
{
    const float value = FiniteOr(velocity, kDefaultMaxAngularVelocity, "maximum angular velocity");
    SetKitParameter(physicskit::kParameterMaxAngularVelocity, value);
}

float PhysicsManager::GetMaxAngularVelocity() const
{
    return GetKitParameter(physicskit::kParameterMaxAngularVelocity, kDefaultMaxAngularVelocity);
}

void PhysicsManager::SetMinPenetrationForPenalty(float penetration)
{
    const float value =
        FiniteOr(penetration, kDefaultMinPenetration, "min penetration for penalty");
    SetKitParameter(physicskit::kParameterMinPenetration, value);
}

float PhysicsManager::GetMinPenetrationForPenalty() const
{
    return GetKitParameter(physicskit::kParameterMinPenetration, kMinPenetrationWithoutKit);
}

void PhysicsManager::SetSolverIterationCount(int count)
{
    // 0 becomes 1 and 250 becomes 100. Without the kit the count stays as it was.
    if (gPhysicsSDK != nullptr)
        m_SolverIterationCount = std::clamp(count, 1, kMaxSolverIterationCount);
}

// --- layers --------------------------------------------------------------------------------

void PhysicsManager::IgnoreCollision(int layer1, int layer2, bool ignore)
{
    // Tested before anything is touched, so a refused call changes neither the kit nor the matrix.
    if (!IsLayer(layer1) || !IsLayer(layer2))
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount));
        return;
    }
    // The kit's flag says that the groups collide, hence the negation.
    if (gPhysicsSDK != nullptr)
        gPhysicsScene->SetGroupCollisionFlag(layer1, layer2, !ignore);
    // Both rows are written, which keeps the matrix symmetric whichever way round the layers are
    // given. Ignoring 3 and 5 clears bit 5 of row 3 and bit 3 of row 5; with equal layers both
    // lines change the same bit.
    if (ignore)
    {
        m_LayerCollisionMatrix[layer1] &= ~(1u << layer2);
        m_LayerCollisionMatrix[layer2] &= ~(1u << layer1);
    }
    else
    {
        m_LayerCollisionMatrix[layer1] |= 1u << layer2;
        m_LayerCollisionMatrix[layer2] |= 1u << layer1;
    }
}

void PhysicsManager::IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore)
{
    physicskit::Shape* shape1 = collider1.GetShape();
    physicskit::Shape* shape2 = collider2.GetShape();
    if (shape1 == nullptr || shape2 == nullptr)
    {
        ErrorString("Ignore collision failed. Both colliders need to be activated when calling "
                    "this IgnoreCollision");
        return;
    }
    // Passing 0 sets the pair's flags to none, rather than removing the ignore flag alone.
    gPhysicsScene->SetShapePairFlags(*shape1, *shape2, ignore ? physicskit::kPairIgnore : 0);
}

bool PhysicsManager::GetIgnoreCollision(int layer1, int layer2) const
{
    if (!IsLayer(layer1) || !IsLayer(layer2))
    {
        ErrorString(Format("layer numbers must be between 0 and %d", kLayerCount));
        return false;
    }
    if (gPhysicsSDK != nullptr)
        return !gPhysicsScene->GetGroupCollisionFlag(layer1, layer2);
    // A set bit means that the layers collide, so a cleared one answers true.
    return (m_LayerCollisionMatrix[layer1] >> layer2 & 1u) == 0;
}

void PhysicsManager::SetTransformMessageEnabled(bool enabled)
{
    MessageHandler& handler = Vektu::GameObject::GetMessageHandler();
    // Works per class, not per object: it affects the colliders of all scenes' objects until it is
    // switched back, so each switch-off needs its switch-on.
    for (int classID : m_ColliderClassIDs)
        handler.SetMessageEnabled(classID, kTransformChanged.messageID, enabled);
    m_TransformMessageEnabled = enabled;
}

// --- clothing scenes -----------------------------------------------------------------------

physicskit::Scene* PhysicsManager::GetClothingScene()
{
    if (gPhysicsSDK == nullptr)
        return nullptr;
    physicskit::Scene* chosen = nullptr;
    int fewest = 0;
    // By reference, so that a scene created here is stored in its slot.
    for (physicskit::Scene*& slot : gClothingScenes)
    {
        if (slot == nullptr)
            slot = CreateSceneLikeTheActiveOne();
        // Creation failed; the other slots still get their chance. If none yields a scene the
        // result is null although the kit runs.
        if (slot == nullptr)
            continue;
        const int particles = slot->GetParticleCount();
        // The strict comparison keeps the earlier slot on ties.
        if (chosen == nullptr || particles < fewest)
        {
            chosen = slot;
            fewest = particles;
        }
        // No slot can beat zero, and stopping here keeps later empty slots from getting scenes
        // before they are needed. With 120 and 0 particles and an empty third slot, the second is
        // chosen and the third stays empty; with 120 and 80, the third gets a scene, which wins
        // while it holds no particles.
        if (particles == 0)
            break;
    }
    return chosen;
}
