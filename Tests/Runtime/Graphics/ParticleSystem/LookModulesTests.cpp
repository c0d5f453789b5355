/*
 * Checks the modules that change a particle's look with its age or speed: colour, size, rotation
 * and sheet frame. Colour, size and frame modules read const particles and write to an array the
 * caller supplies, while the rotation modules add to the angular velocity in the store. Helpers
 * build stores with known ages or speeds, so expected values follow from straight lines between
 * two ends. Several tests run with the curve in polynomial form and without it, and both paths
 * must give the same results. Speed ranges, clamping and the stored field order are covered too.
 */
#include "Runtime/Graphics/ParticleSystem/Modules/ColorBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/RotationModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeBySpeedModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/SizeModule.h"
#include "Runtime/Graphics/ParticleSystem/Modules/UVModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemUtils.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleModuleTestSupport.h"
#include "Tests/Runtime/Graphics/ParticleSystem/ParticleTestStore.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{
const float kLookModulesNaN = std::numeric_limits<float>::quiet_NaN();

// Particles at the given normalised ages (start lifetime 10).
ParticleSystemParticles AtAges(std::initializer_list<float> ages)
{
    ParticleSystemParticles particles;
    for (float age : ages)
    {
        // AddParticles makes the slot first, because the merge below copies into room that already
        // exists.
        const size_t i = AddParticles(particles, 1);
        // The age is the part of the lifetime already used, so an age of 0.2 leaves 10 * 0.8 = 8.
        ParticleSystemParticles one = StoreWithLifetimes({10.0F * (1.0F - age)});
        particles.array_merge_preallocated(one, i);
    }
    return particles;
}

// Particles moving along x at the given speeds, half the speed in velocity and half animated.
ParticleSystemParticles AtSpeeds(std::initializer_list<float> speeds)
{
    // An empty list of ages gives an empty store to append to.
    ParticleSystemParticles particles = AtAges({});
    for (float speed : speeds)
    {
        const size_t i = AddParticles(particles, 1);
        ParticleSystemParticles one = StoreWithLifetimes({5.0F});
        // A speed of 5 is stored as 2.5 + 2.5, so a module that read just one of the two vectors
        // would see half the speed.
        one.velocity[0] = Vector3f(speed * 0.5F, 0.0F, 0.0F);
        one.animatedVelocity[0] = Vector3f(speed * 0.5F, 0.0F, 0.0F);
        particles.array_merge_preallocated(one, i);
    }
    return particles;
}
} // namespace

TEST(ColorModuleTest, MultipliesTheDrawnColoursInEightBits)
{
    ColorModule module;
    module.GetGradient().maxColor = ColorRGBA32(128, 128, 128, 128);
    const ParticleSystemParticles particles = AtAges({0.2F, 0.7F});
    std::vector<ColorRGBA32> colors = {ColorRGBA32(255, 255, 255, 255),
                                       ColorRGBA32(255, 0, 255, 255)};
    // The colour is constant, so the two ages make no difference. A channel of 255 becomes 128,
    // and one of 0 stays 0.
    module.Update(particles, colors.data());
    EXPECT_EQ(colors[0], ColorRGBA32(128, 128, 128, 128));
    EXPECT_EQ(colors[1], ColorRGBA32(128, 0, 128, 128));
    // The stored particles keep their colour.
    EXPECT_EQ(particles.color[1], ColorRGBA32(255, 255, 255, 255));

    // A gradient over the age: black to white.
    MinMaxGradient& gradient = module.GetGradient();
    gradient.minMaxState = kMinMaxGradient;
    // The first key turns black and the far end keeps its default white. At age 0.7 that gives 0.7
    // * 255 = 178.5, hence the tolerance of 1 below.
    gradient.maxGradient.m_Key[0] = ColorRGBA32(0, 0, 0, 255);
    std::vector<ColorRGBA32> white(2, ColorRGBA32(255, 255, 255, 255));
    module.Update(particles, white.data());
    EXPECT_EQ(white[1], ColorRGBA32(gradient.Evaluate(0.7F, 0.5F)));
    EXPECT_NEAR(white[1].r, 178, 1);
}

