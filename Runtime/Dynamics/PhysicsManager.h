#pragma once

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Dynamics/Collision.h"
#include "Runtime/Dynamics/InterpolationInfo.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Utilities/LinkedList.h"

#include <cstdint>
#include <vector>

class Collider;
class PhysicMaterial;
class Rigidbody;
namespace Vektu
{
class Joint;
}

// The physics kit's SDK, null when the kit did not start; the active scene every physics
// component lives in; the scene that parks actors not yet in the world.
physicskit::Sdk* GetDynamicsSDK();
physicskit::Scene* GetDynamicsScene();
physicskit::Scene* GetInactiveDynamicsScene();

// The global manager of physics (slot 10): its settings from the main data file and the 32-layer
// collision matrix, applied to the kit's active scene. The kit itself is started at class
// initialisation, before any manager exists, and stopped at class clean-up; while it does not
// run, every operation that needs it does nothing. Settings the kit keeps (thresholds, sleep
// velocities, the maximum angular velocity, the allowed penetration) live only in the kit: the
// getters read them back and a written record holds what the kit uses. Layer collision always
// follows the upper triangle of the matrix (row i, bits j >= i). Main thread only.
//
// Time: each fixed step advances the active scene by the fixed delta time and writes the awake
// bodies' poses into their transforms, parents before children (bodies are filed by depth); each
// frame the interpolated and extrapolated bodies are shown between steps, and before a frame's
// first step they are put back at their true poses.
class PhysicsManager : public GlobalGameManager
{
    REGISTER_DERIVED_CLASS(PhysicsManager, GlobalGameManager)
    DECLARE_OBJECT_SERIALIZE()

public:
    static constexpr int kLayerCount = 32;
    // Depths 0 to 63; deeper bodies share the last list.
    static constexpr int kSortedBodyLists = 64;
    typedef List<ListNode<Rigidbody>> RigidbodyList;
    typedef List<InterpolationInfo> InterpolationList;
    // A trigger crossing a fixed step recorded: the kit's status (1 entered, 2 left, 4 stays),
    // the collider of the trigger shape and that of the other shape.
    struct RecordedTrigger
    {
        int status;
        Collider* triggerCollider;
        Collider* otherCollider;
    };
    // A joint broken during a fixed step, by its instance, so that one destroyed since is none.
    struct RecordedJointBreak
    {
        float impulse;
        PPtr<Vektu::Joint> joint;
    };

    PhysicsManager(MemLabelId label, ObjectCreationMode mode);
    ~PhysicsManager() override;

    // Registers the old stored names and starts the kit.
    static void InitializeClass();
    static void CleanupClass();
    // Starts the kit with the interface and cooked-format versions given (the class
    // initialisation passes this build's); false, with "Couldn't load physics" logged, when the
    // kit refuses. A cooking library that refuses logs "Couldn't load physics " and leaves the
    // kit running without cooking.
    static bool StartKit(uint32_t kitVersion, uint32_t cookingVersion);
    // Releases every kit object, then the kit. Physic materials lose their kit materials.
    static void StopKit();
    // The slots of clothing scenes for a device with that many processors: 1 for one, otherwise
    // four per processor, at most 32.
    static int ClothingSceneSlotCount(int processorCount);
    // The slots of clothing scenes; an empty slot has no scene yet.
    static const std::vector<physicskit::Scene*>& GetClothingScenes();

    void Reset() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void PhysicsRecreateScene() override;
    void PhysicsUpdateCharacterControllers() override;
    void PhysicsResetInterpolatedTransformPosition() override;
    void PhysicsSkinnedClothUpdate() override;
    void PhysicsFixedUpdate() override;
    void PhysicsDynamicUpdate() override;
    void PhysicsRefreshWhenPaused() override;

    // Files the body's node in the list of its depth; above 62 the last list, with an error.
    void AddBody(int depth, ListNode<Rigidbody>& node);
    RigidbodyList& GetSortedBodies(int depth) { return m_SortedBodies[depth]; }
    InterpolationList& GetInterpolatedBodies() { return m_InterpolatedBodies; }
    // The rotation turning at the angular velocity for the time.
    static Quaternionf AngularVelocityToQuaternion(const Vector3f& angularVelocity, float time);
    // Steps the clothing scenes of skinned cloth once per frame.
    void UpdateSkinnedClothes();
    void SimulateClothingScene(physicskit::Scene& scene);
    float GetSmoothedClothDeltaTime() const { return m_SmoothedClothDeltaTime; }

