#pragma once

#include "Platform/PhysicsKit/CompoundPairAlgorithm.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

namespace physicskit
{
class Scene;

// The simulation's world with a step of the kit's own: a number of equal sub-steps in which the
// forces and gravity of the step act throughout, then the forces are cleared. Its scene sees
// every sub-step's contacts between collision detection and the solver.
class SteppedWorld : public btSoftRigidDynamicsWorld
{
public:
    SteppedWorld(Scene& scene, btDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                 btConstraintSolver* solver, btCollisionConfiguration* configuration);
    void Advance(btScalar substep, int substeps);

protected:
    void solveConstraints(btContactSolverInfo& solverInfo) override;
    // Moves the bodies to the end of the sub-step. A body that would move farther than its
    // swept sphere sweeps that sphere and stops where it first meets a shape it collides with
    // (the simulation's own sweep skips bodies of several shapes, as every actor is).
    void integrateTransforms(btScalar timeStep) override;

private:
    // The share of the motion the body's swept sphere travels before it meets a shape; 1 when
    // it meets none.
    btScalar SweptFraction(btRigidBody& body, const btTransform& predicted);

    Scene& m_Scene;
};

// Everything one scene simulates with, in the order it is made (for the kit's own sources only).
struct SimulationWorld : public KitAllocated
{
    CompoundPairAlgorithm::CreateFunc compoundPairs;
    btSoftBodyRigidBodyCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    SteppedWorld world;

    explicit SimulationWorld(Scene& scene);
};
} // namespace physicskit
