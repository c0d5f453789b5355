#pragma once

#include <cstdint>

namespace physicskit
{
class ByteStream;
class MessageSink;

// The version of the cooked format this kit writes and reads.
constexpr uint32_t kCookedFormatVersion = 1;

enum TriangleMeshFlag
{
    // The triangles hold 16-bit vertex indices (32-bit otherwise).
    kTriangleMesh16BitIndices = 1,
    // Each triangle is cooked with its winding reversed.
    kTriangleMeshFlipNormals = 2,
};

// Points are three floats each, at the stride given in bytes; triangles three indices each.
struct TriangleMeshDescription
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    uint32_t pointStride = 12;
    uint32_t triangleStride = 12;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = 0;
};

struct ConvexMeshDescription
{
    uint32_t vertexCount = 0;
    uint32_t pointStride = 12;
    const void* points = nullptr;
};

enum ClothMeshFlag : uint32_t
{
    // The triangles hold 16-bit vertex indices; the only index size a cloth takes.
    kClothMesh16BitIndices = 2,
    // Cloths made from the mesh may tear.
    kClothMeshTearable = 0x100,
};

// Vertex and index numbers of a cloth are 16 bits wide.
constexpr uint32_t kMaxClothVertices = 0x10000;

// The welded shape of a cloth: points of three floats at the point stride, triangles of three
// 16-bit indices at the triangle stride (both in bytes). Masses come from the cloth's density.
struct ClothMeshDescription
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    uint32_t pointStride = 12;
    uint32_t triangleStride = 6;
    const void* points = nullptr;
    const void* triangles = nullptr;
    uint32_t flags = kClothMesh16BitIndices;
};

// Limits of a cooked mesh.
constexpr uint32_t kMaxCookedVertices = 1u << 24;
constexpr uint32_t kMaxCookedTriangles = 1u << 24;

// Cooking turns a caller's mesh into a stream of the kit's own versioned format, from which the
// SDK makes kit meshes (Sdk.h). It keeps no state of its own besides its message sink, so the
// cook functions may run on any thread at once, the loading thread included.

// False, with a report, for a format version the kit does not write. messages receives the
// cooking reports until CloseCooking.
bool InitCooking(uint32_t formatVersion, MessageSink* messages);
void CloseCooking();
bool IsCookingInitialized();

// Checks the description (counts, strides, finite points, indices below the vertex count),
// applies the flags and writes the triangles in their order. False, with a report, when cooking
// is not initialised or the description is refused; the stream may then hold a partial record.
bool CookTriangleMesh(const TriangleMeshDescription& description, ByteStream& stream);
// Computes the convex hull of the points and writes its corners. False, with a report, when
// cooking is not initialised, the description is refused or the points span no volume (they
// lie in one plane).
bool CookConvexMesh(const ConvexMeshDescription& description, ByteStream& stream);
// Checks the description (16-bit indices, at least one triangle, at most kMaxClothVertices finite
// points, indices below the vertex count) and writes the mesh with its tearable flag. False, with
// a report, when cooking is not initialised or the description is refused.
bool CookClothMesh(const ClothMeshDescription& description, ByteStream& stream);
} // namespace physicskit
