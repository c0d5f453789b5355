#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

class Mesh;

// Which mesh a game object shows (class 33): the shared asset or the object's private copy. The
// filter hands its mesh to the game object's mesh renderer (exactly that class: skinned
// renderers keep their own) and to its mesh particle emitter, after loading, whenever a
// component joins the game object and whenever the mesh is set. Stored data that names the
// field "m_LodMesh" of type "PPtr<LodMesh>" reads as "m_Mesh". Main thread only.
class MeshFilter : public Vektu::Component
{
    REGISTER_DERIVED_CLASS(MeshFilter, Vektu::Component)
    DECLARE_OBJECT_SERIALIZE()

public:
    MeshFilter(MemLabelId label, ObjectCreationMode mode);
    ~MeshFilter() override;

    // The old stored names and the added-component message.
    static void InitializeClass();
    static void CleanupClass() {}

    void AwakeFromLoad(AwakeFromLoadMode mode) override;

    PPtr<Mesh> GetSharedMesh() const { return m_Mesh; }
    // Stores the mesh and hands it on.
    void SetSharedMesh(PPtr<Mesh> mesh);
    // The object's private copy of the mesh, which becomes the filter's mesh when it is new.
    Mesh* GetInstantiatedMesh();
    void SetInstantiatedMesh(Mesh* mesh);
    // Hands the mesh to the receivers whose mesh differs; nothing without a game object.
    void AssignMeshToRenderer();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Transfer(m_Mesh, "m_Mesh");
    }

private:
    static void OnDidAddComponent(void* receiver, int messageID, MessageData& data);
    void HandMeshOn(bool onlyWhereDifferent);

    PPtr<Mesh> m_Mesh;
};
