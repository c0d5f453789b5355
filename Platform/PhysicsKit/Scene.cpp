/*
 * Owns the actors, joints, cloths and materials of one simulated world and drives Bullet's
 * stepping. Simulate carries the SDK's parameters over, prepares actors and cloths, and advances
 * the world in equal substeps; FetchResults then runs the reports and lets the next step begin.
 * Joint breaks found by AfterSubstep wait in a queue until ReportJointBreaks tells them. Objects
 * refer to one another by plain pointers, so each release first takes the object out of the lists
 * and trackers that could still reach it, and deletes it last.
 */
#include "Platform/PhysicsKit/Scene.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/BulletConversions.h"
#include "Platform/PhysicsKit/Cloth.h"
#include "Platform/PhysicsKit/ContactMaterials.h"
#include "Platform/PhysicsKit/DistanceJoint.h"
#include "Platform/PhysicsKit/KitMessages.h"
#include "Platform/PhysicsKit/Material.h"
#include "Platform/PhysicsKit/RevoluteJoint.h"
#include "Platform/PhysicsKit/Sdk.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SimulationWorld.h"
#include "Platform/PhysicsKit/SixAxisJoint.h"
#include "Platform/PhysicsKit/Wheel.h"

#include <algorithm>
#include <cmath>

namespace physicskit
{
namespace
{
const int kFirstMaterialCapacity = 8;

void BeforeSubstepOf(btDynamicsWorld* world, btScalar substep)
{
    // The user info is the scene that Initialize passed along with this callback.
    static_cast<Scene*>(world->getWorldUserInfo())->BeforeSubstep(substep);
}

bool IsValidActorGroup(int group)
{
    return group >= 0 && group < kActorGroupCount;
}
} // namespace

bool SceneDescription::IsValid() const
{
    // Simulate divides by the maximum timestep and clamps its substeps between 1 and
    // maxIterations, so neither may be zero.
    return IsFinite(gravity) && std::isfinite(maxTimestep) && maxTimestep > 0.0f &&
           maxIterations >= 1 && timestepMethod == kTimestepVariable;
}

Scene::Scene(Sdk& sdk)
    : m_Sdk(sdk)
    , m_ActorGroupPairFlags{}
    , m_MaxTimestep(0.0f)
    , m_MaxIterations(1)
    , m_TimestepMethod(kTimestepVariable)
    , m_ResultsPending(false)
    , m_ReportsPending(false)
    , m_ContactReport(nullptr)
    , m_TriggerReport(nullptr)
    , m_JointBreakReport(nullptr)
    , m_Materials(nullptr)
    , m_MaterialSlots(0)
    , m_MaterialCapacity(0)
    , m_TearingDown(false)
{
}

// The actors go last to first, each without a search, and their shapes forget nothing: the
// trackers, the wheels and the cloth collision go with the scene.
Scene::~Scene()
{
    // Joints go before the actors, whose bodies their constraints refer to. Both loops use the
    // ordinary release, which takes the object off its list and so brings the loop to an end.
    while (!m_Joints.empty())
        ReleaseJoint(*m_Joints.back());
    while (!m_Cloths.empty())
        ReleaseCloth(*m_Cloths.back());
    // Raised only now: from here on ForgetShape and RemoveWheel return at once.
    m_TearingDown = true;
    while (!m_Actors.empty())
    {
        Actor* actor = m_Actors.back();
        m_Actors.pop_back();
        delete actor;
    }
    // Slots of released materials are null, which delete ignores.
    for (int index = 0; index < m_MaterialSlots; ++index)
        delete m_Materials[index];
    kitmemory::Free(m_Materials);
}

bool Scene::Initialize(const SceneDescription& description)
{
    m_World.reset(new SimulationWorld(*this));
    if (m_World == nullptr)
        return false;
    // The last argument makes this a pre-tick callback, run by Bullet ahead of each substep rather
    // than after it.
    m_World->world.setInternalTickCallback(BeforeSubstepOf, this, true);
    SetGravity(description.gravity);
    SetTiming(description.maxTimestep, description.maxIterations, description.timestepMethod);
    // The table is still empty, so this material takes slot 0 and becomes the default one that
    // ReleaseMaterial refuses to give up. Without it the scene does not count as initialized.
    return CreateMaterial(MaterialDescription()) != nullptr;
}

// --- stepping ------------------------------------------------------------------------------

bool Scene::Simulate(float elapsed)
{
    if (!std::isfinite(elapsed) || elapsed < 0.0f)
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidParameter, "a scene cannot step by %g seconds",
                  elapsed);
        return false;
    }
    if (m_ResultsPending)
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidOperation,
                  "a scene steps again only after the results of its last step were fetched");
        return false;
    }
    // Read afresh for every step, so a parameter changed between two steps counts from the next
    // one.
    ApplySdkParameters();
    if (elapsed == 0.0f)
    {
        // With no time to pass, Bullet takes no substep and its callback does not run, so the
        // preparation is called by hand. Contacts are detected, but nothing moves and no reports
        // become due.
        BeforeSubstep(0.0f);
        m_World->world.performDiscreteCollisionDetection();
    }
    else
    {
        BeforeStep(elapsed);
        // A step that is a whole number of maximum steps, but for rounding, takes that many.
        const int needed = static_cast<int>(std::ceil(elapsed / m_MaxTimestep - 0.0001f));
        // With a maximum step of 0.02, an elapsed 0.05 needs 3 substeps of about 0.0167. If only 2
        // are allowed, both are 0.02 long and the last 0.01 is not simulated, so a slow frame
        // cannot lengthen the substep. The lower bound of 1 covers a tiny elapsed time, for which
        // the rounding allowance brings needed down to 0.
        const int substeps = std::clamp(needed, 1, m_MaxIterations);
        const float substep = needed > m_MaxIterations ? m_MaxTimestep : elapsed / substeps;
        m_World->world.Advance(substep, substeps);
        for (Cloth* cloth : m_Cloths)
            cloth->AfterStep(elapsed);
        // Cloth collision's distance cells that no step used for a while are dropped.
        if (!m_Cloths.empty())
            m_World->world.getWorldInfo().m_sparsesdf.GarbageCollect();
    }
    m_ResultsPending = true;
    m_ReportsPending = elapsed > 0.0f;
    return true;
}

