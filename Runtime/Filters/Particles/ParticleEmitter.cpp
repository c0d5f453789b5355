#include "Runtime/Filters/Particles/ParticleEmitter.h"

// No emitter exists before the particles land.
void ParticleEmitter::UpdateAllParticleSystems() {}
