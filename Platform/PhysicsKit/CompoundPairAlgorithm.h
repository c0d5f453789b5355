#pragma once

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace physicskit
{
// The collision of two actors' compounds (for the kit's own sources only). Most actors hold one
// shape, and the simulation's own compound pair keeps a table of child pairs, a tree walk and a
// refresh pass for that one pair of shapes every step; two compounds of one child each are
// collided here directly, step for step as the simulation would: the children's bounds and the
// child filter decide, the children's algorithm lives while their bounds overlap and is dropped
// when either compound's children change. Any other pair of compounds goes to the simulation's
// own algorithm.
class CompoundPairAlgorithm : public btActivatingCollisionAlgorithm
{
public:
    CompoundPairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                          const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap);
    ~CompoundPairAlgorithm() override;

    void processCollision(const btCollisionObjectWrapper* body0Wrap,
                          const btCollisionObjectWrapper* body1Wrap,
                          const btDispatcherInfo& dispatchInfo,
                          btManifoldResult* resultOut) override;
    btScalar calculateTimeOfImpact(btCollisionObject* body0, btCollisionObject* body1,
                                   const btDispatcherInfo& dispatchInfo,
                                   btManifoldResult* resultOut) override;
    void getAllContactManifolds(btManifoldArray& manifoldArray) override;

    struct CreateFunc : public btCollisionAlgorithmCreateFunc
    {
        btCollisionAlgorithm*
        CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                 const btCollisionObjectWrapper* body0Wrap,
                                 const btCollisionObjectWrapper* body1Wrap) override;
    };

    // The one child of a compound, placed in the world, and its bounds there.
    struct PlacedChild
    {
        const btCollisionShape* shape;
        btTransform world;
        btVector3 min;
        btVector3 max;

        explicit PlacedChild(const btCollisionObjectWrapper* compound);
    };

private:
    void ProcessChildren(const btCollisionObjectWrapper* body0Wrap, const PlacedChild& child0,
                         const btCollisionObjectWrapper* body1Wrap, const PlacedChild& child1,
                         const btDispatcherInfo& dispatchInfo, btManifoldResult* resultOut);
    void RefreshChildManifolds(btManifoldResult* resultOut);
    void Release(btCollisionAlgorithm*& algorithm);

    btPersistentManifold* m_SharedManifold;
    // The children's algorithm while both compounds hold one child, or the simulation's own.
    btCollisionAlgorithm* m_Children = nullptr;
    btCollisionAlgorithm* m_General = nullptr;
    int m_Revision0;
    int m_Revision1;
    btManifoldArray m_Manifolds;
};
} // namespace physicskit
