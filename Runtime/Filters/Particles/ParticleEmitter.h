#pragma once

// Seam of the legacy particles: emitters, animators and renderers updated once per frame. They
// land with the particles; until then no emitter exists and the update has nothing to do.
class ParticleEmitter
{
public:
    static void UpdateAllParticleSystems();
};
