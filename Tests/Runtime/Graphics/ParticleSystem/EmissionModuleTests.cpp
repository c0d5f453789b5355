/*
 * Checks how many particles an emission step asks for, given a continuous rate and up to four
 * timed bursts. Helpers build the settings and run one step between two times of a cycle, and the
 * tests compare the total, the continuous share and the accumulator left in the state. That state
 * carries fractions from one step to the next, so a test that needs a fresh start makes a new one.
 * The last tests cover the clamping done by CheckConsistency and the stored form.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleCurveTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

ParticleSystemEmissionData ConstantRate(float rate)
{
    ParticleSystemEmissionData data;
    data.rate.scalar = rate;
    // Built last, so that the optimized form takes in the scalar set above.
    data.rate.BuildOptimizedCurve();
    return data;
}

// Bursts of 1, 10, 100 and 1000 particles at the times, as many as given.
ParticleSystemEmissionData Bursts(std::vector<float> times)
{
    // With a rate of 0 the amount comes from the bursts alone.
    ParticleSystemEmissionData data = ConstantRate(0.0F);
    // Powers of ten make a total show which bursts fired: 1101 means the first, third and fourth.
    // The table has four entries, so times may hold at most four.
    const uint16_t counts[4] = {1, 10, 100, 1000};
    data.burstCount = static_cast<uint8_t>(times.size());
    for (size_t i = 0; i < times.size(); ++i)
    {
        data.burstTime[i] = times[i];
        data.burstParticleCount[i] = counts[i];
    }
    return data;
}

struct Emission
{
    // The total with the bursts included; continuous is the part of it that comes from the rate.
    size_t amount = 0;
    size_t continuous = 0;
};

// Works on the caller's state, so calls that share a state continue its accumulator. When the step
// wraps round the end of the cycle, to is below from and their difference no longer gives the
// step, which is why dt is passed separately.
Emission Emit(ParticleSystemEmissionState& state, const ParticleSystemEmissionData& data,
              float from, float to, float dt, float length,
              const Vector3f& velocity = Vector3f::zero)
{
    Emission emission;
    EmissionModule::Emit(state, emission.amount, emission.continuous, data, velocity, from, to, dt,
                         length);
    return emission;
}
} // namespace

TEST(EmissionModuleTest, ContinuousRateOverAStep)
{
    ParticleSystemEmissionState state;
    // 10 per second for 0.1 s is exactly one particle, so nothing stays in the accumulator. The
    // spacing is 1 divided by the step's amount, here 1 / 1.
    const Emission one = Emit(state, ConstantRate(10.0F), 0.5F, 0.6F, 0.1F, 5.0F);
    EXPECT_EQ(one.amount, 1u);
    EXPECT_EQ(one.continuous, 1u);
    EXPECT_NEAR(state.particleSpacing, 1.0F, 1e-5F);
    EXPECT_NEAR(state.toEmitAccumulator, 0.0F, 1e-5F);

    // Nothing to emit leaves a spacing of one step.
    ParticleSystemEmissionState idle;
    EXPECT_EQ(Emit(idle, ConstantRate(0.0F), 0.0F, 0.1F, 0.1F, 5.0F).amount, 0u);
    EXPECT_EQ(idle.particleSpacing, 1.0F);
}

TEST(EmissionModuleTest, FractionsCarryToTheNextStep)
{
    ParticleSystemEmissionState state;
    const ParticleSystemEmissionData data = ConstantRate(3.0F);
    const float expected[] = {0.3F, 0.6F, 0.9F};
    for (int step = 0; step < 3; ++step)
    {
        const float from = 0.1F * static_cast<float>(step);
        // A step adds 3 * 0.1 = 0.3, and no particle is due until the sum reaches 1. The spacing
        // follows the step's own 0.3 and not the sum, so it stays at 1 / 0.3.
        EXPECT_EQ(Emit(state, data, from, from + 0.1F, 0.1F, 5.0F).amount, 0u) << step;
        EXPECT_NEAR(state.toEmitAccumulator, expected[step], 1e-5F);
        EXPECT_NEAR(state.particleSpacing, 1.0F / 0.3F, 1e-3F);
    }
    // 0.9 + 0.3 = 1.2 gives one particle and keeps 0.2.
    EXPECT_EQ(Emit(state, data, 0.3F, 0.4F, 0.1F, 5.0F).amount, 1u);
    EXPECT_NEAR(state.toEmitAccumulator, 0.2F, 1e-5F);
}

TEST(EmissionModuleTest, RateIsTakenAtTheEndWithItsUpperValue)
{
    // A rate rising from 0 to 10 per second over the cycle, over the first half of a 2 s cycle.
    ParticleSystemEmissionData rising = ConstantRate(10.0F);
    rising.rate.minMaxState = kMinMaxCurve;
    SetKeys(rising.rate.maxCurve, {{0.0F, 0.0F, 1.0F}, {1.0F, 1.0F, 1.0F}});
    rising.rate.BuildOptimizedCurve();
    ParticleSystemEmissionState state;
    // The step ends halfway through the cycle, where the curve gives 0.5 * 10 = 5 per second, and
    // that rate counts for the whole second. The rate at the start would give 0 and the average
    // over the step 2.5.
    EXPECT_EQ(Emit(state, rising, 0.0F, 1.0F, 1.0F, 2.0F).amount, 5u);

    // Between the constants 2 and 8 the upper one counts.
    ParticleSystemEmissionData between = ConstantRate(1.0F);
    between.rate.minMaxState = kMinMaxRandomBetweenConstants;
    between.rate.minCurve.GetKey(0).value = 2.0F;
    between.rate.maxCurve.GetKey(0).value = 8.0F;
    EXPECT_FLOAT_EQ(EmissionModule::AccumulateContinuous(between, 5.0F, 1.0F, 0.5F), 4.0F);
    // A negative rate emits nothing.
    EXPECT_EQ(EmissionModule::AccumulateContinuous(ConstantRate(-3.0F), 5.0F, 1.0F, 0.5F), 0.0F);
}

// A step takes the bursts from its start up to, but not including, its end. Two steps that meet at
// 2 s therefore fire that burst once.
TEST(EmissionModuleTest, BurstsFireInTheStepThatReachesThem)
{
    struct Case
    {
        const char* name;
        float from;
        float to;
        size_t amount;
    };
    // Bursts at 0, 2, 4.95 and 5 of a 5 s cycle.
    const ParticleSystemEmissionData data = Bursts({0.0F, 2.0F, 4.95F, 5.0F});
    // The wrapping row runs from 4.9 to the end and on from 0 to 0.1: 100 at 4.95, 1000 at 5 and 1
    // at 0. The burst at the very end of the cycle is counted there and not lost.
    const Case cases[] = {
        {"step ending at the burst", 1.0F, 2.0F, 0},
        {"step starting at the burst", 2.0F, 3.0F, 10},
        {"first step of the cycle", 0.0F, 0.02F, 1},
        {"wrap", 4.9F, 0.1F, 1 + 100 + 1000},
        {"wrap from before the start", -1.0F, 0.5F, 1},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        ParticleSystemEmissionState state;
        const Emission emission = Emit(state, data, row.from, row.to, 0.1F, 5.0F);
        EXPECT_EQ(emission.amount, row.amount);
        EXPECT_EQ(emission.continuous, 0u);
    }
}

TEST(EmissionModuleTest, WrapCountsBothPartsOfTheStep)
{
    ParticleSystemEmissionState state;
    // The rate covers the full dt across the wrap: 4 * 0.5 = 2. The burst's 30 is the default
    // particle count, which this test does not set, so changing that default breaks the sum.
    ParticleSystemEmissionData data = ConstantRate(4.0F);
    data.burstCount = 1;
    data.burstTime[0] = 0.0F;
    const Emission emission = Emit(state, data, 4.75F, 0.25F, 0.5F, 5.0F);
    EXPECT_EQ(emission.continuous, 2u);
    EXPECT_EQ(emission.amount, 2u + 30u);
}

TEST(EmissionModuleTest, DistanceTypeFollowsTheEmittersSpeed)
{
    ParticleSystemEmissionData data = ConstantRate(5.0F);
    data.type = ParticleSystemEmissionData::kEmissionTypeDistance;
    data.burstCount = 1;
    ParticleSystemEmissionState still;
    EXPECT_EQ(Emit(still, data, 0.0F, 0.1F, 0.1F, 5.0F).amount, 0u);

    ParticleSystemEmissionState moving;
    // The speed of (0, 3, 4) is 5, the distance 5 * 0.1 = 0.5 and the amount 5 * 0.5 = 2.5: two
    // particles, with 0.5 carried over. The total equals the continuous share although burstCount
    // is 1.
    const Emission emission =
        Emit(moving, data, 0.0F, 0.1F, 0.1F, 5.0F, Vector3f(0.0F, 3.0F, 4.0F));
    EXPECT_EQ(emission.amount, 2u);
    EXPECT_EQ(emission.continuous, 2u);
    EXPECT_NEAR(moving.toEmitAccumulator, 0.5F, 1e-5F);

    // A NaN speed must not reach the accumulator, because a sum with NaN stays NaN and would spoil
    // the steps that follow.
    ParticleSystemEmissionState hostile;
    const Vector3f nan(kNaN, 0.0F, 0.0F);
    EXPECT_EQ(Emit(hostile, data, 0.0F, 0.1F, 0.1F, 5.0F, nan).amount, 0u);
    EXPECT_EQ(hostile.toEmitAccumulator, 0.0F);
    EXPECT_FALSE(data.type == 0);
    EmissionModule module;
    module.GetEmissionData() = data;
    EXPECT_FALSE(module.SupportsProceduralEmission());
    EXPECT_TRUE(module.SupportsProcedural());
}

TEST(EmissionModuleTest, HugeRatesStayCountable)
{
    ParticleSystemEmissionState state;
    // 1e30 does not fit the count, and converting a float beyond the integer's range is undefined,
    // so the amount has to be capped first. The leftover must stay finite for the next step.
    const Emission emission = Emit(state, ConstantRate(1e30F), 0.0F, 1.0F, 1.0F, 5.0F);
    EXPECT_GT(emission.amount, 100000000u);
    EXPECT_LE(emission.amount, 1000000000u);
    EXPECT_TRUE(std::isfinite(state.toEmitAccumulator));
}

TEST(EmissionModuleTest, EmitFromDataCountsAsEmit)
{
    ParticleSystemEmissionData data = Bursts({0.5F});
    data.rate.scalar = 20.0F;
    data.rate.BuildOptimizedCurve();
    // Two states, as a shared one would hand the first call's leftover to the second.
    ParticleSystemEmissionState a;
    ParticleSystemEmissionState b;
    size_t continuous = 0;
    const size_t amount = EmitFromData(a, continuous, data, Vector3f::zero, 0.4F, 0.6F, 0.2F, 5.0F);
    const Emission emission = Emit(b, data, 0.4F, 0.6F, 0.2F, 5.0F);
    EXPECT_EQ(amount, emission.amount);
    // 20 * 0.2 = 4 from the rate and 1 from the burst at 0.5, which lies inside the step.
    EXPECT_EQ(amount, 5u);
    EXPECT_EQ(continuous, emission.continuous);
    EXPECT_EQ(a.toEmitAccumulator, b.toEmitAccumulator);
}

TEST(EmissionModuleTest, BurstCountsAboveFourReadOnlyTheFourBursts)
{
    ParticleSystemEmissionData data = Bursts({0.0F, 0.0F, 0.0F, 0.0F});
    // There are four slots, so a count of 200 must not lead past them: the total is 1 + 10 + 100 +
    // 1000.
    data.burstCount = 200;
    EXPECT_EQ(EmissionModule::AccumulateBursts(data, 0.0F, 1.0F), 1111u);

    EmissionModule module;
    module.GetEmissionData() = data;
    dynamic_array<unsigned char> bytes = WriteToBytes(module);
    EmissionModule read;
    ReadFromBytes(bytes, read);
    EXPECT_EQ(read.GetEmissionData().burstCount, 4);
}

TEST(EmissionModuleTest, ConsistencyClampsRateAndUsedBurstTimes)
{
    struct Case
    {
        float rate;
        float expectedRate;
    };
    for (const Case& row :
         {Case{-1.0F, 0.0F}, Case{kNaN, 0.0F}, Case{0.0F, 0.0F}, Case{4.0F, 4.0F}})
    {
        EmissionModule module;
        ParticleSystemEmissionData& data = module.GetEmissionData();
        // data refers into the module, so this fills the module itself. Three bursts are in use,
        // and the fourth slot lies beyond the count.
        data = Bursts({-1.0F, kNaN, 3.0F});
        data.burstTime[3] = -7.0F;
        data.rate.scalar = row.rate;
        module.CheckConsistency();
        EXPECT_EQ(data.rate.scalar, row.expectedRate);
        // Bursts built the curve for a rate of 0, so the row with 4 passes only if
        // CheckConsistency rebuilds the polynomials.
        EXPECT_EQ(Evaluate<true>(data.rate, 0.5F, 1.0F), row.expectedRate);
        EXPECT_EQ(data.burstTime[0], 0.0F);
        EXPECT_EQ(data.burstTime[1], 0.0F);
        EXPECT_EQ(data.burstTime[2], 3.0F);
        EXPECT_EQ(data.burstTime[3], -7.0F);
    }
}

TEST(EmissionModuleTest, StoredFormPutsTheCountsBeforeTheTimes)
{
    EmissionModule module;
    ParticleSystemEmissionData& data = module.GetEmissionData();
    data = Bursts({0.5F, 1.5F});
    // This slot lies beyond the burst count but is stored all the same; its infinity reads back as
    // 0.
    data.burstTime[2] = std::numeric_limits<float>::infinity();
    const TypeTree tree = DescribeValue(module);
    EXPECT_EQ(tree.m_TypeName, "EmissionModule");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"enabled", "bool"}, {"m_Type", "int"},  {"rate", "MinMaxCurve"},
        {"cnt0", "UInt16"},  {"cnt1", "UInt16"}, {"cnt2", "UInt16"},
        {"cnt3", "UInt16"},  {"time0", "float"}, {"time1", "float"},
        {"time2", "float"},  {"time3", "float"}, {"m_BurstCount", "UInt8"}};
    EXPECT_EQ(ChildNames(tree), expected);
    // The last field is a single byte, and the alignment after it pads the data to a multiple of
    // 4.
    EXPECT_EQ(Child(tree, 11).m_MetaFlags & kMetaAlignAfter, kMetaAlignAfter);

    dynamic_array<unsigned char> bytes = WriteToBytes(module);
    EXPECT_EQ(bytes.size() % 4, 0u);
    EmissionModule read;
    // The reader has to use up the padding too, or the data stored next would be read from the
    // wrong place.
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read.GetEmissionData().burstParticleCount[1], 10);
    EXPECT_EQ(read.GetEmissionData().burstTime[1], 1.5F);
    EXPECT_EQ(read.GetEmissionData().burstTime[2], 0.0F);
    EXPECT_EQ(read.GetEmissionData().burstCount, 2);
}
