/*
 * Supplies mesh tests with a component that logs mesh messages, builders for simple shapes, and a
 * round trip through the serialized form. A message reaches a user through the handlers set in
 * InitializeClass: each maps its template number to a name and calls Record, which stores the name
 * and then runs the hook. The builders pass the mesh its positions before any other data, since
 * the later arrays refer to those vertices. Meshes from NewMesh and ReadStoredMesh are plain
 * pointers that the caller has to destroy.
 */
#include "Tests/Support/Runtime/MeshForTests.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/TransferUtility.h"

IMPLEMENT_CLASS_HAS_INIT(MeshUserForTests)

namespace
{
// Initializing this array calls the registration function during static initialization, before
// main.
const int kRegisteredTestClasses[] = {RegisterClass_MeshUserForTests()};

// The template number is an index into kNames, so the registrations in InitializeClass must pair
// each message with its position there: 0 for modified, 1 for bounds, 2 for deleted.
template <int kMessage>
void RecordMeshMessage(void* receiver, int, MessageData&)
{
    static const char* const kNames[] = {"OnDidModifyMesh", "OnDidModifyMeshBounds",
                                         "OnDidModifyMeshDelete"};
    // Read back as an Object first, so that the downcast can adjust the address if the base does
    // not sit at the start.
    static_cast<MeshUserForTests*>(static_cast<Object*>(receiver))->Record(kNames[kMessage]);
}
} // namespace

// The node is built pointing at this user, so Use can link it without further setup.
MeshUserForTests::MeshUserForTests(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
    , node(this)
{
}

MeshUserForTests::~MeshUserForTests() = default;

void MeshUserForTests::InitializeClass()
{
    using Vektu::GameObject;
    GameObject::RegisterMessageHandler(ClassID(MeshUserForTests), kDidModifyMesh,
                                       RecordMeshMessage<0>, 0);
    GameObject::RegisterMessageHandler(ClassID(MeshUserForTests), kDidModifyBounds,
                                       RecordMeshMessage<1>, 0);
    GameObject::RegisterMessageHandler(ClassID(MeshUserForTests), kDidDeleteMesh,
                                       RecordMeshMessage<2>, 0);
}

void MeshUserForTests::Use(Mesh& mesh)
{
    mesh.AddObjectUser(node);
}

std::vector<std::string> MeshUserForTests::TakeMessages()
{
    std::vector<std::string> taken;
    // The swap empties the member without copying strings, so the next call returns just what
    // arrives in between.
    taken.swap(messages);
    return taken;
}

void MeshUserForTests::Record(const char* message)
{
    // Stored before the hook runs, so a hook that calls TakeMessages receives this message too.
    messages.push_back(message);
    if (hook != nullptr)
        hook(*this, message);
}

Mesh* NewMesh()
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    mesh->Reset();
    mesh->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    return mesh;
}

void DestroyMesh(Mesh* mesh)
{
    DestroySingleObject(mesh);
}

void MakeQuad(Mesh& mesh, float x0, float y0, float x1, float y1)
{
    // Upward first, then across: from (0, 0) to (1, 1) the order is (0, 0), (0, 1), (1, 0), (1,
    // 1). Both triangles share the edge 1-2 and turn clockwise for a viewer looking along +z;
    // swapped corner arguments can reverse that.
    const Vector3f positions[4] = {Vector3f(x0, y0, 0), Vector3f(x0, y1, 0), Vector3f(x1, y0, 0),
                                   Vector3f(x1, y1, 0)};
    const uint16_t triangles[6] = {0, 1, 2, 2, 1, 3};
    mesh.SetVertices(positions, 4);
    mesh.SetTriangles(triangles, 6, 0, false);
}

