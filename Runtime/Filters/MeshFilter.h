#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

class Mesh;

// Seam of the meshes and renderers: the mesh filter (class 33), whose code is not in the player
// yet. Until it lands no mesh filter can exist, so nothing here is reached.
class MeshFilter : public Vektu::Component
{
public:
    using Component::Component;

    void SetSharedMesh(PPtr<Mesh> mesh);
    // The mesh filter's mesh; none until the mesh filter lands.
    PPtr<Mesh> GetSharedMesh() const;
};
