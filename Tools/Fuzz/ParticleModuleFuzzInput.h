#pragma once

#include <cstdint>

// What follows the stored curve, gradient and module records of a particle module fuzz input
// (missing bytes read as zero): the times and fractions to evaluate at, the system's timing and
// space, and a small mesh for the mesh shape.
struct ParticleModuleFuzzParameters
{
    float times[4];
    float fractions[2];
    float lengthInSec;
    float deltaTime;
    float position[3];
    float angle;
    float emitterVelocity[3];
    uint32_t seed;
    // Bit 0: the system moves with its transform; 1: the store keeps axes of rotation; 2: emit
    // accumulators; 3: the shape gets the mesh; 4: the mesh's triangles are a strip.
    uint8_t flags;
    uint8_t meshIndices[6];
    uint8_t reserved;
    float meshVertices[4][3];
};