TEST(SizeModuleTest, ScalesTheDrawnSizesNeverBelowZeroOnBothPaths)
{
    for (bool polynomial : kBothPaths)
    {
        SCOPED_TRACE(polynomial);
        SizeModule module;
        // The factor runs from -1 at birth to 3 at the end of life. It would turn the first size
        // into -2, which is held at 0; at half age it is 1 and leaves 2, and at the end it gives 3
        // * 2 = 6.
        SetLine(module.GetCurve(), -1.0F, 3.0F, polynomial);
        const ParticleSystemParticles particles = AtAges({0.0F, 0.5F, 1.0F});
        std::vector<float> sizes = {2.0F, 2.0F, 2.0F};
        module.Update(particles, sizes.data());
        EXPECT_EQ(sizes[0], 0.0F);
        EXPECT_NEAR(sizes[1], 2.0F, 1e-5F);
        EXPECT_NEAR(sizes[2], 6.0F, 1e-5F);
    }
    SizeModule module;
    // A NaN factor has to end as a size of 0. Comparisons with NaN are false, so the order of
    // operands in the clamp matters.
    SetConstant(module.GetCurve(), kLookModulesNaN);
    const ParticleSystemParticles particles = AtAges({0.5F});
    float size = 1.0F;
    module.Update(particles, &size);
    EXPECT_EQ(size, 0.0F);
}

TEST(SizeModuleTest, ScalarsScaleTheLargestSize)
{
    ParticleSystemState state;
    SizeModule size;
    SetConstant(size.GetCurve(), 2.0F);
    SizeBySpeedModule bySpeed;
    SetConstant(bySpeed.GetCurve(), 3.0F);
    // Both modules multiply the same maxSize, so their scalars combine: 1 * 2 * 3 = 6. The order
    // of the two calls does not matter.
    size.UpdateSharedState(state, 0.0F, 0.0F);
    bySpeed.UpdateSharedState(state, 0.0F, 0.0F);
    EXPECT_EQ(state.maxSize, 6.0F);
}

TEST(RotationModuleTest, AddsToTheAngularVelocityOnBothPaths)
{
    for (bool polynomial : kBothPaths)
    {
        SCOPED_TRACE(polynomial);
        RotationModule module;
        SetLine(module.GetCurve(), 0.0F, 3.14159265F, polynomial);
        // Procedural mode is supported only when the curve has its polynomial form.
        EXPECT_EQ(module.SupportsProcedural(), polynomial);
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        ParticleSystemParticles particles = AtAges({1.0F, 0.5F, 0.5F});
        particles.angularVelocity[1] = 1.0F;
        // The curve value is added, not assigned: particle 1 already has 1 and gains pi / 2 at
        // half its life. The time step does not scale it, since it is a velocity. Particle 2 lies
        // past the end of the range and keeps 0, although its age would give pi / 2.
        module.Update(readOnlyState, state, particles, 0, 2, 0.02F);
        EXPECT_NEAR(particles.angularVelocity[0], 3.14159265F, 1e-5F);
        EXPECT_NEAR(particles.angularVelocity[1], 1.0F + 3.14159265F / 2.0F, 1e-5F);
        EXPECT_EQ(particles.angularVelocity[2], 0.0F);
    }
}