bool Scene::FetchResults(bool)
{
    // Returns whether a step was waiting to be fetched; the argument is ignored.
    const bool pending = m_ResultsPending;
    m_ResultsPending = false;
    if (m_ReportsPending)
    {
        // Cleared before the reports run, so that a report which fetches again does not start them
        // a second time.
        m_ReportsPending = false;
        RunReports();
    }
    return pending;
}

void Scene::ApplySdkParameters()
{
    btContactSolverInfo& solverInfo = m_World->world.getSolverInfo();
    // Bullet compares speeds with a positive threshold and the kit's parameter has the opposite
    // sign: -2 becomes 2.
    solverInfo.m_restitutionVelocityThreshold = -m_Sdk.GetParameter(kParameterBounceThreshold);
    m_World->world.getDispatchInfo().m_allowedCcdPenetration =
        m_Sdk.GetParameter(kParameterContinuousCollisionTolerance);
    for (Actor* actor : m_Actors)
        if (actor->IsDynamic())
            actor->UpdateContinuousCollision();
}

// The solver takes one iteration count for the whole scene: the largest any awake body asks for.
void Scene::BeforeStep(float elapsed)
{
    int iterations = 0;
    for (Actor* actor : m_Actors)
        if (actor->IsDynamic())
        {
            // The actor prepares first, so that one woken by its own preparation is counted below.
            // With awake bodies asking for 4 and 8 iterations the scene uses 8, and a sleeping or
            // kinematic body asking for 30 changes nothing.
            actor->BeforeStep(elapsed);
            if (!actor->IsSleeping() && !actor->IsKinematic())
                iterations = std::max(iterations, actor->GetSolverIterationCount());
        }
    // When no awake body asks, the count of the previous step stays.
    if (iterations > 0)
        m_World->world.getSolverInfo().m_numIterations = iterations;
    for (Cloth* cloth : m_Cloths)
        cloth->BeforeStep(elapsed);
}

void Scene::BeforeSubstep(float substep)
{
    // Runs once for every substep with that substep's length, or with 0 when Simulate is given no
    // time.
    for (Actor* actor : m_Actors)
        if (actor->IsDynamic())
            actor->BeforeSubstep(substep);
    for (Cloth* cloth : m_Cloths)
        cloth->BeforeSubstep(substep);
}

