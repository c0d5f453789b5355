/*
 * Stores cooked triangle, convex and cloth meshes in a byte stream and loads them back with
 * checks. Each writer puts down a common header, then the counts, then the arrays, and its reader
 * takes them in exactly that order, so a change to one side needs the same change on the other.
 * The readers chain small steps that stop at the first failure; the failing step has already
 * reported the reason, so callers only pass the false on. After a failure the mesh may be partly
 * filled and must not be used.
 */
#include "Platform/PhysicsKit/CookedMesh.h"

#include "Platform/PhysicsKit/ByteStream.h"
#include "Platform/PhysicsKit/ClothMesh.h"
#include "Platform/PhysicsKit/Cooking.h"
#include "Platform/PhysicsKit/KitMessages.h"

#include <algorithm>
#include <cstring>

namespace physicskit
{
namespace
{
const uint8_t kMagic[4] = {'V', 'K', 'C', 'M'};

// These numbers are stored in the streams, so a value in use cannot change its meaning without
// making existing data unreadable.
enum CookedKind
{
    kCookedTriangleMesh = 1,
    kCookedConvexMesh = 2,
    kCookedClothMesh = 3,
};

// The readers pass the kind they expect, not the one found in the stream, so bad data cannot reach
// the default and be misnamed as cloth.
const char* KindName(uint32_t kind)
{
    switch (kind)
    {
    case kCookedTriangleMesh:
        return "triangle mesh";
    case kCookedConvexMesh:
        return "convex hull";
    default:
        return "cloth mesh";
    }
}

// Arrays are read in pieces of this many elements, so that a count the data does not back never
// allocates more than one piece ahead.
const uint32_t kReadPiece = 4096;

// ReadHeader takes the same three parts in the same order.
void WriteHeader(uint32_t kind, ByteStream& stream)
{
    stream.StoreBuffer(kMagic, sizeof(kMagic));
    stream.StoreDword(kCookedFormatVersion);
    stream.StoreDword(kind);
}

void WriteVertices(const CookedVertices& vertices, ByteStream& stream)
{
    for (const Vec3& vertex : vertices)
    {
        stream.StoreFloat(vertex.x);
        stream.StoreFloat(vertex.y);
        stream.StoreFloat(vertex.z);
    }
}

bool ReadDword(ByteStream& stream, uint32_t* value)
{
    return stream.ReadBuffer(value, sizeof(*value));
}

// Reports why a stream is refused; always false.
bool Refuse(MessageSink* messages, uint32_t kind, const char* reason)
{
    KIT_ERROR(messages, kErrorInvalidParameter, "the cooked %s is refused: %s", KindName(kind),
              reason);
    return false;
}

bool ReadHeader(ByteStream& stream, MessageSink* messages, uint32_t kind)
{
    uint8_t magic[4];
    uint32_t version = 0;
    uint32_t storedKind = 0;
    if (!stream.ReadBuffer(magic, sizeof(magic)) || !ReadDword(stream, &version) ||
        !ReadDword(stream, &storedKind))
        return Refuse(messages, kind, "the stream ends inside its header");
    // The magic is compared first, because the version and kind numbers mean nothing in foreign
    // data. The version comes before the kind, so that data of another version is reported as such
    // whatever its kind field holds.
    if (memcmp(magic, kMagic, sizeof(kMagic)) != 0)
        return Refuse(messages, kind, "it is not cooked data of this kit");
    if (version != kCookedFormatVersion)
    {
        KIT_ERROR(messages, kErrorInvalidParameter,
                  "the cooked %s is refused: it is of format version %u; this kit reads version %u",
                  KindName(kind), version, kCookedFormatVersion);
        return false;
    }
    if (storedKind != kind)
        return Refuse(messages, kind, "the stream holds another kind of mesh");
    return true;
}

// Both limits are inclusive: with a smallest of 3, a count of 3 passes and 2 is refused. The count
// is stored before it is checked, so it may be used only when the result is true.
bool ReadCount(ByteStream& stream, MessageSink* messages, uint32_t kind, uint32_t smallest,
               uint32_t largest, uint32_t* count)
{
    if (!ReadDword(stream, count))
        return Refuse(messages, kind, "the stream ends inside its header");
    if (*count < smallest || *count > largest)
        return Refuse(messages, kind, "a count is beyond the kit's limits");
    return true;
}

// Fills the array with count elements as they arrive; false when the stream ends first.
template <class Array>
bool ReadElements(ByteStream& stream, size_t count, Array* elements)
{
    // The array grows by one piece at a time, and only after the previous piece was read in full.
    // A count of 10000 is read as 4096, 4096 and 1808 elements. When a read fails, the array keeps
    // the size of the unfinished piece.
    elements->clear();
    while (elements->size() < count)
    {
        const size_t start = elements->size();
        const size_t piece = std::min<size_t>(kReadPiece, count - start);
        elements->resize(start + piece);
        const size_t bytes = piece * sizeof(typename Array::value_type);
        // Limiting the piece also keeps the byte count far within 32 bits: 4096 vertices of 12
        // bytes are 49152 bytes.
        if (!stream.ReadBuffer(elements->data() + start, static_cast<uint32_t>(bytes)))
            return false;
    }
    return true;
}

bool ReadVertices(ByteStream& stream, MessageSink* messages, uint32_t kind, uint32_t count,
                  CookedVertices* vertices)
{
    if (!ReadElements(stream, count, vertices))
        return Refuse(messages, kind, "the stream ends inside its vertices");
    // Infinities and NaNs are refused here, before a mesh with them can reach any bounds or
    // distance computation.
    for (const Vec3& vertex : *vertices)
        if (!IsFinite(vertex))
            return Refuse(messages, kind, "a vertex is not finite");
    return true;
}

// The array's element type decides the width read from the stream: two triangles are six indices,
// 24 bytes for a 32-bit array and 12 bytes for a 16-bit one.
template <class Triangles>
bool ReadTriangles(ByteStream& stream, MessageSink* messages, uint32_t kind, uint32_t vertexCount,
                   uint32_t triangleCount, Triangles* triangles)
{
    if (!ReadElements(stream, static_cast<size_t>(triangleCount) * 3, triangles))
        return Refuse(messages, kind, "the stream ends inside its triangles");
    // Indices count from zero, so the vertex count itself is already out of range: with 8
    // vertices, 7 passes and 8 is refused.
    for (uint32_t index : *triangles)
        if (index >= vertexCount)
            return Refuse(messages, kind, "a triangle names a vertex it does not have");
    return true;
}
} // namespace

// ReadElements copies stream bytes straight over the Vec3 objects, while WriteVertices stores x, y
// and z one by one. Padding or a further member would make the two disagree and shift every vertex
// after the first.
static_assert(sizeof(Vec3) == 12, "cooked vertices are stored as three floats");

void cookedmesh::WriteTriangleMesh(const CookedTriangleMesh& mesh, ByteStream& stream)
{
    WriteHeader(kCookedTriangleMesh, stream);
    stream.StoreDword(static_cast<uint32_t>(mesh.vertices.size()));
    // The stream holds triangles, not indices, as its count: 36 indices are stored as 12, and
    // ReadTriangles multiplies by three again.
    stream.StoreDword(static_cast<uint32_t>(mesh.triangles.size() / 3));
    WriteVertices(mesh.vertices, stream);
    for (uint32_t index : mesh.triangles)
        stream.StoreDword(index);
}

void cookedmesh::WriteConvexMesh(const CookedConvexMesh& mesh, ByteStream& stream)
{
    WriteHeader(kCookedConvexMesh, stream);
    stream.StoreDword(static_cast<uint32_t>(mesh.vertices.size()));
    WriteVertices(mesh.vertices, stream);
}

bool cookedmesh::ReadTriangleMesh(ByteStream& stream, MessageSink* messages,
                                  CookedTriangleMesh* mesh)
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    // The steps run left to right in stream order, and the vertex count must be known before the
    // triangles, whose indices are checked against it.
    if (!ReadHeader(stream, messages, kCookedTriangleMesh) ||
        !ReadCount(stream, messages, kCookedTriangleMesh, 3, kMaxCookedVertices, &vertexCount) ||
        !ReadCount(stream, messages, kCookedTriangleMesh, 1, kMaxCookedTriangles, &triangleCount) ||
        !ReadVertices(stream, messages, kCookedTriangleMesh, vertexCount, &mesh->vertices))
        return false;
    return ReadTriangles(stream, messages, kCookedTriangleMesh, vertexCount, triangleCount,
                         &mesh->triangles);
}

