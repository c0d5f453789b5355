// A 65,000-vertex mesh made into a kit triangle mesh as a mesh collider's cooking does it (its
// positions welded, its 16-bit triangles cooked into a stream and the kit mesh made from the
// stream), beside the same Bullet tree built straight from the mesh's raw arrays: the ratio is
// the price of welding and of the cooked stream between the two.
#include "Bench/Support/BenchmarkMain.h"
#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Dynamics/ErrorStream.h"
#include "Runtime/Dynamics/KitAllocator.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "Runtime/Misc/MeshWelding.h"

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <benchmark/benchmark.h>
#include <vector>

namespace
{
// Quads of a height field, each with four corners of its own as split normals give them, so
// every inner position is held by four vertices: 125 x 130 quads, 65,000 vertices.
struct RawMesh
{
    std::vector<Vector3f> positions;
    std::vector<uint16_t> triangles;
};

RawMesh MakeSplitGrid()
{
    const int columns = 125;
    const int rows = 130;
    RawMesh mesh;
    auto corner = [](int x, int z)
    { return Vector3f(float(x), float((x * 7 + z * 3) % 5) * 0.25f, float(z)); };
    for (int z = 0; z < rows; ++z)
        for (int x = 0; x < columns; ++x)
        {
            const uint16_t first = static_cast<uint16_t>(mesh.positions.size());
            mesh.positions.push_back(corner(x, z));
            mesh.positions.push_back(corner(x, z + 1));
            mesh.positions.push_back(corner(x + 1, z));
            mesh.positions.push_back(corner(x + 1, z + 1));
            const uint16_t quad[6] = {0, 1, 2, 2, 1, 3};
            for (uint16_t index : quad)
                mesh.triangles.push_back(static_cast<uint16_t>(first + index));
        }
    return mesh;
}

const RawMesh& Grid()
{
    static const RawMesh grid = MakeSplitGrid();
    return grid;
}

void BM_WeldAndCook_Kit(benchmark::State& state)
{
    KitAllocator memory;
    ErrorStream messages;
    physicskit::Sdk* sdk =
        physicskit::Sdk::Create(physicskit::kPhysicsKitVersion, memory, messages);
    physicskit::InitCooking(physicskit::kCookedFormatVersion, &messages);
    const RawMesh& grid = Grid();
    for (auto _ : state)
    {
        dynamic_array<Vector3f> positions(kMemGeometryTemp);
        positions.assign(grid.positions.data(), grid.positions.data() + grid.positions.size());
        dynamic_array<uint16_t> triangles(kMemGeometryTemp);
        triangles.assign(grid.triangles.data(), grid.triangles.data() + grid.triangles.size());
        dynamic_array<uint16_t> remap(kMemGeometryTemp);
        WeldVertexArray(positions, triangles, remap);
        physicskit::TriangleMeshDescription description;
        description.flags = physicskit::kTriangleMesh16BitIndices;
        description.vertexCount = static_cast<uint32_t>(positions.size());
        description.triangleCount = static_cast<uint32_t>(triangles.size() / 3);
        description.triangleStride = 3 * sizeof(uint16_t);
        description.points = positions.data();
        description.triangles = triangles.data();
        MemoryStream stream(nullptr, 0);
        physicskit::CookTriangleMesh(description, stream);
        physicskit::TriangleMesh* mesh = sdk->CreateTriangleMesh(stream);
        benchmark::DoNotOptimize(mesh);
        sdk->ReleaseTriangleMesh(*mesh);
    }
    physicskit::CloseCooking();
    sdk->Release();
}

void BM_WeldAndCook_Bullet(benchmark::State& state)
{
    const RawMesh& grid = Grid();
    for (auto _ : state)
    {
        btIndexedMesh part;
        part.m_numTriangles = static_cast<int>(grid.triangles.size() / 3);
        part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(grid.triangles.data());
        part.m_triangleIndexStride = 3 * sizeof(uint16_t);
        part.m_numVertices = static_cast<int>(grid.positions.size());
        part.m_vertexBase = reinterpret_cast<const unsigned char*>(grid.positions.data());
        part.m_vertexStride = sizeof(Vector3f);
        part.m_indexType = PHY_SHORT;
        btTriangleIndexVertexArray arrays;
        arrays.addIndexedMesh(part, PHY_SHORT);
        btBvhTriangleMeshShape tree(&arrays, true, true);
        benchmark::DoNotOptimize(&tree);
    }
}
} // namespace

BENCHMARK(BM_WeldAndCook_Kit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WeldAndCook_Bullet)->Unit(benchmark::kMillisecond);
VEKTU_BENCHMARK_MAIN()
