/*
 * Builds the meshes, cloths and bars that the cloth tests share and steps them with the scene.
 * Meshes are kept in one list so that they can be destroyed after the test, and cloths in another
 * so that Step can run their fixed updates. Cloths are held there by PPtr, which lets a test
 * destroy one and go on stepping the rest.
 */
#include "Tests/Runtime/Dynamics/ClothTestSupport.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Tests/Support/Runtime/MeshForTests.h"

// The base class runs first because it takes down the game objects, whose cloths still refer to
// the meshes destroyed after it.
void ClothTest::TearDown()
{
    stepped.clear();
    ColliderTest::TearDown();
    for (Mesh* mesh : meshes)
        DestroyMesh(mesh);
    meshes.clear();
}

Mesh& ClothTest::MakeMesh(const std::vector<Vector3f>& vertices,
                          const std::vector<uint16_t>& triangles)
{
    Mesh* mesh = NewMesh();
    meshes.push_back(mesh);
    mesh->SetVertices(vertices.data(), static_cast<uint32_t>(vertices.size()));
    if (!triangles.empty())
        mesh->SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, false);
    return *mesh;
}

Mesh& ClothTest::MakeSheet(int cells, float size, bool hanging)
{
    std::vector<Vector3f> vertices;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uv;
    std::vector<ColorRGBA32> colors;
    const float step = size / static_cast<float>(cells);
    // Vertices go row by row, so the one at a row and column has the number row * (cells + 1) +
    // column; with 3 cells, row 1 and column 1 give 5. The triangle indices and the tests' own
    // arithmetic rely on this order.
    for (int row = 0; row <= cells; ++row)
        for (int column = 0; column <= cells; ++column)
        {
            const float across = static_cast<float>(column) * step;
            const float down = static_cast<float>(row) * step;
            vertices.push_back(hanging ? Vector3f(across, -down, 0.0F)
                                       : Vector3f(across, 0.0F, down));
            normals.push_back(hanging ? Vector3f(0.0F, 0.0F, -1.0F) : Vector3f(0.0F, 1.0F, 0.0F));
            uv.push_back(Vector2f(across / size, down / size));
            colors.push_back(
                ColorRGBA32(static_cast<uint8_t>(row), static_cast<uint8_t>(column), 0, 255));
        }
    Mesh& mesh = MakeMesh(vertices, GridTriangles(cells));
    mesh.SetNormals(normals.data(), static_cast<uint32_t>(normals.size()));
    mesh.SetUv(0, uv.data(), static_cast<uint32_t>(uv.size()));
    mesh.SetColors(colors.data(), static_cast<uint32_t>(colors.size()));
    return mesh;
}

Vektu::InteractiveCloth& ClothTest::MakeCloth(Mesh* mesh, const Vector3f& position)
{
    Vektu::GameObject& gameObject = MakeGameObject("InteractiveCloth");
    // The position must be set before the mesh, since SetMesh builds the cloth with its vertices
    // in world space.
    gameObject.GetComponentT<Transform>().SetPosition(position);
    Vektu::InteractiveCloth& cloth = *gameObject.QueryComponentT<Vektu::InteractiveCloth>();
    // A null mesh leaves the cloth unbuilt, so that a test can first set what the build depends
    // on.
    if (mesh != nullptr)
        cloth.SetMesh(PPtr<Mesh>(mesh));
    stepped.push_back(PPtr<Vektu::Cloth>(&cloth));
    return cloth;
}

Collider& ClothTest::MakeBar(const Vector3f& position, const Vector3f& size)
{
    BoxCollider& bar = Make<BoxCollider>("BoxCollider", position);
    bar.SetSize(size);
    return bar;
}

void ClothTest::Step(int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        for (const PPtr<Vektu::Cloth>& cloth : stepped)
            if (Vektu::Cloth* alive = cloth; alive != nullptr && alive->IsAddedToManager())
                alive->FixedUpdate();
        physicskit::Scene* scene = GetDynamicsScene();
        scene->Simulate(kStep);
        scene->FetchResults(true);
    }
}
