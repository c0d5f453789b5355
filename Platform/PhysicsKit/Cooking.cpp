/*
 * Turns caller-supplied points and triangles into the kit's cooked mesh streams. InitCooking must
 * succeed first; it sets the process-wide flag and message sink that the cook functions share
 * until CloseCooking clears them. Each cook function checks its description, copies the data into
 * a temporary mesh and hands that to the cookedmesh writers. The stream is touched only after
 * every check has passed, so a refused description writes nothing to it. Convex input also goes
 * through Bullet's hull computer, and just the resulting corners are stored.
 */
#include "Platform/PhysicsKit/Cooking.h"

#include "Platform/PhysicsKit/CookedMesh.h"
#include "Platform/PhysicsKit/KitMessages.h"

#include <LinearMath/btConvexHullComputer.h>
#include <atomic>
#include <cmath>
#include <cstring>

namespace physicskit
{
namespace
{
// A hull whose volume is below this share of its bounds' diagonal cubed counts as flat.
const double kFlatHullRatio = 1e-6;

std::atomic<bool> gCookingInitialized{false};
std::atomic<MessageSink*> gCookingMessages{nullptr};

MessageSink* Messages()
{
    return gCookingMessages.load();
}

bool Refuse(const char* what, const char* reason)
{
    KIT_ERROR(Messages(), kErrorInvalidParameter, "the %s cannot be cooked: %s", what, reason);
    return false;
}

bool CheckInitialized(const char* what)
{
    if (gCookingInitialized.load())
        return true;
    KIT_ERROR(Messages(), kErrorInvalidOperation,
              "the %s cannot be cooked: cooking is not initialised", what);
    return false;
}

// The points of a description, checked to be finite.
bool ReadPoints(const char* what, const void* points, uint32_t count, uint32_t stride,
                CookedVertices* vertices)
{
    // The limit is tested before the array is resized, so an absurd count is refused without
    // allocating for it.
    if (count > kMaxCookedVertices)
        return Refuse(what, "it has more vertices than the kit takes");
    if (points == nullptr || stride < sizeof(Vec3))
        return Refuse(what, "its points or their stride are missing");
    vertices->resize(count);
    const char* point = static_cast<const char*>(points);
    for (uint32_t i = 0; i < count; ++i, point += stride)
    {
        // Points may be interleaved with other data: a stride of 32 reads bytes 0 to 11, then 32
        // to 43. Copying the bytes makes no demand on the alignment of the caller's buffer.
        memcpy(&(*vertices)[i], point, sizeof(Vec3));
        if (!IsFinite((*vertices)[i]))
            return Refuse(what, "a point is not finite");
    }
    return true;
}

// The corner's offset follows the index width: corner 2 lies at byte 4 of a 16-bit triangle and at
// byte 8 of a 32-bit one. Either way the result is 32 bits wide, and the bytes are copied so that
// a triangle may start at any address.
uint32_t ReadIndex(const char* triangle, int corner, bool sixteenBits)
{
    if (sixteenBits)
    {
        uint16_t index;
        memcpy(&index, triangle + corner * sizeof(index), sizeof(index));
        return index;
    }
    uint32_t index;
    memcpy(&index, triangle + corner * sizeof(index), sizeof(index));
    return index;
}

// Six times the hull's volume: the faces fanned from one corner, each face's corners in order.
double HullVolume6(const btConvexHullComputer& hull)
{
    // Each triple product below is six times the signed volume of a tetrahedron with this corner
    // as its apex. Faces that contain the corner add nothing. For a unit cube the three other
    // faces add 2 each, giving 6.
    const btVector3& origin = hull.vertices[0];
    double volume = 0.0;
    for (int f = 0; f < hull.faces.size(); ++f)
    {
        const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
        const btVector3 a = hull.vertices[first->getSourceVertex()] - origin;
        btVector3 b = hull.vertices[first->getTargetVertex()] - origin;
        // The walk follows the face's edges until it is back at the first. The last edge ends at a
        // again, so its product is zero and needs no special case.
        for (const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace(); edge != first;
             edge = edge->getNextEdgeOfFace())
        {
            const btVector3 c = hull.vertices[edge->getTargetVertex()] - origin;
            volume += static_cast<double>(a.dot(b.cross(c)));
            b = c;
        }
    }
    // The sign depends only on which way round the faces run, so it is dropped.
    return std::fabs(volume);
}

// Points in one plane (or on a line) make no solid: the kit could give it neither a volume nor
// an inertia. Flat is measured against the size of the points' bounds.
bool SpansAVolume(const btConvexHullComputer& hull)
{
    // A tetrahedron, with four corners and four faces, is the smallest solid. Returning here also
    // keeps the code below from reading corner 0 of an empty hull.
    if (hull.vertices.size() < 4 || hull.faces.size() < 4)
        return false;
    btVector3 low = hull.vertices[0];
    btVector3 high = hull.vertices[0];
    for (int i = 1; i < hull.vertices.size(); ++i)
    {
        low.setMin(hull.vertices[i]);
        high.setMax(hull.vertices[i]);
    }
    const double extent = static_cast<double>((high - low).length());
    // Both sides grow with the cube of the size, so scaling a mesh does not change the verdict. A
    // unit cube has 6 against about 0.0000052 and passes; a 1 by 1 plate 0.0000001 thick has
    // 0.0000006 against about 0.0000028 and counts as flat.
    return HullVolume6(hull) > kFlatHullRatio * extent * extent * extent;
}

bool ReadTriangles(const TriangleMeshDescription& description, CookedTriangleMesh* mesh)
{
    const char* what = "triangle mesh";
    const bool sixteenBits = (description.flags & kTriangleMesh16BitIndices) != 0;
    const uint32_t indexSize = sixteenBits ? 2 : 4;
    if (description.triangleCount == 0 || description.triangleCount > kMaxCookedTriangles)
        return Refuse(what, "its triangle count is beyond the kit's limits");
    // A triangle needs at least 6 bytes with 16-bit indices and 12 with 32-bit ones; a larger
    // stride skips whatever lies between triangles.
    if (description.triangles == nullptr || description.triangleStride < 3 * indexSize)
        return Refuse(what, "its triangles or their stride are missing");
    const bool flip = (description.flags & kTriangleMeshFlipNormals) != 0;
    mesh->triangles.resize(static_cast<size_t>(description.triangleCount) * 3);
    const char* triangle = static_cast<const char*>(description.triangles);
    for (uint32_t t = 0; t < description.triangleCount; ++t, triangle += description.triangleStride)
    {
        uint32_t* corners = &mesh->triangles[static_cast<size_t>(t) * 3];
        // Flipping swaps the second and third corners, so 0, 1, 2 becomes 0, 2, 1. That reverses
        // the winding and with it the side the normal points to.
        corners[0] = ReadIndex(triangle, 0, sixteenBits);
        corners[1] = ReadIndex(triangle, flip ? 2 : 1, sixteenBits);
        corners[2] = ReadIndex(triangle, flip ? 1 : 2, sixteenBits);
        for (int corner = 0; corner < 3; ++corner)
            if (corners[corner] >= description.vertexCount)
                return Refuse(what, "a triangle names a vertex it does not have");
    }
    return true;
}
} // namespace

bool InitCooking(uint32_t formatVersion, MessageSink* messages)
{
    // A wrong version returns before any state changes, so an earlier successful initialisation
    // stays in force.
    if (formatVersion != kCookedFormatVersion)
    {
        KIT_ERROR(messages, kErrorInvalidParameter,
                  "cooking writes format version %u; version %u was asked for",
                  kCookedFormatVersion, formatVersion);
        return false;
    }
    kitmemory::HookSimulation();
    // The sink is stored before the flag, so a thread that finds cooking initialised also finds
    // the sink set. CloseCooking clears them in the opposite order.
    gCookingMessages.store(messages);
    gCookingInitialized.store(true);
    return true;
}

void CloseCooking()
{
    gCookingInitialized.store(false);
    gCookingMessages.store(nullptr);
}

bool IsCookingInitialized()
{
    return gCookingInitialized.load();
}

bool CookTriangleMesh(const TriangleMeshDescription& description, ByteStream& stream)
{
    const char* what = "triangle mesh";
    if (!CheckInitialized(what))
        return false;
    if (description.vertexCount < 3)
        return Refuse(what, "it has fewer than three vertices");
    CookedTriangleMesh mesh;
    if (!ReadPoints(what, description.points, description.vertexCount, description.pointStride,
                    &mesh.vertices) ||
        !ReadTriangles(description, &mesh))
        return false;
    cookedmesh::WriteTriangleMesh(mesh, stream);
    return true;
}

bool CookConvexMesh(const ConvexMeshDescription& description, ByteStream& stream)
{
    const char* what = "convex hull";
    if (!CheckInitialized(what))
        return false;
    // This only catches the plainest case: exactly three points get past it and are refused later
    // by SpansAVolume.
    if (description.vertexCount < 3)
        return Refuse(what, "it has fewer than three points");
    CookedConvexMesh points;
    if (!ReadPoints(what, description.points, description.vertexCount, description.pointStride,
                    &points.vertices))
        return false;
    btConvexHullComputer hull;
    // The two zeros are the shrink amount and its clamp, so the hull is not pulled inwards. The
    // count check above guarantees that element 0 exists.
    hull.compute(&points.vertices[0].x, static_cast<int>(sizeof(Vec3)),
                 static_cast<int>(points.vertices.size()), 0.0f, 0.0f);
    if (!SpansAVolume(hull))
        return Refuse(what, "its points span no volume");
    // Points inside the hull are dropped: the eight corners of a cube and its centre go in as nine
    // points and come out as eight. Faces are not stored either.
    CookedConvexMesh corners;
    corners.vertices.resize(static_cast<size_t>(hull.vertices.size()));
    for (int i = 0; i < hull.vertices.size(); ++i)
        corners.vertices[static_cast<size_t>(i)] =
            Vec3{hull.vertices[i].x(), hull.vertices[i].y(), hull.vertices[i].z()};
    cookedmesh::WriteConvexMesh(corners, stream);
    return true;
}

bool CookClothMesh(const ClothMeshDescription& description, ByteStream& stream)
{
    const char* what = "cloth mesh";
    if (!CheckInitialized(what))
        return false;
    // The flag is required, not assumed, because ReadIndex is told below to read 16-bit indices
    // whatever the description says.
    if ((description.flags & kClothMesh16BitIndices) == 0)
        return Refuse(what, "a cloth takes 16-bit indices only");
    if (description.vertexCount < 3 || description.vertexCount > kMaxClothVertices)
        return Refuse(what, "its vertex count is beyond a cloth's limits");
    if (description.triangleCount == 0 || description.triangleCount > kMaxCookedTriangles)
        return Refuse(what, "its triangle count is beyond the kit's limits");
    if (description.triangles == nullptr || description.triangleStride < 3 * sizeof(uint16_t))
        return Refuse(what, "its triangles or their stride are missing");
    CookedClothMesh mesh;
    // Other bits are masked off, since ReadClothMesh refuses a stream with flags it does not know.
    mesh.flags = description.flags & (kClothMesh16BitIndices | kClothMeshTearable);
    if (!ReadPoints(what, description.points, description.vertexCount, description.pointStride,
                    &mesh.vertices))
        return false;
    mesh.triangles.resize(static_cast<size_t>(description.triangleCount) * 3);
    const char* triangle = static_cast<const char*>(description.triangles);
    for (uint32_t t = 0; t < description.triangleCount; ++t, triangle += description.triangleStride)
        for (int corner = 0; corner < 3; ++corner)
        {
            const uint32_t index = ReadIndex(triangle, corner, true);
            if (index >= description.vertexCount)
                return Refuse(what, "a triangle names a vertex it does not have");
            // The narrowing loses nothing, as the index was read from 16 bits. The corners keep
            // the caller's order; there is no flipping for cloth.
            mesh.triangles[static_cast<size_t>(t) * 3 + static_cast<size_t>(corner)] =
                static_cast<uint16_t>(index);
        }
    cookedmesh::WriteClothMesh(mesh, stream);
    return true;
}
} // namespace physicskit
