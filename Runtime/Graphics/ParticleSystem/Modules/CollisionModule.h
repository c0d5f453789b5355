#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"

#include <cstddef>

// Collides particles with planes and records collision sub-emitter emissions. Holds only its
// stored "enabled" flag until the collision settings land; it then neither caches planes nor
// touches a particle.
class CollisionModule : public ParticleSystemModule
{
public:
    CollisionModule()
        : ParticleSystemModule(false)
    {
    }

    // Captures the planes' transforms on the main thread before the frame's jobs.
    void UpdateCachedPlanes(const ParticleSystemReadOnlyState&, ParticleSystemState&) {}
    // Collides [fromIndex, toIndex); a killed particle shortens toIndex.
    void Update(const ParticleSystemReadOnlyState&, ParticleSystemState&, ParticleSystemParticles&,
                size_t, size_t&, float) const
    {
    }

    static const char* GetTypeString() { return "CollisionModule"; }
    const char* GetName() const override { return GetTypeString(); }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
    }
};
