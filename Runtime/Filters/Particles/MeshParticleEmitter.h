#pragma once

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"

class Mesh;

// Seam of the legacy particles: the mesh particle emitter (class 87), which emits from the
// vertices of its game object's mesh filter's mesh. It lands with the particles; until then no
// emitter exists, so nothing here is reached.
class MeshParticleEmitter : public Vektu::Component
{
public:
    using Component::Component;

    // Takes the mesh filter's mesh.
    void SetMesh(PPtr<Mesh> mesh);
};
