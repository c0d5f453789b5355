/*
 * Keeps particles as parallel arrays and moves them between that form, packed records and
 * caller-owned memory. ForEachArray visits the arrays in one fixed order, and resizing, assigning,
 * swapping and mapping onto a block go through it, which keeps the arrays at one length. Two flags
 * decide whether the optional arrays take part. The record copies and array_merge_preallocated
 * list the arrays by hand, so a new attribute has to be added there too.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"

#include <algorithm>
#include <utility>

namespace
{
const Vector3f kDefaultAxisOfRotation(0.0F, 1.0F, 0.0F);

// Runs the function on every array the store keeps, the optional ones last.
template <class Store, class Function>
void ForEachArray(Store& store, Function function)
{
    // This order is also the memory layout that array_assign_external expects of a block, so
    // changing it changes how a block is read.
    function(store.position);
    function(store.velocity);
    function(store.animatedVelocity);
    function(store.rotation);
    function(store.angularVelocity);
    function(store.size);
    function(store.color);
    function(store.randomValue);
    function(store.lifetime);
    function(store.startLifetime);
    if (store.usesAxisOfRotation)
        function(store.axisOfRotation);
    if (store.usesEmitAccumulator)
        function(store.emitAccumulator);
}

// Points the array at count elements of the block and answers the bytes after them.
template <class T>
char* AssignExternal(dynamic_array<T>& array, char* block, size_t count)
{
    // No padding is needed between arrays, since the elements are 12 or 4 bytes and need at most
    // 4-byte alignment. With both optional arrays a particle takes the 80 bytes GetParticleSize
    // answers; with neither it takes 64.
    T* first = reinterpret_cast<T*>(block);
    array.assign_external(first, first + count);
    return block + count * sizeof(T);
}
} // namespace

void ParticleSystemParticles::array_resize(size_t n)
{
    ForEachArray(*this, [n](auto& array) { array.resize_uninitialized(n); });
}

void ParticleSystemParticles::element_assign(size_t dst, size_t src)
{
    ForEachArray(*this, [dst, src](auto& array) { array[dst] = array[src]; });
}

void ParticleSystemParticles::element_swap(size_t a, size_t b)
{
    ForEachArray(*this, [a, b](auto& array) { std::swap(array[a], array[b]); });
}

void ParticleSystemParticles::SetUsesAxisOfRotation()
{
    usesAxisOfRotation = true;
    // The length comes from position, so array_resize has to run first; entries added by a later
    // resize do not get the default.
    axisOfRotation.resize_uninitialized(array_size());
    std::fill(axisOfRotation.begin(), axisOfRotation.end(), kDefaultAxisOfRotation);
}

void ParticleSystemParticles::SetUsesEmitAccumulator()
{
    usesEmitAccumulator = true;
    emitAccumulator.resize_uninitialized(array_size());
    std::fill(emitAccumulator.begin(), emitAccumulator.end(), 0.0F);
}

void ParticleSystemParticles::CopyToArrayAOS(ParticleSystemParticle* records, size_t n) const
{
    n = std::min(n, array_size());
    for (size_t i = 0; i < n; ++i)
    {
        ParticleSystemParticle& record = records[i];
        record.position = position[i];
        record.velocity = velocity[i];
        record.animatedVelocity = animatedVelocity[i];
        record.axisOfRotation = usesAxisOfRotation ? axisOfRotation[i] : kDefaultAxisOfRotation;
        record.rotation = rotation[i];
        record.angularVelocity = angularVelocity[i];
        record.size = size[i];
        record.color = color[i];
        record.randomValue = randomValue[i];
        record.lifetime = lifetime[i];
        record.startLifetime = startLifetime[i];
        record.emitAccumulator = usesEmitAccumulator ? emitAccumulator[i] : 0.0F;
    }
}

void ParticleSystemParticles::CopyFromArrayAOS(const ParticleSystemParticle* records, size_t n)
{
    n = std::min(n, array_size());
    for (size_t i = 0; i < n; ++i)
        CopyFromRecord(i, records[i]);
}

void ParticleSystemParticles::array_assign_external(void* block, size_t n)
{
    char* next = static_cast<char*>(block);
    // The flags must already match the block, since an optional array that is switched off is
    // passed over and takes no bytes.
    ForEachArray(*this, [&next, n](auto& array) { next = AssignExternal(array, next, n); });
}

void ParticleSystemParticles::array_merge_preallocated(const ParticleSystemParticles& other,
                                                       size_t offset)
{
    const size_t length = array_size();
    // Guards the subtraction below, which is unsigned and would wrap for an offset past the end.
    if (offset >= length)
        return;
    // A store of 100 particles with offset 90 takes 10 of another's 20; the rest are dropped and
    // the store does not grow.
    const size_t count = std::min(other.array_size(), length - offset);
    auto copy = [count, offset](auto& to, const auto& from)
    { std::copy(from.begin(), from.begin() + count, to.begin() + offset); };
    copy(position, other.position);
    copy(velocity, other.velocity);
    copy(animatedVelocity, other.animatedVelocity);
    copy(rotation, other.rotation);
    copy(angularVelocity, other.angularVelocity);
    copy(size, other.size);
    copy(color, other.color);
    copy(randomValue, other.randomValue);
    copy(lifetime, other.lifetime);
    copy(startLifetime, other.startLifetime);
    if (usesAxisOfRotation && other.usesAxisOfRotation)
        copy(axisOfRotation, other.axisOfRotation);
    else if (usesAxisOfRotation)
        std::fill(axisOfRotation.begin() + offset, axisOfRotation.begin() + offset + count,
                  kDefaultAxisOfRotation);
    if (usesEmitAccumulator && other.usesEmitAccumulator)
        copy(emitAccumulator, other.emitAccumulator);
    else if (usesEmitAccumulator)
        std::fill(emitAccumulator.begin() + offset, emitAccumulator.begin() + offset + count, 0.0F);
}