    const Vector3f& GetGravity() const { return m_Gravity; }
    // A gravity that is not finite is refused with an error.
    void SetGravity(const Vector3f& gravity);

    // Stored negated in the kit; a value that is not finite becomes the default with an error.
    void SetBounceThreshold(float threshold);
    float GetBounceThreshold() const;
    // Stored squared in the kit; likewise.
    void SetSleepVelocity(float velocity);
    float GetSleepVelocity() const;
    void SetSleepAngularVelocity(float velocity);
    float GetSleepAngularVelocity() const;
    void SetMaxAngularVelocity(float velocity);
    float GetMaxAngularVelocity() const;
    void SetMinPenetrationForPenalty(float penetration);
    // 1 while the kit does not run.
    float GetMinPenetrationForPenalty() const;
    // Clamped to 1..100.
    void SetSolverIterationCount(int count);
    int GetSolverIterationCount() const { return m_SolverIterationCount; }

    bool GetRaycastsHitTriggers() const { return m_RaycastsHitTriggers; }
    void SetRaycastsHitTriggers(bool hit) { m_RaycastsHitTriggers = hit; }

    // Layers 0 to 31; others are refused with an error and change nothing (the getter then
    // answers false). The getter asks the kit; without a kit the matrix.
    void IgnoreCollision(int layer1, int layer2, bool ignore);
    bool GetIgnoreCollision(int layer1, int layer2) const;
    const std::vector<uint32_t>& GetLayerCollisionMatrix() const { return m_LayerCollisionMatrix; }
    // Keeps the two colliders' shapes apart, or lets them touch again; the setting goes with the
    // shapes, so a shape made anew collides again. Both need their shapes, else an error.
    void IgnoreCollision(Collider& collider1, Collider& collider2, bool ignore);

    PPtr<PhysicMaterial> GetDefaultMaterial() const { return m_DefaultMaterial; }
    void SetDefaultMaterial(PPtr<PhysicMaterial> material) { m_DefaultMaterial = material; }
    // The resolved default material; a physic material that awakes or changes while it is this
    // one copies itself into the scene's material 0.
    PhysicMaterial* GetCachedDefaultMaterial() const { return m_CachedDefaultMaterial; }
    // For a default material that goes away.
    void ForgetCachedDefaultMaterial() { m_CachedDefaultMaterial = nullptr; }

    // Switches the transform-changed message off (while physics writes poses into transforms) or
    // back on for every collider class.
    void SetTransformMessageEnabled(bool enabled);
    bool IsTransformMessageEnabled() const { return m_TransformMessageEnabled; }
    const std::vector<int>& GetColliderClassIDs() const { return m_ColliderClassIDs; }

