#include "Runtime/Filters/Particles/MeshParticleEmitter.h"

// Left empty until the particles land.
void MeshParticleEmitter::SetMesh(PPtr<Mesh>) {}
