/*
 * Collides two compound shapes, with a direct path for compounds of one child each and Bullet's
 * general compound algorithm for the rest. Each processCollision call picks the path and releases
 * the other path's algorithm, so m_Children and m_General are not both alive after it. The direct
 * path refreshes the old contacts, places the two children in the world, tests their bounds and
 * runs a child algorithm that is kept between calls. Both wrappers must hold compound shapes,
 * since the casts are unchecked.
 */
#include "Platform/PhysicsKit/CompoundPairAlgorithm.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <LinearMath/btAabbUtil2.h>
#include <new>

namespace physicskit
{
namespace
{
const btCompoundShape& CompoundOf(const btCollisionObjectWrapper* wrapper)
{
    return *static_cast<const btCompoundShape*>(wrapper->getCollisionShape());
}

bool HoldsOneChild(const btCompoundShape& compound)
{
    // ChildNodesOverlap reads the tree's root without a check, so a compound lacking either one
    // has to take the general path.
    return compound.getNumChildShapes() == 1 && compound.getDynamicAabbTree() != nullptr &&
           compound.getDynamicAabbTree()->m_root != nullptr;
}

// The test of the two compounds' trees: the second child's bounds in its compound, carried into
// the first compound's frame, against the first child's.
bool ChildNodesOverlap(const btCompoundShape& compound0, const btCompoundShape& compound1,
                       const btTransform& oneToZero)
{
    const btDbvtAabbMm& volume0 = compound0.getDynamicAabbTree()->m_root->volume;
    const btDbvtAabbMm& volume1 = compound1.getDynamicAabbTree()->m_root->volume;
    btVector3 min, max;
    // The result is an upright box around the turned one, so it can be larger than the child's own
    // bounds but does not miss an overlap of the two boxes.
    btTransformAabb(volume1.Mins(), volume1.Maxs(), 0.0f, oneToZero, min, max);
    return Intersect(volume0, btDbvtAabbMm::FromMM(min, max));
}

bool BoundsOverlap(const CompoundPairAlgorithm::PlacedChild& child0,
                   const CompoundPairAlgorithm::PlacedChild& child1)
{
    return TestAabbAgainstAabb2(child0.min, child0.max, child1.min, child1.max);
}
} // namespace

// The child's transform is applied first and the compound's second; the bounds are then taken in
// world space with no added margin.
CompoundPairAlgorithm::PlacedChild::PlacedChild(const btCollisionObjectWrapper* compound)
    : shape(CompoundOf(compound).getChildShape(0))
    , world(compound->getWorldTransform() * CompoundOf(compound).getChildTransform(0))
{
    shape->getAabb(world, min, max);
}

// Recording the revisions here means the first processCollision sees a change only if a compound
// was altered in between.
CompoundPairAlgorithm::CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                             const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap)
    : btActivatingCollisionAlgorithm(ci, body0Wrap, body1Wrap)
    , m_SharedManifold(ci.m_manifold)
    , m_Revision0(CompoundOf(body0Wrap).getUpdateRevision())
    , m_Revision1(CompoundOf(body1Wrap).getUpdateRevision())
{
}

CompoundPairAlgorithm::~CompoundPairAlgorithm()
{
    Release(m_Children);
    Release(m_General);
}

void CompoundPairAlgorithm::Release(btCollisionAlgorithm*& algorithm)
{
    if (algorithm == nullptr)
        return;
    // The memory belongs to the dispatcher, so the destructor is called by hand and the block
    // handed back there. Clearing the pointer lets a second release do nothing and a later call
    // make a new algorithm.
    algorithm->~btCollisionAlgorithm();
    m_dispatcher->freeCollisionAlgorithm(algorithm);
    algorithm = nullptr;
}

void CompoundPairAlgorithm::processCollision(const btCollisionObjectWrapper* body0Wrap,
                                             const btCollisionObjectWrapper* body1Wrap,
                                             const btDispatcherInfo& dispatchInfo,
                                             btManifoldResult* resultOut)
{
    const btCompoundShape& compound0 = CompoundOf(body0Wrap);
    const btCompoundShape& compound1 = CompoundOf(body1Wrap);
    // A nonzero threshold asks for points between shapes that are still apart, which the direct
    // path's bounds tests would reject, so it takes the general path too.
    if (!HoldsOneChild(compound0) || !HoldsOneChild(compound1) ||
        resultOut->m_closestPointDistanceThreshold != 0.0f)
    {
        Release(m_Children);
        if (m_General == nullptr)
        {
            btCollisionAlgorithmConstructionInfo ci;
            ci.m_dispatcher1 = m_dispatcher;
            // The general algorithm gets the same manifold this one was given, as the child
            // algorithm does.
            ci.m_manifold = m_SharedManifold;
            btCompoundCompoundCollisionAlgorithm::CreateFunc general;
            m_General = general.CreateCollisionAlgorithm(ci, body0Wrap, body1Wrap);
        }
        m_General->processCollision(body0Wrap, body1Wrap, dispatchInfo, resultOut);
        return;
    }
    Release(m_General);
    // Changed children take fresh algorithms, as the simulation's compound pair does.
    if (compound0.getUpdateRevision() != m_Revision0 ||
        compound1.getUpdateRevision() != m_Revision1)
    {
        Release(m_Children);
        m_Revision0 = compound0.getUpdateRevision();
        m_Revision1 = compound1.getUpdateRevision();
    }
    // Done before the bounds tests, so contacts kept from the last call follow the bodies'
    // movement even when the children are not collided again.
    RefreshChildManifolds(resultOut);
    const btTransform oneToZero =
        body0Wrap->getWorldTransform().inverse() * body1Wrap->getWorldTransform();
    // Nothing moves while the children collide, so their placing serves both tests.
    const PlacedChild child0(body0Wrap);
    const PlacedChild child1(body1Wrap);
    if (ChildNodesOverlap(compound0, compound1, oneToZero))
        ProcessChildren(body0Wrap, child0, body1Wrap, child1, dispatchInfo, resultOut);
    // Children whose bounds have parted give up their algorithm; it is looked up afresh when they
    // next meet.
    if (m_Children != nullptr && !BoundsOverlap(child0, child1))
        Release(m_Children);
}