// Contacts sunk in no deeper than the allowed penetration are not pushed apart, but they still
// hold: they count as just touching. Deeper ones are pushed back to that depth.
void Scene::BeforeSolve()
{
    btDispatcher& dispatcher = m_World->dispatcher;
    const btScalar allowed = m_Sdk.GetParameter(kParameterMinPenetration);
    const int manifolds = dispatcher.getNumManifolds();
    // One walk over the points, each manifold's materials and then its allowed sinking while
    // its points are at hand.
    for (int m = 0; m < manifolds; ++m)
    {
        btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        contactmaterials::Refresh(manifold, *this);
        for (int p = 0; p < manifold.getNumContacts(); ++p)
        {
            btManifoldPoint& point = manifold.getContactPoint(p);
            // With 0.01 allowed, a point 0.03 deep is solved as 0.02 deep, and one 0.005 deep as
            // exactly touching. The cap at zero keeps a shallow contact from turning into a gap,
            // which the solver would let close. Points still apart are left alone.
            if (point.getDistance() < 0.0f)
                point.setDistance(std::min(0.0f, point.getDistance() + allowed));
        }
    }
    for (Cloth* cloth : m_Cloths)
        cloth->BeforeSolve();
}

void Scene::SetGravity(const Vec3& gravity)
{
    if (!IsFinite(gravity))
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidParameter, "gravity must be finite");
        return;
    }
    // Set in two places because Bullet's soft bodies, the cloths, take gravity from the world info
    // and not from the world.
    m_World->world.setGravity(ToBullet(gravity));
    m_World->world.getWorldInfo().m_gravity = ToBullet(gravity);
}

Vec3 Scene::GetGravity() const
{
    return FromBullet(m_World->world.getGravity());
}

void Scene::SetTiming(float maxTimestep, int maxIterations, int method)
{
    // The three values are taken together or not at all; a refused call leaves the old timing in
    // force.
    if (!std::isfinite(maxTimestep) || maxTimestep <= 0.0f || maxIterations < 1 ||
        method != kTimestepVariable)
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidParameter,
                  "the timing (%g seconds, %d steps, method %d) is not valid", maxTimestep,
                  maxIterations, method);
        return;
    }
    m_MaxTimestep = maxTimestep;
    m_MaxIterations = maxIterations;
    m_TimestepMethod = method;
}

void Scene::GetTiming(float* maxTimestep, int* maxIterations, int* method) const
{
    *maxTimestep = m_MaxTimestep;
    *maxIterations = m_MaxIterations;
    *method = m_TimestepMethod;
}

// --- collision filtering -------------------------------------------------------------------

void Scene::SetGroupCollisionFlag(int group1, int group2, bool collide)
{
    if (!CollisionFilter::IsValidGroup(group1) || !CollisionFilter::IsValidGroup(group2))
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidParameter,
                  "collision groups %d and %d are not both between 0 and %d", group1, group2,
                  kCollisionGroupCount - 1);
        return;
    }
    // Dropping contacts for a group change goes through every pair in the scene and wakes its
    // bodies, so a call that changes nothing stops here.
    if (m_Filter.GetGroupFlag(group1, group2) == collide)
        return;
    m_Filter.SetGroupFlag(group1, group2, collide);
    DropContacts(nullptr, nullptr);
}

bool Scene::GetGroupCollisionFlag(int group1, int group2) const
{
    if (!CollisionFilter::IsValidGroup(group1) || !CollisionFilter::IsValidGroup(group2))
        return false;
    return m_Filter.GetGroupFlag(group1, group2);
}

void Scene::SetShapePairFlags(Shape& shape1, Shape& shape2, uint32_t flags)
{
    if (&shape1.GetActor().GetScene() != this || &shape2.GetActor().GetScene() != this ||
        &shape1 == &shape2)
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidParameter,
                  "shape pair flags need two different shapes of the scene");
        return;
    }
    m_Filter.SetPairFlags(shape1, shape2, flags);
    // Contacts made under the old flags would otherwise last while the shapes stay together.
    DropContacts(&shape1.GetActor(), &shape2.GetActor());
}

uint32_t Scene::GetShapePairFlags(Shape& shape1, Shape& shape2) const
{
    return m_Filter.GetPairFlags(shape1, shape2);
}

