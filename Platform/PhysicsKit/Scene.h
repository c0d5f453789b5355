#pragma once

#include "Platform/PhysicsKit/CollisionFilter.h"
#include "Platform/PhysicsKit/ContactReport.h"
#include "Platform/PhysicsKit/ContactTracker.h"
#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"
#include "Platform/PhysicsKit/SceneQuery.h"
#include "Platform/PhysicsKit/TriggerTracker.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;

namespace physicskit
{
class Actor;
class Cloth;
class DistanceJoint;
class Joint;
class JointBreakReport;
class Material;
class RevoluteJoint;
class SixAxisJoint;
class Sdk;
class Shape;
class Wheel;
struct ActorDescription;
struct ClothDescription;
struct DistanceJointDescription;
struct MaterialDescription;
struct RevoluteJointDescription;
struct SixAxisJointDescription;
struct SimulationWorld;

// The time-step method of a scene: one step of the elapsed time, cut into equal sub-steps no
// longer than the maximum step (at most the maximum number of them; time beyond is dropped).
constexpr int kTimestepVariable = 1;

struct SceneDescription
{
    Vec3 gravity;
    float maxTimestep = 1.0f / 60.0f;
    int maxIterations = 8;
    int timestepMethod = kTimestepVariable;

    // Finite gravity, a positive finite maximum step, at least one iteration, a known method.
    bool IsValid() const;
};

// Pair flags of actor groups and shape pairs.
enum PairFlag
{
    // The two shapes never touch.
    kPairIgnore = 1,
    // Which contact events a pair of actor groups reports.
    kPairNotifyOnStartTouch = 2,
    kPairNotifyOnEndTouch = 4,
    kPairNotifyOnTouch = 8,
};

constexpr int kActorGroupCount = 32;
// Material indices are 16 bits wide.
constexpr int kMaxMaterialCount = 65536;

// A world of actors stepped on the calling thread: Simulate runs the whole step, FetchResults
// hands it over. It is a world that also takes soft bodies, so cloth steps in the same kind of
// scene. Shapes collide when their collision groups' flag allows it and their pair is not
// ignored; where they touch, each shape's own material (by index, 0 the scene's default) sets the
// contact's friction and bounce. The kit's setting changes take effect at the next step.
class Scene : public KitAllocated
{
public:
    Sdk& GetSdk() const { return m_Sdk; }

    // --- stepping ---------------------------------------------------------------------------
    // Advances the scene by the elapsed seconds at once; 0 only brings bounds and contacts up to
    // date. False, with a report, for a negative or non-finite time or while the last step's
    // results were not fetched.
    bool Simulate(float elapsed);
    // Nothing is buffered between the caller and the simulation: there is nothing to flush.
    void FlushStream() {}
    // Whether a step's results were waiting; they are now the scene's state. Never waits: every
    // step is complete when Simulate returns.
    bool FetchResults(bool block);

    // Refused with a report when not finite.
    void SetGravity(const Vec3& gravity);
    Vec3 GetGravity() const;
    // Refused with a report unless the step is positive and finite, the count at least 1 and
    // the method kTimestepVariable.
    void SetTiming(float maxTimestep, int maxIterations, int method);
    void GetTiming(float* maxTimestep, int* maxIterations, int* method) const;

    // --- collision filtering ----------------------------------------------------------------
    // Groups 0 to 31; every pair collides until told otherwise. Out-of-range groups are refused
    // with a report (the getter answers false).
    void SetGroupCollisionFlag(int group1, int group2, bool collide);
    bool GetGroupCollisionFlag(int group1, int group2) const;
    // kPairIgnore keeps the two shapes apart; the setting goes with either shape.
    void SetShapePairFlags(Shape& shape1, Shape& shape2, uint32_t flags);
    uint32_t GetShapePairFlags(Shape& shape1, Shape& shape2) const;
    // The contact events pairs of actor groups report (groups 0 to 31).
    void SetActorGroupPairFlags(int group1, int group2, uint32_t flags);
    uint32_t GetActorGroupPairFlags(int group1, int group2) const;

