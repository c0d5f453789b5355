#pragma once

#include "Runtime/Graphics/ParticleSystem/Modules/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemCurves.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticle.h"
#include "Runtime/Math/Vector3f.h"

#include <cstddef>
#include <cstdint>

// How many particles a system emits: continuously at a rate per second of system time or per
// unit of distance the emitter moves, plus up to four bursts at times of the cycle. The same
// record describes a sub-emitter's emission. A stored burst count above four is read as four.
struct ParticleSystemEmissionData
{
    static constexpr int kMaxNumBursts = 4;
    enum
    {
        kEmissionTypeTime = 0,
        kEmissionTypeDistance = 1,
    };

    int type;
    MinMaxCurve rate;
    uint16_t burstParticleCount[kMaxNumBursts];
    float burstTime[kMaxNumBursts];
    uint8_t burstCount;

    // Time type, constant rate 1, no bursts in use, each of 30 particles at time 0.
    ParticleSystemEmissionData();

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kCountNames[kMaxNumBursts] = {"cnt0", "cnt1", "cnt2", "cnt3"};
        static const char* const kTimeNames[kMaxNumBursts] = {"time0", "time1", "time2", "time3"};
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        for (int i = 0; i < kMaxNumBursts; ++i)
            transfer.Transfer(burstParticleCount[i], kCountNames[i]);
        for (int i = 0; i < kMaxNumBursts; ++i)
            transfer.Transfer(burstTime[i], kTimeNames[i]);
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
        if constexpr (TransferFunction::IsReading())
            RepairStored();
    }

private:
    void RepairStored();
};

// The emission module of a system, embedded in the component and enabled by default.
class EmissionModule : public ParticleSystemModule
{
public:
    EmissionModule();

    // The particles to emit over [fromTime, toTime) of a cycle of length seconds: amount gets the
    // total, numContinuous the continuously emitted part of it. toTime below fromTime means the
    // cycle wrapped during the step. The state carries the fraction left over.
    static void Emit(ParticleSystemEmissionState& emissionState, size_t& amount,
                     size_t& numContinuous, const ParticleSystemEmissionData& emissionData,
                     const Vector3f& emitterVelocity, float fromTime, float toTime, float dt,
                     float length);
    // dt times the rate at the end of the interval with random fraction 1, not below 0.
    static float AccumulateContinuous(const ParticleSystemEmissionData& emissionData, float length,
                                      float time, float dt);
    // The particles of the used bursts with fromTime <= time < toTime.
    static size_t AccumulateBursts(const ParticleSystemEmissionData& emissionData, float fromTime,
                                   float toTime);

    void CheckConsistency() override;
    static const char* GetTypeString() { return "EmissionModule"; }
    const char* GetName() const override { return GetTypeString(); }
    // The emission follows from time alone unless it counts distance.
    bool SupportsProceduralEmission() const;

    const ParticleSystemEmissionData& GetEmissionData() const { return m_EmissionData; }
    ParticleSystemEmissionData& GetEmissionData() { return m_EmissionData; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        ParticleSystemModule::Transfer(transfer);
        m_EmissionData.Transfer(transfer);
    }

private:
    ParticleSystemEmissionData m_EmissionData;
};