void Scene::SetActorGroupPairFlags(int group1, int group2, uint32_t flags)
{
    if (!IsValidActorGroup(group1) || !IsValidActorGroup(group2))
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidParameter,
                  "actor groups %d and %d are not both between 0 and %d", group1, group2,
                  kActorGroupCount - 1);
        return;
    }
    // Stored both ways round, so that a reader may name the groups in either order: 2 with 5
    // writes [2][5] and [5][2].
    m_ActorGroupPairFlags[group1][group2] = flags;
    m_ActorGroupPairFlags[group2][group1] = flags;
}

uint32_t Scene::GetActorGroupPairFlags(int group1, int group2) const
{
    if (!IsValidActorGroup(group1) || !IsValidActorGroup(group2))
        return 0;
    return m_ActorGroupPairFlags[group1][group2];
}

// The bodies of the dropped pairs wake, so that they meet the changed world at the next step.
void Scene::DropContacts(const Actor* actor1, const Actor* actor2)
{
    btOverlappingPairCache& pairs = *m_World->broadphase.getOverlappingPairCache();
    btDispatcher& dispatcher = m_World->dispatcher;
    const btBroadphaseProxy* proxy1 =
        actor1 != nullptr ? actor1->GetBody().getBroadphaseHandle() : nullptr;
    const btBroadphaseProxy* proxy2 =
        actor2 != nullptr ? actor2->GetBody().getBroadphaseHandle() : nullptr;
    const auto involved = [proxy1, proxy2](const btBroadphasePair& pair)
    {
        // A null proxy matches every pair. Two nulls therefore pick all pairs, one actor picks
        // each pair it is part of, and two actors pick only the pairs between them.
        const auto is = [&pair](const btBroadphaseProxy* proxy)
        { return proxy == nullptr || pair.m_pProxy0 == proxy || pair.m_pProxy1 == proxy; };
        return is(proxy1) && is(proxy2);
    };
    btBroadphasePairArray& all = pairs.getOverlappingPairArray();
    for (int i = 0; i < all.size(); ++i)
        if (involved(all[i]))
        {
            static_cast<btCollisionObject*>(all[i].m_pProxy0->m_clientObject)->activate();
            static_cast<btCollisionObject*>(all[i].m_pProxy1->m_clientObject)->activate();
            // Cleaning frees the pair's collision algorithm with its contacts but leaves the pair
            // in the array, so the index stays good and the next detection builds the contacts
            // anew.
            pairs.cleanOverlappingPair(all[i], &dispatcher);
        }
}

// --- materials -----------------------------------------------------------------------------

bool Scene::GrowMaterialSlots(int count)
{
    if (count <= m_MaterialCapacity)
        return true;
    // Capacity starts at 8 and doubles up to the limit: a ninth material makes room for 16.
    // Growing by doubling keeps reallocations rare.
    const int capacity =
        std::min(kMaxMaterialCount,
                 std::max(count, std::max(kFirstMaterialCapacity, m_MaterialCapacity * 2)));
    Material** grown = static_cast<Material**>(
        kitmemory::Reallocate(m_Materials, static_cast<size_t>(capacity) * sizeof(Material*)));
    // The members still describe the old table here, so the scene goes on with it.
    if (grown == nullptr)
        return false;
    // CreateMaterial takes a null slot for a free one, so the new part must not hold leftovers.
    std::fill(grown + m_MaterialCapacity, grown + capacity, nullptr);
    m_Materials = grown;
    m_MaterialCapacity = capacity;
    return true;
}

Material* Scene::CreateMaterial(const MaterialDescription& description)
{
    if (!description.IsValid())
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidParameter,
                  "the material description is not valid");
        return nullptr;
    }
    // Takes the lowest free slot: with 0, 1 and 2 made and 1 released, the next material gets
    // index 1 again. An index kept after a release may thus come to name another material.
    int index = 0;
    while (index < m_MaterialSlots && m_Materials[index] != nullptr)
        ++index;
    if (index == kMaxMaterialCount)
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidOperation,
                  "a scene holds at most %d materials", kMaxMaterialCount);
        return nullptr;
    }
    // Room comes first, so that no material is made without a slot to own it. Either failure ends
    // in the same report.
    Material* material =
        GrowMaterialSlots(index + 1) ? new Material(*this, index, description) : nullptr;
    if (material == nullptr)
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorOutOfMemory,
                  "the physics kit has no memory for a material");
        return nullptr;
    }
    m_Materials[index] = material;
    m_MaterialSlots = std::max(m_MaterialSlots, index + 1);
    return material;
}