bool cookedmesh::ReadConvexMesh(ByteStream& stream, MessageSink* messages, CookedConvexMesh* mesh)
{
    uint32_t vertexCount = 0;
    return ReadHeader(stream, messages, kCookedConvexMesh) &&
           ReadCount(stream, messages, kCookedConvexMesh, 3, kMaxCookedVertices, &vertexCount) &&
           ReadVertices(stream, messages, kCookedConvexMesh, vertexCount, &mesh->vertices);
}

void cookedmesh::WriteClothMesh(const CookedClothMesh& mesh, ByteStream& stream)
{
    WriteHeader(kCookedClothMesh, stream);
    // The flags stand between the header and the counts, in cloth streams only.
    stream.StoreDword(mesh.flags);
    stream.StoreDword(static_cast<uint32_t>(mesh.vertices.size()));
    stream.StoreDword(static_cast<uint32_t>(mesh.triangles.size() / 3));
    WriteVertices(mesh.vertices, stream);
    // One 16-bit word an index, matching the 16-bit array that ReadClothMesh fills.
    for (uint16_t index : mesh.triangles)
        stream.StoreWord(index);
}

bool cookedmesh::ReadClothMesh(ByteStream& stream, MessageSink* messages, CookedClothMesh* mesh)
{
    uint32_t vertexCount = 0;
    uint32_t triangleCount = 0;
    if (!ReadHeader(stream, messages, kCookedClothMesh))
        return false;
    if (!ReadDword(stream, &mesh->flags))
        return Refuse(messages, kCookedClothMesh, "the stream ends inside its header");
    // A single bit outside the two known flags refuses the whole stream, so a new flag has to be
    // added here as well as in CookClothMesh.
    if ((mesh->flags & ~(kClothMesh16BitIndices | kClothMeshTearable)) != 0)
        return Refuse(messages, kCookedClothMesh, "it has flags this kit does not know");
    return ReadCount(stream, messages, kCookedClothMesh, 3, kMaxClothVertices, &vertexCount) &&
           ReadCount(stream, messages, kCookedClothMesh, 1, kMaxCookedTriangles, &triangleCount) &&
           ReadVertices(stream, messages, kCookedClothMesh, vertexCount, &mesh->vertices) &&
           ReadTriangles(stream, messages, kCookedClothMesh, vertexCount, triangleCount,
                         &mesh->triangles);
}
} // namespace physicskit