void MakeLitQuad(Mesh& mesh, float x0, float y0, float x1, float y1)
{
    MakeQuad(mesh, x0, y0, x1, y1);
    const Vector3f normals[4] = {Vector3f(0, 0, -1), Vector3f(0, 0, -1), Vector3f(0, 0, -1),
                                 Vector3f(0, 0, -1)};
    // In the order of MakeQuad's positions, so u grows with x and v with y.
    const Vector2f uvs[4] = {Vector2f(0, 0), Vector2f(0, 1), Vector2f(1, 0), Vector2f(1, 1)};
    mesh.SetNormals(normals, 4);
    mesh.SetUv(0, uvs, 4);
    mesh.SetUv(1, uvs, 4);
}

// Indices are 16-bit, so cells may be at most 255: 256 x 256 vertices use the indices 0 to 65535,
// and a larger grid would wrap. Zero cells give an empty list.
std::vector<uint16_t> GridTriangles(int cells)
{
    std::vector<uint16_t> triangles;
    const int width = cells + 1;
    for (int row = 0; row < cells; ++row)
        for (int column = 0; column < cells; ++column)
        {
            // With 2 cells a row has 3 vertices, so the quad at row 1, column 0 has a = 3, b = 4,
            // c = 6, d = 7 and adds 3 6 4, 4 6 7.
            const uint16_t a = static_cast<uint16_t>(row * width + column);
            const uint16_t b = static_cast<uint16_t>(a + 1);
            const uint16_t c = static_cast<uint16_t>(a + width);
            const uint16_t d = static_cast<uint16_t>(c + 1);
            for (uint16_t index : {a, c, b, b, c, d})
                triangles.push_back(index);
        }
    return triangles;
}

void MakeCube(Mesh& mesh, float side)
{
    const Vector3f axes[3] = {Vector3f(1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, 0, 1)};
    const Vector2f corners[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1)};
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<uint16_t> triangles;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0F, -1.0F})
        {
            // Faces come in the order +x, -x, +y, -y, +z, -z.
            const Vector3f normal = axes[axis] * sign;
            // The corners below turn counter-clockwise seen from outside; the triangles take
            // them the other way round, as front faces turn.
            const Vector3f u = axes[(axis + 1) % 3] * sign;
            // Normal and u flip together while v stays, and the two flips cancel, so opposite
            // faces keep the same winding.
            const Vector3f v = axes[(axis + 2) % 3];
            // Corners are not shared between faces, because their normals differ: the faces start
            // at 0, 4, 8 up to 20, giving 24 vertices and 36 indices.
            const uint16_t first = static_cast<uint16_t>(positions.size());
            for (const Vector2f& corner : corners)
            {
                // For the +x face of a cube of side 2, corner (0, 0) gives (1, 1, -1) and corner
                // (1, 0) gives (1, -1, -1).
                positions.push_back((normal + u * (1 - corner.x * 2) + v * (corner.y * 2 - 1)) *
                                    (side * 0.5F));
                normals.push_back(normal);
                uvs.push_back(corner);
            }
            for (uint16_t index : {0, 2, 1, 0, 3, 2})
                triangles.push_back(static_cast<uint16_t>(first + index));
        }
    const uint32_t count = static_cast<uint32_t>(positions.size());
    mesh.SetVertices(positions.data(), count);
    mesh.SetNormals(normals.data(), count);
    mesh.SetUv(0, uvs.data(), count);
    mesh.SetUv(1, uvs.data(), count);
    mesh.SetTriangles(triangles.data(), static_cast<uint32_t>(triangles.size()), 0, false);
}

std::vector<uint8_t> StoredBytes(Mesh& mesh)
{
    dynamic_array<unsigned char> bytes;
    WriteObjectToVector(mesh, &bytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

Mesh* ReadStoredMesh(const std::vector<uint8_t>& bytes)
{
    Mesh* mesh =
        static_cast<Mesh*>(Object::Produce(ClassID(Mesh), 0, kMemBaseObject, kCreateOnMainThread));
    dynamic_array<unsigned char> stored;
    stored.assign(bytes.data(), bytes.data() + bytes.size());
    ReadObjectFromVector(mesh, stored);
    // Awoken only after the read, so that it wakes with the stored data in place.
    mesh->AwakeFromLoad(kDidLoadFromDisk);
    return mesh;
}
