#pragma once

#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Math/Matrix4x4f.h"

#include <cstddef>
#include <cstdint>

enum ParticleSystemSortMode
{
    kParticleSortNone = 0,
    kParticleSortByDistance = 1,
    kParticleSortOldestFirst = 2,
    kParticleSortYoungestFirst = 3,
};

struct ParticleSort
{
    int32_t index;
    int32_t key;
};

// The key of value x 40000 truncated toward zero, held within 32 bits for values far beyond the
// range the scale was made for.
int32_t ParticleSortKey(float value);
// One (index, key) pair per particle for the mode: depth along the third row of the matrix, or
// remaining lifetime. Mode 0 gives zero keys.
void GenerateSortIndices(const Matrix4x4f& matrix, const ParticleSystemParticles& particles,
                         int sortMode, ParticleSort* out);
// Moves each particle to the slot its pair sorts to, in place by swaps.
void ApplyParticlePermutation(ParticleSystemParticles& particles, const ParticleSort* sorted,
                              size_t count);
// Sorts the particles in place by ascending key.
void SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles, int sortMode);
