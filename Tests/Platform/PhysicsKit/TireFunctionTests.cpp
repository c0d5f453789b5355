/*
 * Checks how a tire's slip is turned into a force. A description holds two points of the curve,
 * the extremum and the asymptote, and a stiffness that multiplies the result; Evaluate gives a
 * force with the sign of the slip. The tests pin the defaults, the shape between the points, the
 * scaling, curves whose points coincide or lie in the wrong order, and the validity check. They
 * need no scene: each builds the descriptions it evaluates.
 */
#include "Platform/PhysicsKit/TireFunction.h"
#include "Tests/Platform/PhysicsKit/KitTestSupport.h"

#include <gtest/gtest.h>
#include <limits>

using namespace physicskit;

namespace
{

TireFunctionDescription Curve(float extremumSlip, float extremumValue, float asymptoteSlip,
                              float asymptoteValue, float stiffness)
{
    return TireFunctionDescription{extremumSlip, extremumValue, asymptoteSlip, asymptoteValue,
                                   stiffness};
}
} // namespace

TEST(TireFunction, DefaultsAreTheKitsOwn)
{
    const TireFunctionDescription function;
    EXPECT_EQ(function.extremumSlip, 1.0f);
    EXPECT_EQ(function.extremumValue, 0.02f);
    EXPECT_EQ(function.asymptoteSlip, 2.0f);
    EXPECT_EQ(function.asymptoteValue, 0.01f);
    EXPECT_EQ(function.stiffnessFactor, 1000000.0f);
    // The default values are small and the stiffness large, and the force is their product: at the
    // extremum 0.02 * 1000000 = 20000.
    EXPECT_NEAR(function.Evaluate(1.0f), 20000.0f, 0.5f);
}

TEST(TireFunction, TheCurveRisesToTheExtremumFallsToTheAsymptoteAndStaysFlat)
{
    const TireFunctionDescription function = Curve(1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f);
    struct Case
    {
        float slip;
        float force;
    };
    // Halfway up the force is 13750, or 0.6875 of the peak, which fits 1.5t - 0.5t^3 at t = 0.5.
    // Negative slips mirror positive ones. A huge but finite slip still gets the asymptote's
    // force, while NaN and the infinities give 0.
    const Case cases[] = {
        {0.0f, 0.0f},       {0.5f, 13750.0f},   {1.0f, 20000.0f},   {1.5f, 15000.0f},
        {2.0f, 10000.0f},   {5.0f, 10000.0f},   {1e30f, 10000.0f},  {-0.5f, -13750.0f},
        {-1.0f, -20000.0f}, {-1.5f, -15000.0f}, {-3.0f, -10000.0f}, {kNaN, 0.0f},
        {kInfinity, 0.0f},  {-kInfinity, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(function.Evaluate(c.slip), c.force, 0.5f) << "slip " << c.slip;
}

TEST(TireFunction, TheRiseIsSteepestAtNoSlipAndFlatAtTheExtremum)
{
    const TireFunctionDescription function = Curve(2.0f, 1.0f, 4.0f, 0.5f, 1.0f);
    // 1.5 times the mean slope at the start.
    EXPECT_NEAR(function.Evaluate(0.001f) / 0.001f, 0.75f, 1e-3f);
    EXPECT_NEAR(function.Evaluate(1.99f), 1.0f, 1e-4f);
    float previous = 0.0f;
    for (int step = 1; step <= 20; ++step)
    {
        const float slip = 0.1f * static_cast<float>(step);
        EXPECT_GT(function.Evaluate(slip), previous) << slip;
        previous = function.Evaluate(slip);
    }
    // Here previous still holds the force at slip 2.0, the extremum, so the first step down is
    // compared with the peak itself.
    for (int step = 21; step <= 40; ++step)
    {
        const float slip = 0.1f * static_cast<float>(step);
        EXPECT_LT(function.Evaluate(slip), previous) << slip;
        previous = function.Evaluate(slip);
    }
}

TEST(TireFunction, TheStiffnessScalesEveryForceAndZeroTurnsTheTireOff)
{
    const TireFunctionDescription soft = Curve(1.0f, 0.02f, 2.0f, 0.01f, 1000.0f);
    const TireFunctionDescription stiff = Curve(1.0f, 0.02f, 2.0f, 0.01f, 3000.0f);
    const TireFunctionDescription off = Curve(1.0f, 0.02f, 2.0f, 0.01f, 0.0f);
    for (float slip : {0.3f, 1.0f, 1.7f, 4.0f, -0.8f})
    {
        EXPECT_NEAR(stiff.Evaluate(slip), 3.0f * soft.Evaluate(slip), 1e-3f) << slip;
        EXPECT_EQ(off.Evaluate(slip), 0.0f) << slip;
    }
}

TEST(TireFunction, CurvesWithoutARiseOrFallStayFiniteAndKeepTheirValues)
{
    struct Case
    {
        TireFunctionDescription function;
        float slip;
        float force;
    };
    // The slips lie on the extremum and just past it, where a rise or fall of zero or negative
    // width could otherwise end in a division by zero or a value outside the curve.
    const Case cases[] = {
        // No rise: the extremum value from the first slip on.
        {Curve(0.0f, 5.0f, 1.0f, 5.0f, 1.0f), 0.0f, 0.0f},
        {Curve(0.0f, 5.0f, 1.0f, 5.0f, 1.0f), 0.01f, 5.0f},
        // The asymptote before the extremum: down to the asymptote value right after it.
        {Curve(1.0f, 4.0f, 0.5f, 2.0f, 1.0f), 1.0f, 4.0f},
        {Curve(1.0f, 4.0f, 0.5f, 2.0f, 1.0f), 1.01f, 2.0f},
        {Curve(1.0f, 4.0f, 1.0f, 2.0f, 1.0f), 3.0f, 2.0f},
        // A function that is not finite passes nothing.
        {Curve(1.0f, kNaN, 2.0f, 1.0f, 1.0f), 1.0f, 0.0f},
        {Curve(1.0f, 1.0f, 2.0f, 1.0f, kInfinity), 1.0f, 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.function.Evaluate(c.slip), c.force, 1e-4f)
            << c.function.extremumSlip << " " << c.function.asymptoteSlip << " " << c.slip;
}

TEST(TireFunction, OnlyFiniteValuesAreValid)
{
    EXPECT_TRUE(TireFunctionDescription().IsValid());
    // Zero slips and a negative value pass, because validity asks for finite numbers and not for a
    // sensible shape. The lines below spoil the five fields one after another.
    EXPECT_TRUE(Curve(0.0f, -1.0f, 0.0f, 0.0f, 0.0f).IsValid());
    EXPECT_FALSE(Curve(kNaN, 1.0f, 2.0f, 1.0f, 1.0f).IsValid());
    EXPECT_FALSE(Curve(1.0f, kInfinity, 2.0f, 1.0f, 1.0f).IsValid());
    EXPECT_FALSE(Curve(1.0f, 1.0f, -kInfinity, 1.0f, 1.0f).IsValid());
    EXPECT_FALSE(Curve(1.0f, 1.0f, 2.0f, kNaN, 1.0f).IsValid());
    EXPECT_FALSE(Curve(1.0f, 1.0f, 2.0f, 1.0f, kNaN).IsValid());
}
