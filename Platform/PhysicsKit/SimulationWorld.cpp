#include "Platform/PhysicsKit/SimulationWorld.h"

#include "Platform/PhysicsKit/Scene.h"

namespace physicskit
{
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

void SteppedWorld::Advance(btScalar substep, int substeps)
{
    saveKinematicState(substep * static_cast<btScalar>(substeps));
    applyGravity();
    for (int i = 0; i < substeps; ++i)
    {
        internalSingleStepSimulation(substep);
        synchronizeMotionStates();
    }
    clearForces();
}

SimulationWorld::SimulationWorld(Scene& scene)
    : dispatcher(&configuration)
    , world(scene, &dispatcher, &broadphase, &solver, &configuration)
{
    btContactSolverInfo& solverInfo = world.getSolverInfo();
    // Two friction directions per contact, and directions set by the contact materials kept
    // (anisotropic friction); other contacts still take theirs from the sliding velocity.
    solverInfo.m_solverMode |=
        SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
}
} // namespace physicskit
