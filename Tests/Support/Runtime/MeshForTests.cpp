#include "Tests/Support/Runtime/MeshForTests.h"

#include "Runtime/BaseClasses/CreateObjectFromCode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Serialize/TransferUtility.h"

IMPLEMENT_CLASS_HAS_INIT(MeshUserForTests)

namespace
{
const int kRegisteredTestClasses[] = {RegisterClass_MeshUserForTests()};

template <int kMessage>
void RecordMeshMessage(void* receiver, int, MessageData&)
{
    static const char* const kNames[] = {"OnDidModifyMesh", "OnDidModifyMeshBounds",
                                         "OnDidModifyMeshDelete"};
    static_cast<MeshUserForTests*>(static_cast<Object*>(receiver))->Record(kNames[kMessage]);
}
} // namespace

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
    taken.swap(messages);
    return taken;
}

void MeshUserForTests::Record(const char* message)
{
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
    const Vector3f positions[4] = {Vector3f(x0, y0, 0), Vector3f(x0, y1, 0), Vector3f(x1, y0, 0),
                                   Vector3f(x1, y1, 0)};
    const uint16_t triangles[6] = {0, 1, 2, 2, 1, 3};
    mesh.SetVertices(positions, 4);
    mesh.SetTriangles(triangles, 6, 0, false);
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
    mesh->AwakeFromLoad(kDidLoadFromDisk);
    return mesh;
}
