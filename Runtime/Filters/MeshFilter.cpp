/*
 * Holds a mesh reference and passes it to the mesh renderer and particle emitter on the same game
 * object. Loading, the added-component message and the setters all lead to HandMeshOn, which
 * pushes m_Mesh outward; nothing is read back except the renderer's current mesh, for comparison.
 */
#include "Runtime/Filters/MeshFilter.h"

#include "Runtime/BaseClasses/ObjectSerialize.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/Particles/MeshParticleEmitter.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"

IMPLEMENT_CLASS_HAS_INIT(MeshFilter)
IMPLEMENT_OBJECT_SERIALIZE(MeshFilter)

MeshFilter::MeshFilter(MemLabelId label, ObjectCreationMode mode)
    : Vektu::Component(label, mode)
{
}

MeshFilter::~MeshFilter() = default;

void MeshFilter::InitializeClass()
{
    // Lets stored data that uses the LodMesh field and type names load into m_Mesh.
    RegisterAllowNameConversion("MeshFilter", "m_LodMesh", "m_Mesh");
    RegisterAllowTypeNameConversion("PPtr<LodMesh>", "PPtr<Mesh>");
    Vektu::GameObject::RegisterMessageHandler(ClassID(MeshFilter), kDidAddComponent,
                                              &MeshFilter::OnDidAddComponent, ClassID(Component));
}

void MeshFilter::OnDidAddComponent(void* receiver, int, MessageData&)
{
    static_cast<MeshFilter*>(static_cast<Object*>(receiver))->AssignMeshToRenderer();
}

void MeshFilter::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    AssignMeshToRenderer();
}

void MeshFilter::SetSharedMesh(PPtr<Mesh> mesh)
{
    m_Mesh = mesh;
    HandMeshOn(false);
}

Mesh* MeshFilter::GetInstantiatedMesh()
{
    Mesh* instance = Mesh::GetInstantiatedMesh(m_Mesh, *this);
    // The call may return the mesh already held; only a different one is stored and handed on.
    if (PPtr<Mesh>(instance) != m_Mesh)
        SetSharedMesh(instance);
    return instance;
}

void MeshFilter::SetInstantiatedMesh(Mesh* mesh)
{
    SetSharedMesh(mesh);
}

// Serves loading and component changes, where the mesh may be unchanged, so a renderer that
// already has it is not set again.
void MeshFilter::AssignMeshToRenderer()
{
    HandMeshOn(true);
}

// The emitter is a seam without a mesh of its own to compare with, so it always takes it.
void MeshFilter::HandMeshOn(bool onlyWhereDifferent)
{
    // Without a game object the mesh just stays in m_Mesh, until the added-component message or
    // AwakeFromLoad hands it on.
    Vektu::GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return;
    if (MeshRenderer* renderer = static_cast<MeshRenderer*>(
            gameObject->QueryComponentExactTypeImplementation(ClassID(MeshRenderer))))
        if (!onlyWhereDifferent || renderer->GetSharedMesh() != m_Mesh)
            renderer->SetSharedMesh(m_Mesh);
    if (MeshParticleEmitter* emitter = static_cast<MeshParticleEmitter*>(
            gameObject->QueryComponentImplementation(ClassID(MeshParticleEmitter))))
        emitter->SetMesh(m_Mesh);
}
