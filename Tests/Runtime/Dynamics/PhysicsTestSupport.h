#pragma once

#include "Runtime/BaseClasses/ManagerContext.h"
#include "Runtime/Dynamics/PhysicMaterial.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <gtest/gtest.h>

// The object model (which starts the physics kit) and a physics manager made as the loader makes
// a missing one, in slot 10 unless asked otherwise; it is destroyed after each test.
class PhysicsTest : public testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }
    void SetUp() override;
    void TearDown() override;

    PhysicsManager* MakeManager(bool inSlot);
    // A physic material with a name, awake.
    PhysicMaterial* MakeMaterial(const char* name);
    const physicskit::Material& KitDefaultMaterial() const;

    PhysicsManager* manager = nullptr;
};