void Scene::ReleaseMaterial(Material& material)
{
    const int index = material.GetIndex();
    // Another scene's material may well have an index that is in range here, so the pointer in the
    // slot decides.
    if (index < 0 || index >= m_MaterialSlots || m_Materials[index] != &material)
    {
        KIT_ASSERT_VIOLATION(&m_Sdk.GetMessages(),
                             "a material of another scene was to be released");
        return;
    }
    if (index == 0)
    {
        KIT_ERROR(&m_Sdk.GetMessages(), kErrorInvalidOperation,
                  "the default material of a scene cannot be released");
        return;
    }
    delete &material;
    m_Materials[index] = nullptr;
    // Drops the empty slots at the end, so searches stay short. With slots 0 to 3 and 2 already
    // empty, releasing 3 brings the count to 2. Slot 0 always stays.
    while (m_MaterialSlots > 1 && m_Materials[m_MaterialSlots - 1] == nullptr)
        --m_MaterialSlots;
}

// --- actors --------------------------------------------------------------------------------

Actor* Scene::CreateActor(const ActorDescription& description)
{
    // A refused description yields null and never enters the list, so the loops over actors need
    // no null test.
    Actor* actor = Actor::Create(*this, description);
    if (actor != nullptr)
        m_Actors.push_back(actor);
    return actor;
}

void Scene::ReleaseActor(Actor& actor)
{
    std::vector<Actor*, KitStlAllocator<Actor*>>::iterator found =
        std::find(m_Actors.begin(), m_Actors.end(), &actor);
    if (found == m_Actors.end())
    {
        KIT_ASSERT_VIOLATION(&m_Sdk.GetMessages(), "an actor of another scene was to be released");
        return;
    }
    m_Actors.erase(found);
    m_Contacts.ForgetActor(actor);
    // The joints are unbound, not deleted: they stay in the scene's list until released
    // themselves. The loop relies on Unbind taking the joint off the actor's list, and it must
    // finish while the body still exists.
    while (!actor.GetJoints().empty())
        actor.GetJoints().back()->Unbind();
    delete &actor;
}

// --- joints --------------------------------------------------------------------------------

template <class KindOfJoint, class Description>
KindOfJoint* Scene::AddJoint(const Description& description)
{
    // The three CreateJoint overloads meet here; the description's type picks the kind of joint.
    KindOfJoint* joint = Joint::Make<KindOfJoint>(*this, description);
    if (joint != nullptr)
        m_Joints.push_back(joint);
    return joint;
}

RevoluteJoint* Scene::CreateJoint(const RevoluteJointDescription& description)
{
    return AddJoint<RevoluteJoint>(description);
}

SixAxisJoint* Scene::CreateJoint(const SixAxisJointDescription& description)
{
    return AddJoint<SixAxisJoint>(description);
}

DistanceJoint* Scene::CreateJoint(const DistanceJointDescription& description)
{
    return AddJoint<DistanceJoint>(description);
}

void Scene::ReleaseJoint(Joint& joint)
{
    std::vector<Joint*, KitStlAllocator<Joint*>>::iterator found =
        std::find(m_Joints.begin(), m_Joints.end(), &joint);
    if (found == m_Joints.end())
    {
        KIT_ASSERT_VIOLATION(&m_Sdk.GetMessages(), "a joint of another scene was to be released");
        return;
    }
    m_Joints.erase(found);
    // A break still waiting to be told would otherwise hand the report a deleted joint.
    m_JointBreaks.erase(std::remove_if(m_JointBreaks.begin(), m_JointBreaks.end(),
                                       [&joint](const JointBreak& broken)
                                       { return broken.joint == &joint; }),
                        m_JointBreaks.end());
    delete &joint;
}

void Scene::AfterSubstep()
{
    for (Joint* joint : m_Joints)
    {
        if (joint->GetState() == kJointSimulating)
            joint->AfterSubstep();
        float load = 0.0f;
        // Breaks are only noted here. Telling them now could release a joint and so change the
        // list this loop is walking.
        if (joint->BreaksUnderLoad(&load))
            m_JointBreaks.push_back(JointBreak{joint, load});
    }
}