    // --- reports ------------------------------------------------------------------------------
    // Told after FetchResults hands over a step that advanced time (ContactReport.h); null for
    // none. The scene does not own them.
    void SetContactReport(ContactReport* report) { m_ContactReport = report; }
    ContactReport* GetContactReport() const { return m_ContactReport; }
    void SetTriggerReport(TriggerReport* report) { m_TriggerReport = report; }
    TriggerReport* GetTriggerReport() const { return m_TriggerReport; }
    void SetJointBreakReport(JointBreakReport* report) { m_JointBreakReport = report; }
    JointBreakReport* GetJointBreakReport() const { return m_JointBreakReport; }

    // --- materials --------------------------------------------------------------------------
    // The lowest free index; null, with a report, for a description that is not valid or when
    // every index is taken.
    Material* CreateMaterial(const MaterialDescription& description);
    // Material 0 cannot be released. Shapes that use a released index fall back to material 0.
    void ReleaseMaterial(Material& material);
    Material* GetMaterialFromIndex(int index) const
    {
        return index >= 0 && index < m_MaterialSlots ? m_Materials[index] : nullptr;
    }
    // One more than the highest index in use.
    int GetMaterialIndexLimit() const { return m_MaterialSlots; }
    // The material of an index, or material 0 when the index names none.
    // Inline: every contact point looks up its two materials at every step.
    const Material& GetMaterialOrDefault(int index) const
    {
        const Material* material = GetMaterialFromIndex(index);
        return *(material != nullptr ? material : m_Materials[0]);
    }

    // --- actors -----------------------------------------------------------------------------
    Actor* CreateActor(const ActorDescription& description);
    void ReleaseActor(Actor& actor);
    int GetActorCount() const { return static_cast<int>(m_Actors.size()); }
    Actor* GetActor(int index) const { return m_Actors[static_cast<size_t>(index)]; }

    // --- joints -----------------------------------------------------------------------------
    // Null, with a report, for a description that is not valid, names actors of another scene, or
    // without memory.
    RevoluteJoint* CreateJoint(const RevoluteJointDescription& description);
    SixAxisJoint* CreateJoint(const SixAxisJointDescription& description);
    DistanceJoint* CreateJoint(const DistanceJointDescription& description);
    // Releasing an actor unbinds the joints on it; they are released only here.
    void ReleaseJoint(Joint& joint);
    Joint* GetJoint(int index) const { return m_Joints[static_cast<size_t>(index)]; }

    // --- cloths -----------------------------------------------------------------------------
    // Null, with a report, for a description that is not valid or without memory. The cloth
    // keeps its mesh in use until it is released.
    Cloth* CreateCloth(const ClothDescription& description);
    void ReleaseCloth(Cloth& cloth);
    Cloth* GetCloth(int index) const { return m_Cloths[static_cast<size_t>(index)]; }

    // --- queries ------------------------------------------------------------------------------
    // Queries read the scene as the last step or change left it and look only at the shapes of
    // the shapes type (kStaticShapes, kDynamicShapes, kAllShapes) whose group's bit is set in
    // groups. They are not re-entrant: the overlap reuses a buffer of the scene.
    //
    // Rays start at the origin and run along the unit direction for maxDistance; they pass
    // through shapes flagged kShapeSkipSceneRaycasts. A ray that is not finite, has no direction
    // or a negative distance hits nothing.
    bool RaycastAnyShape(const Vec3& origin, const Vec3& direction, int shapesType, uint32_t groups,
                         float maxDistance) const;
    // The nearest shape hit and its hit; null (hit unchanged) for none.
    Shape* RaycastClosestShape(const Vec3& origin, const Vec3& direction, int shapesType,
                               RaycastHit* hit, uint32_t groups, float maxDistance) const;
    // Every shape the ray hits, each once at its nearest hit, in the order the broad phase finds
    // them (not by distance); the number reported.
    int RaycastAllShapes(const Vec3& origin, const Vec3& direction, RaycastReport& report,
                         int shapesType, uint32_t groups, float maxDistance) const;
    // Moves the capsule by the motion against the shapes of the kSweepStatics and kSweepDynamics
    // flags (triggers too) and writes at most maxHits hits: with kSweepAllHits each shape met,
    // in the order found, else the first touch of all. The number written; 0 for a capsule or
    // motion that is not finite or a negative radius.
    int LinearCapsuleSweep(const CapsuleVolume& capsule, const Vec3& motion, uint32_t flags,
                           SweepHit* hits, int maxHits, uint32_t groups) const;
    // The shapes whose world bounds reach into the sphere (their own geometry may not), in one
    // run to the report; the number reported.
    int OverlapSphereShapes(const Vec3& centre, float radius, int shapesType, ShapesReport& report,
                            uint32_t groups) const;
    // Whether the volume overlaps any shape's own geometry (touching counts).
    bool CheckOverlapSphere(const Vec3& centre, float radius, int shapesType,
                            uint32_t groups) const;
    bool CheckOverlapCapsule(const CapsuleVolume& capsule, int shapesType, uint32_t groups) const;