void CompoundPairAlgorithm::RefreshChildManifolds(btManifoldResult* resultOut)
{
    if (m_Children == nullptr)
        return;
    // The array is a member emptied around each use, because getAllContactManifolds appends to it;
    // resizing to 0 keeps its storage for the next call.
    m_Manifolds.resize(0);
    m_Children->getAllContactManifolds(m_Manifolds);
    for (int i = 0; i < m_Manifolds.size(); ++i)
        if (m_Manifolds[i]->getNumContacts() > 0)
        {
            resultOut->setPersistentManifold(m_Manifolds[i]);
            resultOut->refreshContactPoints();
            // The manifold is lent to the result for the refresh only, so none stays set when the
            // children are collided.
            resultOut->setPersistentManifold(nullptr);
        }
    m_Manifolds.resize(0);
}

void CompoundPairAlgorithm::ProcessChildren(const btCollisionObjectWrapper* body0Wrap,
                                            const PlacedChild& child0,
                                            const btCollisionObjectWrapper* body1Wrap,
                                            const PlacedChild& child1,
                                            const btDispatcherInfo& dispatchInfo,
                                            btManifoldResult* resultOut)
{
    // Bullet's global hook can refuse a pair of children. A refusal leaves an existing child
    // algorithm in place, to be released by the caller's bounds test.
    if (gCompoundCompoundChildShapePairCallback != nullptr &&
        !gCompoundCompoundChildShapePairCallback(child0.shape, child1.shape))
        return;
    if (!BoundsOverlap(child0, child1))
        return;
    const btCollisionObjectWrapper wrap0(body0Wrap, child0.shape, body0Wrap->getCollisionObject(),
                                         child0.world, -1, 0);
    const btCollisionObjectWrapper wrap1(body1Wrap, child1.shape, body1Wrap->getCollisionObject(),
                                         child1.world, -1, 0);
    // Found once and then reused, so that the algorithm can carry its contacts from one call to
    // the next.
    if (m_Children == nullptr)
        m_Children = m_dispatcher->findAlgorithm(&wrap0, &wrap1, m_SharedManifold,
                                                 BT_CONTACT_POINT_ALGORITHMS);
    // The result must name the children while they collide. The new wrappers live on this stack
    // frame, so the outer ones have to be put back before returning.
    const btCollisionObjectWrapper* outer0 = resultOut->getBody0Wrap();
    const btCollisionObjectWrapper* outer1 = resultOut->getBody1Wrap();
    resultOut->setBody0Wrap(&wrap0);
    resultOut->setBody1Wrap(&wrap1);
    resultOut->setShapeIdentifiersA(-1, 0);
    resultOut->setShapeIdentifiersB(-1, 0);
    m_Children->processCollision(&wrap0, &wrap1, dispatchInfo, resultOut);
    resultOut->setBody0Wrap(outer0);
    resultOut->setBody1Wrap(outer1);
}

btScalar CompoundPairAlgorithm::calculateTimeOfImpact(btCollisionObject*, btCollisionObject*,
                                                      const btDispatcherInfo&, btManifoldResult*)
{
    // A fraction of 1 is the whole step, so this pair does not shorten the motion.
    return 1.0f;
}

// Both paths are asked because the caller cannot know which one ran last; an absent algorithm adds
// nothing.
void CompoundPairAlgorithm::getAllContactManifolds(btManifoldArray& manifoldArray)
{
    if (m_Children != nullptr)
        m_Children->getAllContactManifolds(manifoldArray);
    if (m_General != nullptr)
        m_General->getAllContactManifolds(manifoldArray);
}

btCollisionAlgorithm* CompoundPairAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0Wrap,
    const btCollisionObjectWrapper* body1Wrap)
{
    static_assert(sizeof(CompoundPairAlgorithm) <= sizeof(btCompoundCompoundCollisionAlgorithm),
                  "the dispatcher's pool holds algorithms no larger than the simulation's own");
    // The block comes from the same dispatcher that later frees it, and placement new builds the
    // algorithm in it.
    void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CompoundPairAlgorithm));
    return new (memory) CompoundPairAlgorithm(ci, body0Wrap, body1Wrap);
}
} // namespace physicskit
