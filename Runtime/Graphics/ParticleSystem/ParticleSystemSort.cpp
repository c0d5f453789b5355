/*
 * Orders a particle store by a 32-bit integer key. SortParticles builds one small (index, key)
 * pair per particle, sorts those pairs by key, and then moves the particles themselves by swaps,
 * so the costly whole-particle moves happen once the final order is known. The matrix matters for
 * the distance mode alone; the lifetime modes read the store.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemSort.h"

#include "Runtime/Utilities/dynamic_array.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
const double kSortKeyScale = 40000.0;
} // namespace

int32_t ParticleSortKey(float value)
{
    const double scaled = static_cast<double>(value) * kSortKeyScale;
    // NaN is the one value unequal to itself. It would pass through the clamp, and casting it to
    // an integer is undefined.
    if (!(scaled == scaled))
        return 0;
    // A double holds both limits exactly, which a float could not. A value of 60000 scales to
    // 2.4e9 and is held at 2147483647.
    const double low = std::numeric_limits<int32_t>::min();
    const double high = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(std::trunc(scaled), low, high));
}

void GenerateSortIndices(const Matrix4x4f& matrix, const ParticleSystemParticles& particles,
                         int sortMode, ParticleSort* out)
{
    const size_t count = particles.array_size();
    const Vector3f depthAxis(matrix.Get(2, 0), matrix.Get(2, 1), matrix.Get(2, 2));
    for (size_t i = 0; i < count; ++i)
    {
        float value = 0.0F;
        if (sortMode == kParticleSortByDistance)
            value = Dot(depthAxis, particles.position[i]);
        else if (sortMode == kParticleSortOldestFirst)
            value = -particles.lifetime[i];
        else if (sortMode == kParticleSortYoungestFirst)
            value = particles.lifetime[i];
        out[i].index = static_cast<int32_t>(i);
        out[i].key = ParticleSortKey(value);
    }
}

void ApplyParticlePermutation(ParticleSystemParticles& particles, const ParticleSort* sorted,
                              size_t count)
{
    // destination[p] is the slot particle p must end in; slot[j] the particle now in slot j.
    dynamic_array<int32_t> destination(kMemParticles);
    destination.resize_uninitialized(count);
    for (size_t i = 0; i < count; ++i)
        destination[static_cast<size_t>(sorted[i].index)] = static_cast<int32_t>(i);
    // Follows each cycle of the permutation, and every swap settles one particle. Sorted indices
    // {2, 0, 1} give destination {1, 2, 0}; swapping slots 0 and 1 leaves {2, 1, 0}, and swapping
    // 0 and 2 leaves {0, 1, 2}.
    for (size_t j = 0; j < count; ++j)
    {
        while (static_cast<size_t>(destination[j]) != j)
        {
            const size_t target = static_cast<size_t>(destination[j]);
            particles.element_swap(j, target);
            std::swap(destination[j], destination[target]);
        }
    }
}

void SortParticles(const Matrix4x4f& matrix, ParticleSystemParticles& particles, int sortMode)
{
    const size_t count = particles.array_size();
    if (count < 2)
        return;
    dynamic_array<ParticleSort> pairs(kMemParticles);
    pairs.resize_uninitialized(count);
    GenerateSortIndices(matrix, particles, sortMode, pairs.data());
    // std::sort is not stable, so particles with equal keys may change their relative order.
    std::sort(pairs.begin(), pairs.end(),
              [](const ParticleSort& a, const ParticleSort& b) { return a.key < b.key; });
    ApplyParticlePermutation(particles, pairs.data(), count);
}
