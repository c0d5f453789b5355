#pragma once

#include "Platform/PhysicsKit/KitMath.h"
#include "Platform/PhysicsKit/KitMemory.h"

#include <cstdint>
#include <vector>

namespace physicskit
{
class ByteStream;
class MessageSink;

typedef std::vector<Vec3, KitStlAllocator<Vec3>> CookedVertices;

struct CookedTriangleMesh
{
    CookedVertices vertices;
    // Three indices a triangle, each below the vertex count.
    std::vector<uint32_t, KitStlAllocator<uint32_t>> triangles;
};

struct CookedConvexMesh
{
    CookedVertices vertices;
};

struct CookedClothMesh
{
    CookedVertices vertices;
    // Three indices a triangle, each below the vertex count.
    std::vector<uint16_t, KitStlAllocator<uint16_t>> triangles;
    // The ClothMeshFlag bits.
    uint32_t flags = 0;
};

// The kit's cooked format (for the kit's own sources only), in the machine's byte order: the
// four bytes "VKCM", the format version, the kind (1 triangle mesh, 2 convex hull, 3 cloth mesh),
// for a cloth mesh its flags, the vertex count and for a triangle or cloth mesh the triangle
// count, then the vertices (three floats each) and the triangles (three 32-bit indices each, for a
// cloth mesh three 16-bit ones). The readers refuse, with a report, a stream of another
// kind or version, one that ends early, counts beyond the kit's limits, non-finite vertices and
// indices beyond the vertices; they never read past what the stream holds, and grow their
// arrays only as the data arrives.
namespace cookedmesh
{
void WriteTriangleMesh(const CookedTriangleMesh& mesh, ByteStream& stream);
void WriteConvexMesh(const CookedConvexMesh& mesh, ByteStream& stream);
bool ReadTriangleMesh(ByteStream& stream, MessageSink* messages, CookedTriangleMesh* mesh);
bool ReadConvexMesh(ByteStream& stream, MessageSink* messages, CookedConvexMesh* mesh);
void WriteClothMesh(const CookedClothMesh& mesh, ByteStream& stream);
bool ReadClothMesh(ByteStream& stream, MessageSink* messages, CookedClothMesh* mesh);
} // namespace cookedmesh
} // namespace physicskit
