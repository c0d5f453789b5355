#pragma once

// Seam of the modular particle systems. They land with the particles; until then no system
// exists and UpdateAll has nothing to update.
class ParticleSystem
{
public:
    // When the active delta time is at least 0.0001 s: updates every system, one job per system
    // on the job scheduler, and waits for all of them.
    static void UpdateAll();
};
