/*
 * Advances a scene's rigid and soft bodies by fixed substeps and keeps fast bodies from passing
 * through others. Advance runs the whole step; within each substep the Bullet base class calls
 * back into solveConstraints once contacts are found, then into integrateTransforms to move the
 * bodies. A body that moves far enough is swept as a sphere by SweptFraction, with SweepResult
 * choosing which hits count, and is moved only as far as the first of them. The scene is called
 * before each solve and after each substep.
 */
#include "Platform/PhysicsKit/SimulationWorld.h"

#include "Platform/PhysicsKit/Actor.h"
#include "Platform/PhysicsKit/Scene.h"
#include "Platform/PhysicsKit/Shape.h"
#include "Platform/PhysicsKit/SweepShapes.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace physicskit
{
namespace
{
// The first shape of another actor the swept sphere of a body meets moving towards it, of those
// the body's shapes collide with.
struct SweepResult : public btCollisionWorld::ClosestConvexResultCallback
{
    const btRigidBody& moving;
    const CollisionFilter& filter;
    // Least approach along the hit normal, in units of length, that counts as a hit. With 0.04
    // here, a motion of (1, -0.03, 0) onto a normal of (0, 1, 0) gives -0.03 and is ignored, while
    // (1, -0.5, 0) gives -0.5 and counts.
    btScalar allowedPenetration;

    SweepResult(const btRigidBody& body, const btVector3& from, const btVector3& to,
                const CollisionFilter& sceneFilter, btScalar allowed)
        : ClosestConvexResultCallback(from, to)
        , moving(body)
        , filter(sceneFilter)
        , allowedPenetration(allowed)
    {
    }

    // Replaces the base class's group and mask test, so filtering is left to CollidesWith once the
    // shape that was hit is known.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return proxy->m_clientObject != &moving;
    }

    // One colliding pair is enough, since the sphere stands for the whole body; a body without an
    // actor collides with everything.
    bool CollidesWith(const Shape& other) const
    {
        const Actor* actor = static_cast<const Actor*>(moving.getUserPointer());
        if (actor == nullptr)
            return true;
        for (int i = 0; i < actor->GetShapeCount(); ++i)
            if (filter.ShouldCollide(*actor->GetShape(i), other))
                return true;
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result,
                             bool normalInWorldSpace) override
    {
        const Actor* actor =
            static_cast<const Actor*>(result.m_hitCollisionObject->getUserPointer());
        if (actor == nullptr)
            return 1.0f;
        // A hit on a triangle mesh names the triangle, not the compound's child.
        uint32_t triangle = 0;
        const Shape* other = SweptShapeOf(*actor, result.m_localShapeInfo, &triangle);
        if (other == nullptr || !CollidesWith(*other))
            return 1.0f;
        // Motion away from the surface, or along it, is not stopped.
        if (result.m_hitNormalLocal.dot(m_convexToWorld - m_convexFromWorld) >= -allowedPenetration)
            return 1.0f;
        // Only this call records a hit and lowers the closest fraction; the early returns above
        // leave the result as it was, so the sweep can still find another surface.
        return ClosestConvexResultCallback::addSingleResult(result, normalInWorldSpace);
    }
};
} // namespace

SteppedWorld::SteppedWorld(Scene& scene, btDispatcher* dispatcher,
                           btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                           btCollisionConfiguration* configuration)
    : btSoftRigidDynamicsWorld(dispatcher, broadphase, solver, configuration)
    , m_Scene(scene)
{
}

void SteppedWorld::solveConstraints(btContactSolverInfo& solverInfo)
{
    m_Scene.BeforeSolve();
    btSoftRigidDynamicsWorld::solveConstraints(solverInfo);
}

btScalar SteppedWorld::SweptFraction(btRigidBody& body, const btTransform& predicted)
{
    btSphereShape sphere(body.getCcdSweptSphereRadius());
    SweepResult result(body, body.getWorldTransform().getOrigin(), predicted.getOrigin(),
                       m_Scene.GetFilter(), getDispatchInfo().m_allowedCcdPenetration);
    convexSweepTest(&sphere, body.getWorldTransform(), predicted, result);
    return result.hasHit() ? result.m_closestHitFraction : 1.0f;
}

void SteppedWorld::integrateTransforms(btScalar timeStep)
{
    btTransform predicted;
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
    {
        btRigidBody& body = *m_nonStaticRigidBodies[i];
        body.setHitFraction(1.0f);
        if (!body.isActive() || body.isStaticOrKinematicObject())
            continue;
        body.predictIntegratedTransform(timeStep, predicted);
        const btScalar motion =
            (predicted.getOrigin() - body.getWorldTransform().getOrigin()).length2();
        const btScalar threshold = body.getCcdSquareMotionThreshold();
        // Both sides are squared lengths: a threshold of 0.01 starts the sweep once a body moves
        // more than 0.1 in a substep. Zero turns it off for the body.
        if (getDispatchInfo().m_useContinuous && threshold != 0.0f && threshold < motion)
        {
            const btScalar fraction = SweptFraction(body, predicted);
            // Predicting again over the shortened time stops the body at the hit without changing
            // its velocity: a fraction of 0.5 moves it for half the substep.
            if (fraction < 1.0f)
                body.predictIntegratedTransform(timeStep * fraction, predicted);
        }
        body.proceedToTransform(predicted);
    }
}

void SteppedWorld::Advance(btScalar substep, int substeps)
{
    // Kinematic bodies get their velocity from their move over the whole advance, so the time must
    // cover all substeps: 0.1 over two substeps of 0.01 gives 5 per second.
    saveKinematicState(substep * static_cast<btScalar>(substeps));
    applyGravity();
    for (int i = 0; i < substeps; ++i)
    {
        internalSingleStepSimulation(substep);
        synchronizeMotionStates();
        m_Scene.AfterSubstep();
    }
    // Forces and gravity are added once and must last through every substep, so they are cleared
    // only after the loop.
    clearForces();
}

SimulationWorld::SimulationWorld(Scene& scene)
    : dispatcher(&configuration)
    , world(scene, &dispatcher, &broadphase, &solver, &configuration)
{
    dispatcher.registerCollisionCreateFunc(COMPOUND_SHAPE_PROXYTYPE, COMPOUND_SHAPE_PROXYTYPE,
                                           &compoundPairs);
    btContactSolverInfo& solverInfo = world.getSolverInfo();
    // Two friction directions per contact, and directions set by the contact materials kept
    // (anisotropic friction); other contacts still take theirs from the sliding velocity.
    solverInfo.m_solverMode |=
        SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
}
} // namespace physicskit