    // --- what the scene holds ---------------------------------------------------------------
    int GetStaticShapeCount() const;
    int GetJointCount() const;
    int GetClothCount() const;
    // The particles of every cloth.
    int GetParticleCount() const;

    // For the kit's own parts.
    SimulationWorld& GetWorld() const { return *m_World; }
    const CollisionFilter& GetFilter() const { return m_Filter; }
    // Drops the contacts the simulation keeps between the two actors (all when null) and wakes
    // their bodies, so that a changed filter holds at once.
    void DropContacts(const Actor* actor1, const Actor* actor2);
    // The shape goes away: its pair flags, overlaps and contacts, the wheels standing on it, the
    // cloth particles it holds and what cloth collision knows of its geometry are forgotten. Not
    // while the whole scene goes, which forgets everything at once.
    void ForgetShape(Shape& shape);
    // The wheels of the scene's shapes, so that a released shape is forgotten by the wheels alone
    // rather than by every actor.
    void AddWheel(Wheel& wheel);
    void RemoveWheel(Wheel& wheel);
    // Cloth collision keeps distances to each geometry it met, which a geometry put in another's
    // place must not inherit.
    void ForgetGeometry(const btCollisionShape& geometry);
    // Run before each step (of the elapsed seconds) and each sub-step of the simulation, and
    // between its collision detection and its solver.
    void BeforeStep(float elapsed);
    void BeforeSubstep(float substep);
    void BeforeSolve();
    // After each sub-step: the joints' own work after it (projection), and the joints that broke
    // under it.
    void AfterSubstep();

private:
    friend class Sdk;

    Scene(Sdk& sdk);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    bool Initialize(const SceneDescription& description);
    bool GrowMaterialSlots(int count);
    void ApplySdkParameters();
    // The contact, trigger and joint-break reports of the step just handed over.
    void RunReports();
    template <class KindOfJoint, class Description>
    KindOfJoint* AddJoint(const Description& description);
    void ReportJointBreaks();

    Sdk& m_Sdk;
    std::unique_ptr<SimulationWorld> m_World;
    CollisionFilter m_Filter;
    uint32_t m_ActorGroupPairFlags[kActorGroupCount][kActorGroupCount];
    float m_MaxTimestep;
    int m_MaxIterations;
    int m_TimestepMethod;
    bool m_ResultsPending;
    // The pending step advanced time, so it reports.
    bool m_ReportsPending;
    ContactReport* m_ContactReport;
    TriggerReport* m_TriggerReport;
    JointBreakReport* m_JointBreakReport;
    ContactTracker m_Contacts;
    TriggerTracker m_Triggers;
    // Grown with the kit's reallocation; the slot of a released material is null.
    Material** m_Materials;
    int m_MaterialSlots;
    int m_MaterialCapacity;
    std::vector<Actor*, KitStlAllocator<Actor*>> m_Actors;
    std::vector<Cloth*, KitStlAllocator<Cloth*>> m_Cloths;
    std::vector<Joint*, KitStlAllocator<Joint*>> m_Joints;
    std::vector<Wheel*, KitStlAllocator<Wheel*>> m_Wheels;
    // Set while the scene releases all it holds, when nothing released needs forgetting.
    bool m_TearingDown;
    // The joints broken during the step with the loads that broke them, until its reports.
    struct JointBreak
    {
        Joint* joint;
        float load;
    };
    std::vector<JointBreak, KitStlAllocator<JointBreak>> m_JointBreaks;
    // The overlap's candidates, kept between queries.
    mutable std::vector<Shape*, KitStlAllocator<Shape*>> m_QueryShapes;
};
} // namespace physicskit