    // --- scene queries ------------------------------------------------------------------------
    // Against the shapes of the active scene on the layers of the mask (bit n for layer n),
    // static and dynamic alike, triggers too (rays pass through those made while raycasts did not
    // hit triggers). A distance of +infinity has no limit. The vectors returned are reused: each
    // holds its result until the same query runs again, and the queries are not re-entrant. Without
    // the kit nothing is found.
    bool RaycastTest(const Ray& ray, float maxDistance, int layerMask);
    bool PhysicsRaycastTest(const Ray& ray, float maxDistance, int layerMask) override;
    // True with the nearest hit; a miss leaves hit unchanged.
    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit, int layerMask);
    // Every collider hit, in the order the kit finds them (not by distance).
    const std::vector<RaycastHit>& RaycastAll(const Ray& ray, float maxDistance, int layerMask);
    // The capsule of the segment p0-p1 moved along the unit direction by the distance (+infinity
    // goes 1000000); hits are measured along the motion. True with the first touch; a miss
    // leaves hit unchanged.
    bool CapsuleCast(const Vector3f& p0, const Vector3f& p1, float radius,
                     const Vector3f& direction, float distance, RaycastHit& hit, int layerMask);
    // Every collider met, at most 128, in the kit's order.
    const std::vector<RaycastHit>& CapsuleCastAll(const Vector3f& p0, const Vector3f& p1,
                                                  float radius, const Vector3f& direction,
                                                  float distance, int layerMask);
    // The collider of every shape that overlaps the sphere (not just its bounds), once per shape.
    const std::vector<Collider*>& OverlapSphere(const Vector3f& center, float radius,
                                                int layerMask);
    bool SphereTest(const Vector3f& center, float radius, int layerMask);
    bool CapsuleTest(const Vector3f& p0, const Vector3f& p1, float radius, int layerMask);

    // A clothing scene for a new skinned cloth: the first empty slot gets a new scene, and of the
    // scenes the one with the fewest cloth particles (the first on ties) is chosen. Null while
    // the kit does not run.
    physicskit::Scene* GetClothingScene();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    static void CreateDynamicsScene();
    static physicskit::Scene* CreateSceneLikeTheActiveOne();
    // Saves each physic material's kit material into descriptions (when given), then releases it.
    static void ReleaseKitMaterials(std::vector<PhysicMaterial*>* materials,
                                    std::vector<physicskit::MaterialDescription>* descriptions);
    static void CleanupReports();
    static void ReleaseClothingScene(size_t slot);
    void CreateReports();
    // Sends the messages recorded during the step, immediate destruction refused meanwhile, and
    // empties the records: the triggers' (the trigger side first, then the other side through
    // its body), the collisions' (enter, exit, stay; side A before side B), the joint breaks'.
    void ProcessRecordedReports();
    void ProcessRecordedTriggers();
    void ProcessRecordedContacts();
    // The joints send "OnJointBreak" and destroy their broken components here.
    void ProcessRecordedJointBreaks();
    // Whether the installed reports record into this manager.
    bool OwnsReports() const;
    // Writes the awake bodies' kit poses into their transforms, parents first.
    void WriteBackBodyPoses();
    void SetupDefaultMaterial();
    void SetupCollisionLayerMatrix();
    // Exactly 32 rows, padding missing ones with every bit set.
    void NormaliseLayerCollisionMatrix();
    void SetKitParameter(physicskit::SdkParameter parameter, float value);
    float GetKitParameter(physicskit::SdkParameter parameter, float withoutKit) const;
    // For the settings the kit keeps squared.
    void SetSquaredKitParameter(physicskit::SdkParameter parameter, float value, float defaultValue,
                                const char* setting);
    float GetSquaredKitParameter(physicskit::SdkParameter parameter, float defaultValue) const;

    Vector3f m_Gravity;
    bool m_RaycastsHitTriggers;
    bool m_TransformMessageEnabled;
    PPtr<PhysicMaterial> m_DefaultMaterial;
    PhysicMaterial* m_CachedDefaultMaterial;
    int m_SolverIterationCount;
    std::vector<int> m_ColliderClassIDs;
    std::vector<uint32_t> m_LayerCollisionMatrix;
    RigidbodyList m_SortedBodies[kSortedBodyLists];
    InterpolationList m_InterpolatedBodies;
    float m_SmoothedClothDeltaTime;
    std::vector<Collider*> m_OverlapResults;
    std::vector<RecordedTrigger> m_RecordedTriggers;
    std::vector<Collision> m_RecordedContacts;
    std::vector<RecordedJointBreak> m_RecordedJointBreaks;
};

// The manager of slot 10.
PhysicsManager& GetPhysicsManager();
// Null while slot 10 is empty.
PhysicsManager* GetPhysicsManagerPtr();

template <class TransferFunction>
void PhysicsManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Gravity, "m_Gravity", kMetaSimpleView);
    transfer.Transfer(m_DefaultMaterial, "m_DefaultMaterial", kMetaSimpleView);
    float bounceThreshold = GetBounceThreshold();
    float sleepVelocity = GetSleepVelocity();
    float sleepAngularVelocity = GetSleepAngularVelocity();
    float maxAngularVelocity = GetMaxAngularVelocity();
    float minPenetration = GetMinPenetrationForPenalty();
    int solverIterationCount = m_SolverIterationCount;
    transfer.Transfer(bounceThreshold, "m_BounceThreshold");
    transfer.Transfer(sleepVelocity, "m_SleepVelocity");
    transfer.Transfer(sleepAngularVelocity, "m_SleepAngularVelocity");
    transfer.Transfer(maxAngularVelocity, "m_MaxAngularVelocity");
    transfer.Transfer(minPenetration, "m_MinPenetrationForPenalty");
    transfer.Transfer(solverIterationCount, "m_SolverIterationCount");
    transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
    transfer.Align();
    transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix", kMetaHidden);
    if (!transfer.IsReading())
        return;
    SetBounceThreshold(bounceThreshold);
    SetSleepVelocity(sleepVelocity);
    SetSleepAngularVelocity(sleepAngularVelocity);
    SetMaxAngularVelocity(maxAngularVelocity);
    SetMinPenetrationForPenalty(minPenetration);
    SetSolverIterationCount(solverIterationCount);
    NormaliseLayerCollisionMatrix();
}