TEST(BySpeedModulesTest, SpeedsMapOntoTheRange)
{
    // The range is turned into an offset and a scale once, so that a speed needs no division
    // later. For 0 to 10 a speed of 5 gives 0.5, and 20 would give 2 but is held at 1.
    const Vector2f offsetScale = CalculateInverseLerpOffsetScale(Vector2f(0.0F, 10.0F));
    struct Case
    {
        float speed, t;
    };
    for (const Case& row : {Case{5.0F, 0.5F}, Case{20.0F, 1.0F}, Case{0.0F, 0.0F}})
        EXPECT_FLOAT_EQ(SpeedFraction(offsetScale, row.speed), row.t) << row.speed;
    // A lower end other than 0 tests the offset: (3 - 2) / (4 - 2) = 0.5.
    const Vector2f shifted = CalculateInverseLerpOffsetScale(Vector2f(2.0F, 4.0F));
    EXPECT_FLOAT_EQ(SpeedFraction(shifted, 3.0F), 0.5F);

    for (bool polynomial : kBothPaths)
    {
        SCOPED_TRACE(polynomial);
        // On the range 0 to 10 these speeds give the fractions 0.5, 1 and 0, so the size line from
        // 1 to 3 yields 2, 3 and 1.
        const ParticleSystemParticles particles = AtSpeeds({5.0F, 20.0F, 0.0F});
        SizeBySpeedModule size;
        SetLine(size.GetCurve(), 1.0F, 3.0F, polynomial);
        size.SetRange(Vector2f(0.0F, 10.0F));
        std::vector<float> sizes(3, 1.0F);
        size.Update(particles, sizes.data());
        EXPECT_NEAR(sizes[0], 2.0F, 1e-5F);
        EXPECT_NEAR(sizes[1], 3.0F, 1e-5F);
        EXPECT_NEAR(sizes[2], 1.0F, 1e-5F);

        RotationBySpeedModule rotation;
        SetLine(rotation.GetCurve(), 0.0F, 4.0F, polynomial);
        rotation.SetRange(Vector2f(0.0F, 10.0F));
        // A copy, because the rotation module writes to the store and particles is const.
        ParticleSystemParticles spinning = particles;
        ParticleSystemReadOnlyState readOnlyState;
        ParticleSystemState state;
        rotation.Update(readOnlyState, state, spinning, 0, 2, 0.02F);
        EXPECT_NEAR(spinning.angularVelocity[0], 2.0F, 1e-5F);
        EXPECT_NEAR(spinning.angularVelocity[1], 4.0F, 1e-5F);
        EXPECT_EQ(spinning.angularVelocity[2], 0.0F);
    }

    ColorBySpeedModule color;
    color.GetGradient().minMaxState = kMinMaxGradient;
    // Black to the default white over the speed range: a speed of 5 falls on 127.5, hence the
    // tolerance, while both ends are exact.
    color.GetGradient().maxGradient.m_Key[0] = ColorRGBA32(0, 0, 0, 255);
    color.SetRange(Vector2f(0.0F, 10.0F));
    const ParticleSystemParticles particles = AtSpeeds({5.0F, 20.0F, 0.0F});
    std::vector<ColorRGBA32> colors(3, ColorRGBA32(255, 255, 255, 255));
    color.Update(particles, colors.data());
    EXPECT_NEAR(colors[0].g, 128, 1);
    EXPECT_EQ(colors[1], ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(colors[2], ColorRGBA32(0, 0, 0, 255));
}

TEST(BySpeedModulesTest, RangesAreKeptApartAtLoad)
{
    struct Case
    {
        const char* name;
        Vector2f stored;
        // The range expected from colour and size, which keep the upper end and lower the other.
        Vector2f below;
        // The range expected from rotation, which keeps the lower end and raises the other.
        Vector2f above;
    };
    // Ends that meet or are reversed are parted by 0.001: {3, 1} becomes {0.999, 1} or {3, 3.001},
    // depending on which end is kept. A NaN end becomes 0, and 0 and 1 are already far enough
    // apart.
    const Case cases[] = {
        {"meeting ends", {5.0F, 5.0F}, {4.999F, 5.0F}, {5.0F, 5.001F}},
        {"apart", {1.0F, 3.0F}, {1.0F, 3.0F}, {1.0F, 3.0F}},
        {"reversed", {3.0F, 1.0F}, {0.999F, 1.0F}, {3.0F, 3.001F}},
        {"not finite", {kLookModulesNaN, 1.0F}, {0.0F, 1.0F}, {0.0F, 1.0F}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        ColorBySpeedModule color;
        color.SetRange(row.stored);
        color.CheckConsistency();
        EXPECT_EQ(color.GetRange(), row.below);
        SizeBySpeedModule size;
        size.SetRange(row.stored);
        size.CheckConsistency();
        EXPECT_EQ(size.GetRange(), row.below);
        RotationBySpeedModule rotation;
        rotation.SetRange(row.stored);
        rotation.CheckConsistency();
        EXPECT_EQ(rotation.GetRange(), row.above);
    }
}

TEST(BySpeedModulesTest, LargeMeetingEndsStillPartAndEvaluate)
{
    // Near 1e9 neighbouring floats are 64 apart, so moving an end by 0.001 gives the same number
    // and the ends would still meet. 3e38 is close to the largest float, about 3.4e38.
    for (float end : {20000.0F, 1e9F, -1e9F, 3e38F})
    {
        SCOPED_TRACE(end);
        SizeBySpeedModule size;
        size.SetRange(Vector2f(end, end));
        size.CheckConsistency();
        EXPECT_LT(size.GetRange().x, size.GetRange().y);
        RotationBySpeedModule rotation;
        rotation.SetRange(Vector2f(end, end));
        rotation.CheckConsistency();
        EXPECT_LT(rotation.GetRange().x, rotation.GetRange().y);

        const ParticleSystemParticles particles = AtSpeeds({0.0F, 5.0F});
        std::vector<float> sizes(2, 1.0F);
        size.Update(particles, sizes.data());
        // Mapping a speed onto the range divides by the distance between its ends. Ends left equal
        // could therefore put infinity or NaN into the sizes.
        EXPECT_TRUE(std::isfinite(sizes[0]) && std::isfinite(sizes[1]));
    }
}

TEST(UVModuleTest, WholeSheetFollowsTheFrameCurveOnBothPaths)
{
    for (bool polynomial : kBothPaths)
    {
        SCOPED_TRACE(polynomial);
        UVModule module;
        module.SetTiles(4, 4);
        SetLine(module.GetFrameOverTime(), 0.0F, 1.0F, polynomial);
        const ParticleSystemParticles particles = AtAges({0.5F, 1.0F, 0.25F});
        // -1 is no valid sheet position, so an entry that Update skipped would show.
        std::vector<float> sheet(3, -1.0F);
        module.Update(particles, sheet.data());
        EXPECT_NEAR(sheet[0], 0.5F, 1e-5F);
        // Positions run from 0 up to, but not including, 1. A frame value of 1 therefore wraps to
        // the start of the sheet.
        EXPECT_EQ(sheet[1], 0.0F);
        EXPECT_NEAR(sheet[2], 0.25F, 1e-5F);

        // Two cycles go through the sheet twice in a lifetime, so age 0.25 lands on 0.25 * 2 =
        // 0.5.
        module.SetCycles(2.0F);
        module.Update(particles, sheet.data());
        EXPECT_NEAR(sheet[2], 0.5F, 1e-5F);
    }
}

TEST(UVModuleTest, SingleRowPicksAFixedOrRandomRow)
{
    UVModule module;
    module.SetTiles(3, 4);
    module.SetAnimationType(UVModule::kSingleRow);
    SetLine(module.GetFrameOverTime(), 0.0F, 1.0F, true);
    module.SetRandomRow(false);
    // Row 2 of 4 covers the sheet from 0.5 to 0.75, and the curve moves inside that part: half age
    // gives 0.5 + 0.5 * 0.25 = 0.625.
    module.SetRowIndex(2);
    const ParticleSystemParticles particles = AtAges({0.0F, 0.5F, 0.99F});
    std::vector<float> sheet(3);
    module.Update(particles, sheet.data());
    for (float position : sheet)
        EXPECT_TRUE(position >= 0.5F && position < 0.75F) << position;
    EXPECT_NEAR(sheet[1], 0.625F, 1e-5F);

    module.SetRandomRow(true);
    // At age 0 the position is the start of the row. The random fraction times the 4 rows, cut to
    // a whole number, picks it: 0.1 gives 0.4 and row 0, 0.6 gives 2.4 and row 2, which starts at
    // 0.5.
    ParticleSystemParticles random = AtAges({0.0F, 0.0F, 0.0F});
    random.randomValue[0] = 0.1F;
    random.randomValue[1] = 0.6F;
    // A fraction of exactly 1 stays on the last row.
    random.randomValue[2] = 1.0F;
    module.Update(random, sheet.data());
    EXPECT_FLOAT_EQ(sheet[0], 0.0F);
    EXPECT_FLOAT_EQ(sheet[1], 0.5F);
    EXPECT_FLOAT_EQ(sheet[2], 0.75F);
}

TEST(UVModuleTest, ConsistencyAndSharedState)
{
    struct Case
    {
        const char* name;
        int tilesX, tilesY, type, row;
        float cycles, scalar;
        int expectedX, expectedY, expectedType, expectedRow;
        float expectedCycles, expectedScalar;
    };
    // The row index is held between 0 and the last row, so 7 becomes 3 with 4 rows and -2 becomes
    // 0. Animation types outside 0 and 1 go to the nearer one. Cycles lose their fraction but stay
    // at least 1, the frame scalar stays within 0 to 1, and tile counts within 1 to kMaxTiles. NaN
    // gives 1 cycle and a scalar of 0.
    const Case cases[] = {
        {"cycles truncated", 2, 4, 1, 7, 2.7F, 0.5F, 2, 4, 1, 3, 2.0F, 0.5F},
        {"cycles at least one", 0, 4, 3, -2, 0.5F, 2.0F, 1, 4, 1, 0, 1.0F, 1.0F},
        {"tiles bounded", 1 << 30, 1 << 30, -1, 5, kLookModulesNaN, kLookModulesNaN,
         UVModule::kMaxTiles, UVModule::kMaxTiles, 0, 5, 1.0F, 0.0F},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        UVModule module;
        module.SetTiles(row.tilesX, row.tilesY);
        module.SetAnimationType(row.type);
        module.SetRowIndex(row.row);
        module.SetCycles(row.cycles);
        module.GetFrameOverTime().scalar = row.scalar;
        module.CheckConsistency();
        EXPECT_EQ(module.GetTilesX(), row.expectedX);
        EXPECT_EQ(module.GetTilesY(), row.expectedY);
        EXPECT_EQ(module.GetAnimationType(), row.expectedType);
        EXPECT_EQ(module.GetRowIndex(), row.expectedRow);
        EXPECT_EQ(module.GetCycles(), row.expectedCycles);
        EXPECT_EQ(module.GetFrameOverTime().scalar, row.expectedScalar);

        ParticleSystemState state;
        // The shared state receives the tile counts as they now stand in the module, so
        // CheckConsistency has to come first.
        module.UpdateSharedState(state, 0.0F, 0.0F);
        EXPECT_EQ(state.numTilesX, row.expectedX);
        EXPECT_EQ(state.numTilesY, row.expectedY);
        const ParticleSystemParticles particles = AtAges({0.3F, 0.9F});
        std::vector<float> sheet(2);
        module.Update(particles, sheet.data());
        // The second row matters most here: its scalar of 1 with one cycle would give a position
        // of 1 if it did not wrap.
        EXPECT_TRUE(sheet[0] >= 0.0F && sheet[0] < 1.0F && sheet[1] >= 0.0F && sheet[1] < 1.0F);
    }
}

TEST(UVModuleTest, StoredFormsInOrder)
{
    struct Case
    {
        const char* name;
        // The modules have different types, so the call to DescribeValue is wrapped in a function
        // that lets one table hold them.
        std::function<TypeTree()> describe;
        std::vector<std::pair<std::string, std::string>> fields;
    };
    ColorModule color;
    ColorBySpeedModule colorBySpeed;
    SizeModule size;
    RotationBySpeedModule rotationBySpeed;
    UVModule uv;
    // The functions capture the modules by reference, so the modules are declared before the table
    // and outlive it.
    const Case cases[] = {
        {"ColorModule",
         [&] { return DescribeValue(color); },
         {{"enabled", "bool"}, {"gradient", "MinMaxGradient"}}},
        {"ColorBySpeedModule",
         [&] { return DescribeValue(colorBySpeed); },
         {{"enabled", "bool"}, {"gradient", "MinMaxGradient"}, {"range", "Vector2f"}}},
        {"SizeModule",
         [&] { return DescribeValue(size); },
         {{"enabled", "bool"}, {"curve", "MinMaxCurve"}}},
        {"RotationBySpeedModule",
         [&] { return DescribeValue(rotationBySpeed); },
         {{"enabled", "bool"}, {"curve", "MinMaxCurve"}, {"range", "Vector2f"}}},
        {"UVModule",
         [&] { return DescribeValue(uv); },
         {{"enabled", "bool"},
          {"frameOverTime", "MinMaxCurve"},
          {"tilesX", "int"},
          {"tilesY", "int"},
          {"animationType", "int"},
          {"rowIndex", "int"},
          {"cycles", "float"},
          {"randomRow", "bool"}}},
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.name);
        const TypeTree tree = row.describe();
        // The row's name serves both as the trace label and as the expected type name.
        EXPECT_EQ(tree.m_TypeName, row.name);
        EXPECT_EQ(ChildNames(tree), row.fields);
    }
    uv.SetTiles(3, 5);
    uv.SetRandomRow(false);
    dynamic_array<unsigned char> bytes = WriteToBytes(uv);
    // The last field, randomRow, takes one byte, so the multiple of 4 shows that padding is
    // written after it.
    EXPECT_EQ(bytes.size() % 4, 0u);
    UVModule read;
    // Reading has to consume the padding as well, so the sizes must match exactly.
    EXPECT_EQ(ReadFromBytes(bytes, read), bytes.size());
    EXPECT_EQ(read.GetTilesY(), 5);
    EXPECT_FALSE(read.GetRandomRow());
}