// A joint the report has released is gone from the list by the time the next one is told.
void Scene::ReportJointBreaks()
{
    while (!m_JointBreaks.empty())
    {
        // Copied and taken off the queue before the report is called, since releasing a joint
        // erases from this same queue. A true answer from the report releases the joint; with no
        // report set, the queue is simply emptied.
        const JointBreak broken = m_JointBreaks.front();
        m_JointBreaks.erase(m_JointBreaks.begin());
        if (m_JointBreakReport != nullptr &&
            m_JointBreakReport->OnJointBreak(broken.load, *broken.joint))
            ReleaseJoint(*broken.joint);
    }
}

// --- cloths -------------------------------------------------------------------------------

Cloth* Scene::CreateCloth(const ClothDescription& description)
{
    Cloth* cloth = Cloth::Create(*this, description);
    if (cloth != nullptr)
        m_Cloths.push_back(cloth);
    return cloth;
}

void Scene::ReleaseCloth(Cloth& cloth)
{
    std::vector<Cloth*, KitStlAllocator<Cloth*>>::iterator found =
        std::find(m_Cloths.begin(), m_Cloths.end(), &cloth);
    if (found == m_Cloths.end())
    {
        KIT_ASSERT_VIOLATION(&m_Sdk.GetMessages(), "a cloth of another scene was to be released");
        return;
    }
    // Off the list before it is deleted, so that no later step reaches it.
    m_Cloths.erase(found);
    delete &cloth;
}

void Scene::ForgetShape(Shape& shape)
{
    // Everything that keeps a pointer to the shape must let go of it here, while the shape and its
    // geometry can still be read. A new tracker of shapes needs its own line below.
    if (m_TearingDown)
        return;
    m_Filter.ForgetShape(shape);
    m_Triggers.ForgetShape(shape);
    m_Contacts.ForgetShape(shape);
    for (Wheel* wheel : m_Wheels)
        wheel->ForgetGround(shape);
    m_Sdk.CountForgetVisits(m_Wheels.size());
    for (Cloth* cloth : m_Cloths)
        cloth->DetachFromShape(shape);
    ForgetGeometry(shape.GetGeometry());
}

void Scene::AddWheel(Wheel& wheel)
{
    m_Wheels.push_back(&wheel);
}

void Scene::RemoveWheel(Wheel& wheel)
{
    if (m_TearingDown)
        return;
    std::vector<Wheel*, KitStlAllocator<Wheel*>>::iterator found =
        std::find(m_Wheels.begin(), m_Wheels.end(), &wheel);
    // A wheel that is not in the list is passed over without a report.
    if (found != m_Wheels.end())
        m_Wheels.erase(found);
}

// The cache's bucket walk costs the same for an empty cache, which a scene without cloth keeps.
void Scene::ForgetGeometry(const btCollisionShape& geometry)
{
    btSparseSdf<3>& distances = m_World->world.getWorldInfo().m_sparsesdf;
    if (distances.ncells == 0)
        return;
    // Cells are found by the geometry's address, so any left behind could answer for a new shape
    // made at the same place. Bullet only compares the pointer, which is why the const may be cast
    // away.
    distances.RemoveReferences(const_cast<btCollisionShape*>(&geometry));
}

// --- what the scene holds ------------------------------------------------------------------

int Scene::GetStaticShapeCount() const
{
    // Counts shapes, not actors: two static actors with 3 shapes and 1 shape give 4.
    int count = 0;
    for (const Actor* actor : m_Actors)
        if (!actor->IsDynamic())
            count += actor->GetShapeCount();
    return count;
}

int Scene::GetJointCount() const
{
    return static_cast<int>(m_Joints.size());
}

int Scene::GetClothCount() const
{
    // Asks the simulation's own soft bodies rather than m_Cloths, so it tells what is in the
    // world; GetParticleCount sums the nodes of the same array.
    return m_World->world.getSoftBodyArray().size();
}

int Scene::GetParticleCount() const
{
    int count = 0;
    const btSoftBodyArray& cloths = m_World->world.getSoftBodyArray();
    for (int i = 0; i < cloths.size(); ++i)
        count += cloths[i]->m_nodes.size();
    return count;
}
} // namespace physicskit
