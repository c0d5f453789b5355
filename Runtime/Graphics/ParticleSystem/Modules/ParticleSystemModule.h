#pragma once

#include "Runtime/Serialize/SerializeTraits.h"

#include <cmath>
#include <cstdint>

class ParticleSystemParticles;
struct ParticleSystemReadOnlyState;
struct ParticleSystemState;

// Base of the modules of a modular particle system: the stored "enabled" flag and the hooks the
// component calls after loading. Every module's stored fields follow "enabled", and a module is
// stored under its class name, which GetName answers.
class ParticleSystemModule
{
public:
    explicit ParticleSystemModule(bool enabled)
        : m_Enabled(enabled)
    {
    }
    virtual ~ParticleSystemModule() = default;

    // Clamps stored values after loading.
    virtual void CheckConsistency() {}
    virtual const char* GetName() const = 0;
    // Whether the module's effect follows in closed form from a particle's age.
    virtual bool SupportsProcedural() const { return true; }

    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Enabled, "enabled");
        transfer.Align();
    }

protected:
    ParticleSystemModule(const ParticleSystemModule&) = default;
    ParticleSystemModule& operator=(const ParticleSystemModule&) = default;

private:
    bool m_Enabled;
};

// A stored float the simulation cannot use (infinite or NaN) becomes the field's default.
inline void RepairNonFinite(float& value, float fallback)
{
    if (!std::isfinite(value))
        value = fallback;
}

// The counter a module class seeds its generators from starts here: its first seed is one more.
const uint32_t kFirstModuleSeedCounter = 4919;

// The seed a module takes at load: the stored seed, or when that is 0 the next value of the
// module class's own counter.
inline uint32_t NextModuleSeed(uint32_t storedSeed, uint32_t& counter)
{
    return storedSeed != 0 ? storedSeed : ++counter;
}
