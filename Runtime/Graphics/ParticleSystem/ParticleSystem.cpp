#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

// No particle system exists before the particles land.
void ParticleSystem::UpdateAll() {}
