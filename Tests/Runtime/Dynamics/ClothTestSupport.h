#pragma once

#include "Runtime/Dynamics/InteractiveCloth.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Tests/Runtime/Dynamics/ColliderTestSupport.h"

#include <vector>

// Interactive cloths on meshes the tests make, stepped as the fixed step steps them: each step
// runs the cloths' fixed update, then the main scene by 0.02 seconds. Meshes are destroyed after
// each test, with the game objects of ColliderTest.
class ClothTest : public ColliderTest
{
protected:
    static constexpr float kStep = 0.02F;

    void TearDown() override;

    // A square sheet of cells x cells quads of the size, hanging in the x-y plane below y = 0
    // (or lying in the x-z plane), with normals along z (or y), texture coordinates that are its
    // grid position over the size and colours of the grid position.
    Mesh& MakeSheet(int cells, float size, bool hanging = true);
    Mesh& MakeMesh(const std::vector<Vector3f>& vertices, const std::vector<uint16_t>& triangles);
    // An active game object at the position with an interactive cloth; with a mesh, built on it.
    Vektu::InteractiveCloth& MakeCloth(Mesh* mesh, const Vector3f& position = Vector3f::zero);
    // A box collider, static, at the position with the size.
    Collider& MakeBar(const Vector3f& position, const Vector3f& size);
    // Fixed updates and steps of the main scene.
    void Step(int steps);
    static int KitClothMeshes() { return GetDynamicsSDK()->GetClothMeshCount(); }

    std::vector<Mesh*> meshes;
    std::vector<PPtr<Vektu::Cloth>> stepped;
};
