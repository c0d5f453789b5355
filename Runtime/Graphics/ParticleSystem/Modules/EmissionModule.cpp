/*
 * Turns an emission record and a time step into a number of particles to emit. Emit integrates the
 * rate over the step, passes the result through TakeWholeParticles, which keeps the fraction in
 * the caller's emission state for the next step, and for time-based emission adds the bursts that
 * fall in the interval. The counting functions keep nothing in the module, so the same state has
 * to be passed in from step to step.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"

#include <algorithm>

namespace
{
const float kMinEmission = 0.0001F;
// Burst intervals exclude their end, so without this margin a burst placed exactly at the cycle's
// length would be missed on wrapping.
const float kBurstWrapMargin = 0.0001F;
// No count of one step reaches this, so the accumulator always converts to an integer.
const float kMaxParticlesPerCount = 1e9F;

// Adds total to the accumulator and takes the whole particles out of it.
size_t TakeWholeParticles(ParticleSystemEmissionState& emissionState, float total)
{
    // The negated test also turns NaN into 0.
    if (!(total > 0.0F))
        total = 0.0F;
    total = std::min(total, kMaxParticlesPerCount);
    // Spacing comes from this step's total, without the carried fraction; a tiny total gets 1
    // instead of a huge quotient.
    emissionState.particleSpacing = total >= kMinEmission ? 1.0F / total : 1.0F;
    float accumulator = emissionState.toEmitAccumulator + total;
    if (!(accumulator > 0.0F))
        accumulator = 0.0F;
    accumulator = std::min(accumulator, kMaxParticlesPerCount);
    // With 0.5 carried over and a total of 1.75, 2 particles are taken and 0.25 stays.
    const size_t whole = static_cast<size_t>(accumulator);
    emissionState.toEmitAccumulator = accumulator - static_cast<float>(whole);
    return whole;
}
} // namespace

ParticleSystemEmissionData::ParticleSystemEmissionData()
    : type(kEmissionTypeTime)
    , burstCount(0)
{
    for (int i = 0; i < kMaxNumBursts; ++i)
    {
        burstParticleCount[i] = 30;
        burstTime[i] = 0.0F;
    }
}

void ParticleSystemEmissionData::RepairStored()
{
    burstCount = std::min<uint8_t>(burstCount, kMaxNumBursts);
    for (float& time : burstTime)
        RepairNonFinite(time, 0.0F);
}

EmissionModule::EmissionModule()
    : ParticleSystemModule(true)
{
}

float EmissionModule::AccumulateContinuous(const ParticleSystemEmissionData& emissionData,
                                           float length, float time, float dt)
{
    const float rate = Evaluate(emissionData.rate, time / length, 1.0F);
    return dt * (rate > 0.0F ? rate : 0.0F);
}

size_t EmissionModule::AccumulateBursts(const ParticleSystemEmissionData& emissionData,
                                        float fromTime, float toTime)
{
    // The count is a public field that can be set without a load, so it is limited here again to
    // stay inside the arrays.
    const int used =
        std::min<int>(emissionData.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    size_t sum = 0;
    for (int i = 0; i < used; ++i)
    {
        const float time = emissionData.burstTime[i];
        if (fromTime <= time && time < toTime)
            sum += emissionData.burstParticleCount[i];
    }
    return sum;
}

void EmissionModule::Emit(ParticleSystemEmissionState& emissionState, size_t& amount,
                          size_t& numContinuous, const ParticleSystemEmissionData& emissionData,
                          const Vector3f& emitterVelocity, float fromTime, float toTime, float dt,
                          float length)
{
    // Rate times dt times speed is rate times distance moved. This path returns early, so bursts
    // are not counted.
    if (emissionData.type == ParticleSystemEmissionData::kEmissionTypeDistance)
    {
        const float total =
            AccumulateContinuous(emissionData, length, toTime, dt) * Magnitude(emitterVelocity);
        amount = numContinuous = TakeWholeParticles(emissionState, total);
        return;
    }

    // Time before 0 emits nothing: if both ends are negative, the interval collapses to [0, 0).
    const float from = std::max(fromTime, 0.0F);
    const float to = std::max(toTime, 0.0F);
    const bool wrapped = from > to;
    // A wrapped step is split in two. With length 5, from 4.5 and to 0.5, each part covers 0.5
    // seconds, so a constant rate of 10 gives 10 particles.
    const float extra = wrapped ? AccumulateContinuous(emissionData, length, to, to) : 0.0F;
    const float end = wrapped ? length : to;
    const float total = AccumulateContinuous(emissionData, length, end, end - from) + extra;
    amount = numContinuous = TakeWholeParticles(emissionState, total);
    if (wrapped)
        amount += AccumulateBursts(emissionData, 0.0F, to) +
                  AccumulateBursts(emissionData, from, length + kBurstWrapMargin);
    else
        amount += AccumulateBursts(emissionData, from, to);
}

void EmissionModule::CheckConsistency()
{
    MinMaxCurve& rate = m_EmissionData.rate;
    if (!(rate.scalar > 0.0F))
        rate.scalar = 0.0F;
    rate.BuildOptimizedCurve();
    const int used =
        std::min<int>(m_EmissionData.burstCount, ParticleSystemEmissionData::kMaxNumBursts);
    // Emit never looks below time 0, so a burst with a negative time would not fire.
    for (int i = 0; i < used; ++i)
        if (!(m_EmissionData.burstTime[i] > 0.0F))
            m_EmissionData.burstTime[i] = 0.0F;
}

bool EmissionModule::SupportsProceduralEmission() const
{
    return m_EmissionData.type != ParticleSystemEmissionData::kEmissionTypeDistance;
}
