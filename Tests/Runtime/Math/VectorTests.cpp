/*
 * Checks the vector and scalar helpers, above all where a length is zero, tiny or huge and a plain
 * division would fail. The variants of one operation are held against each other: some test the
 * length and fall back to a fixed value, others leave that duty to the caller. Interpolation and
 * stepping are checked at their ends, beyond them and for directions that span no plane. Results
 * that are exact in float are compared with equality, the others with a tolerance.
 */
#include "Runtime/Math/ScalarMath.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kVectorTolerance = 1e-5F;

TEST(Vector3f, ConstantsAndCrossProduct)
{
    EXPECT_EQ(Vector3f::epsilon, 0.00001F);
    // isinf accepts either sign, so the sign is checked separately.
    EXPECT_TRUE(std::isinf(Vector3f::infinity) && Vector3f::infinity > 0);
    EXPECT_EQ(Vector3f::infinityVec,
              Vector3f(Vector3f::infinity, Vector3f::infinity, Vector3f::infinity));
    EXPECT_EQ(Vector3f(), Vector3f::zero);
    // Right-handed: x × y = z, and the operands do not commute.
    EXPECT_EQ(Cross(Vector3f::xAxis, Vector3f::yAxis), Vector3f::zAxis);
    EXPECT_EQ(Cross(Vector3f::yAxis, Vector3f::xAxis), -Vector3f::zAxis);
    // Worked out: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3.
    EXPECT_EQ(Cross(Vector3f(1, 2, 3), Vector3f(4, 5, 6)), Vector3f(-3, 6, -3));
    // The component along the normal is -1; taking it away twice turns it into +1.
    EXPECT_EQ(ReflectVector(Vector3f(1, -1, 0), Vector3f::yAxis), Vector3f(1, 1, 0));
}

TEST(Vector3f, IndexingReachesEachComponent)
{
    Vector3f v(1, 2, 3);
    // Written by index and read by name below, so both must reach the same storage.
    v[2] = 7;
    EXPECT_EQ(v[0], 1);
    EXPECT_EQ(v[1], 2);
    EXPECT_EQ(v.z, 7);
    Vector4f w(1, 2, 3, 4);
    w[3] = 9;
    EXPECT_EQ(w.w, 9);
}

TEST(Vector4f, ComparesExactly)
{
    const Vector4f a(1, 2, 3, 4);
    EXPECT_FALSE(a != Vector4f(1, 2, 3, 4));
    // nextafter gives the adjacent float, so even the smallest difference in the last component
    // must count.
    EXPECT_TRUE(a != Vector4f(1, 2, 3, std::nextafter(4.0F, 5.0F)));
    EXPECT_TRUE(a != Vector4f(0, 2, 3, 4));
    EXPECT_EQ(Vector4f(Vector3f(1, 2, 3), 4), a);
}

struct NormalizeSafeCase
{
    const char* name;
    Vector3f input;
    Vector3f expected;
};

TEST(Vector3f, NormalizeSafeNeedsALengthAboveEpsilon)
{
    // The length must be strictly greater than 1e-5: exactly epsilon gives zero, while 1.01e-5 is
    // scaled up to a full unit vector.
    const NormalizeSafeCase cases[] = {
        {"zero", Vector3f::zero, Vector3f::zero},
        {"exactly epsilon", Vector3f(Vector3f::epsilon, 0, 0), Vector3f::zero},
        {"just above epsilon", Vector3f(0, 0, 1.01e-5F), Vector3f::zAxis},
        {"regular", Vector3f(3, 0, 4), Vector3f(0.6F, 0, 0.8F)},
    };
    for (const NormalizeSafeCase& c : cases)
        EXPECT_TRUE(FloatsNear(c.expected, NormalizeSafe(c.input), kVectorTolerance)) << c.name;

    EXPECT_EQ(NormalizeSafe(Vector2f(Vector2f::epsilon, 0)), Vector2f::zero);
    EXPECT_TRUE(FloatsNear(Vector2f(0.6F, 0.8F), NormalizeSafe(Vector2f(3, 4)), kVectorTolerance));
}

TEST(Vector3f, NormalizeFastAndUncheckedNormalize)
{
    EXPECT_EQ(NormalizeFast(Vector3f::zero), Vector3f::zero);
    EXPECT_TRUE(
        FloatsNear(Vector3f(0.6F, 0.8F, 0), NormalizeFast(Vector3f(3, 4, 0)), kVectorTolerance));
    const Vector3f unchecked = Normalize(Vector3f::zero);
    // Nothing guards the division by a zero length, so callers must rule that out beforehand.
    EXPECT_FALSE(std::isfinite(unchecked.x));
}

TEST(Vector3f, InverseSafeZeroesComponentsNearZero)
{
    // A component of exactly epsilon already counts as zero and yields 0 instead of 100000.
    EXPECT_EQ(InverseSafe(Vector3f(2, -4, Vector3f::epsilon)), Vector3f(0.5F, -0.25F, 0));
    // The limit applies to the magnitude, so small negative values are zeroed too. The expected
    // value is a division because 1e-4F is not exactly a ten-thousandth.
    EXPECT_EQ(InverseSafe(Vector3f(-1e-6F, 0, 1e-4F)), Vector3f(0, 0, 1.0F / 1e-4F));
    EXPECT_EQ(Inverse(Vector3f(2, 4, 8)), Vector3f(0.5F, 0.25F, 0.125F));
}

// invLength is the expected reciprocal of the input's length, or 0 when no usable component
// exists.
struct RobustCase
{
    const char* name;
    Vector3f input;
    Vector3f expected;
    float invLength;
};

TEST(Vector3f, NormalizeRobust)
{
    const float kHalfSqrt2 = 0.70710677F;
    // Components below 1e-5 count as zero, and if none remains the result is y. For (1, -4, 8) the
    // length is the root of 81, which is 9. Squaring 3e30 would overflow a float, so that case
    // passes only if the vector is scaled down before its length is taken.
    const RobustCase cases[] = {
        {"zero", Vector3f::zero, Vector3f::yAxis, 0},
        {"only tiny components", Vector3f(9e-6F, -9e-6F, 1e-6F), Vector3f::yAxis, 0},
        {"tie picks x", Vector3f(3, 3, 0), Vector3f(kHalfSqrt2, kHalfSqrt2, 0), kHalfSqrt2 / 3},
        {"negative largest keeps its sign", Vector3f(0, -2, 0), Vector3f(0, -1, 0), 0.5F},
        {"others keep their signs", Vector3f(1, -4, 8), Vector3f(1, -4, 8) / 9.0F, 1.0F / 9},
        {"tiny components dropped", Vector3f(5e-6F, 0, 2), Vector3f::zAxis, 0.5F},
        {"huge components", Vector3f(3e30F, 4e30F, 0), Vector3f(0.6F, 0.8F, 0), 1 / 5e30F},
    };
    for (const RobustCase& c : cases)
    {
        float invLength = -1;
        const Vector3f result = NormalizeRobust(c.input, invLength);
        EXPECT_TRUE(FloatsNear(c.expected, result, 1e-6F)) << c.name;
        // The tolerance is relative, because an absolute one would accept nearly anything for the
        // huge vector, whose inverse length is 2e-31. Where 0 is expected the match must be exact.
        EXPECT_NEAR(invLength, c.invLength, std::abs(c.invLength) * 1e-6F) << c.name;
    }

    // With x and y tied, x is the chosen component and comes out exactly 1/sqrt(2).
    float invScale;
    float maxComponent;
    const Vector3f tie = NormalizeRobust(Vector3f(3, 3, 0), invScale, maxComponent);
    EXPECT_EQ(tie.x, kHalfSqrt2);
    // This form returns the inverse length in two parts: invScale / maxComponent, here 0.7071 / 3.
    EXPECT_EQ(invScale, kHalfSqrt2);
    EXPECT_EQ(maxComponent, 3);
    NormalizeRobust(Vector3f::zero, invScale, maxComponent);
    EXPECT_EQ(invScale, 0);
    // The divisor is 1 for a zero vector, so the quotient of the two parts is 0 and not NaN.
    EXPECT_EQ(maxComponent, 1);
}

struct MoveCase
{
    const char* name;
    Vector3f current;
    Vector3f target;
    float maxDistance;
    Vector3f expected;
};

TEST(Vector3f, MoveTowards)
{
    // The target is returned as soon as the distance is no more than the step: (3, 4, 0) is 5 away
    // and is reached by a step of 5. A negative step is not clamped and leads away from the
    // target.
    const MoveCase cases[] = {
        {"within reach", Vector3f(1, 1, 1), Vector3f(1, 2, 1), 1.5F, Vector3f(1, 2, 1)},
        {"exactly in reach", Vector3f::zero, Vector3f(3, 4, 0), 5, Vector3f(3, 4, 0)},
        {"one step", Vector3f::zero, Vector3f(0, 0, 10), 2, Vector3f(0, 0, 2)},
        {"negative distance moves away", Vector3f::zero, Vector3f(10, 0, 0), -1,
         Vector3f(-1, 0, 0)},
        {"closer than epsilon but out of reach", Vector3f::zero, Vector3f(5e-6F, 0, 0), 1e-6F,
         Vector3f::zero},
    };
    for (const MoveCase& c : cases)
    {
        EXPECT_TRUE(FloatsNear(c.expected, MoveTowards(c.current, c.target, c.maxDistance), 1e-6F))
            << c.name;
    }
}

TEST(ScalarMath, ClampedMoveAndAngles)
{
    EXPECT_EQ(ClampedMove(1, 5, 2), 3);
    // The remaining distance of 1 is less than the step of 2, so the move stops at the target.
    EXPECT_EQ(ClampedMove(1, 2, 2), 2);
    EXPECT_EQ(ClampedMove(5, 1, 2), 3);
    EXPECT_EQ(ClampedMove(5, 4, 2), 4);

    EXPECT_EQ(kPI, 3.1415927F);
    EXPECT_EQ(Deg2Rad(180), kPI);
    EXPECT_FLOAT_EQ(Deg2Rad(90), kPI / 2);
    EXPECT_FLOAT_EQ(Rad2Deg(kPI / 2), 90);
    // Zero gives 0 and not infinity, so scaling a zero vector by it leaves zero.
    EXPECT_EQ(FastInvSqrt(0), 0);
    EXPECT_EQ(FastInvSqrt(4), 0.5F);
    EXPECT_EQ(InvSqrt(4), 0.5F);
}

TEST(ScalarMath, SmoothStepClampsItsParameter)
{
    EXPECT_EQ(SmoothStep(2, 4, -1), 2);
    EXPECT_EQ(SmoothStep(2, 4, 0), 2);
    EXPECT_EQ(SmoothStep(2, 4, 0.5F), 3);
    EXPECT_EQ(SmoothStep(2, 4, 1), 4);
    EXPECT_EQ(SmoothStep(2, 4, 7), 4);
    // The curve is t * t * (3 - 2 * t): 0.0625 * 2.5 = 0.15625.
    EXPECT_FLOAT_EQ(SmoothStep(0, 1, 0.25F), 0.15625F);
}

TEST(Vector3f, LerpDoesNotClamp)
{
    EXPECT_EQ(Lerp(Vector3f(0, 0, 0), Vector3f(2, 4, 6), 0.5F), Vector3f(1, 2, 3));
    // A fraction of 2 goes as far beyond the end again, and -1 goes the same distance backwards.
    EXPECT_EQ(Lerp(Vector3f(0, 0, 0), Vector3f(2, 4, 6), 2), Vector3f(4, 8, 12));
    EXPECT_EQ(Lerp(Vector3f(0, 0, 0), Vector3f(2, 4, 6), -1), Vector3f(-2, -4, -6));
    EXPECT_EQ(Lerp(Vector2f(1, 1), Vector2f(3, 5), 0.5F), Vector2f(2, 3));
}

TEST(Vector3f, OrthoNormalVectorFastIsAPerpendicularUnitVector)
{
    // The axes, both signs of z and slanted directions, so that both forms named below are used.
    const Vector3f normals[] = {
        Vector3f::xAxis,
        Vector3f::yAxis,
        Vector3f::zAxis,
        -Vector3f::zAxis,
        Normalize(Vector3f(1, 1, 1)),
        Normalize(Vector3f(0.1F, -0.2F, 0.9F)),
        Normalize(Vector3f(0.7F, 0.0F, 0.71F)),
    };
    for (const Vector3f& n : normals)
    {
        const Vector3f perpendicular = OrthoNormalVectorFast(n);
        EXPECT_NEAR(Dot(perpendicular, n), 0, kVectorTolerance) << ::testing::PrintToString(n);
        EXPECT_NEAR(Magnitude(perpendicular), 1, kVectorTolerance) << ::testing::PrintToString(n);
    }
    // Normals near z take the y-z form, the others the x-y form.
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f::zAxis), Vector3f(0, -1, 0));
    // Swapping x and y works here, but on the z axis both are zero and nothing would be left to
    // normalise, hence the second form.
    EXPECT_EQ(OrthoNormalVectorFast(Vector3f::xAxis), Vector3f(0, 1, 0));
}

TEST(Vector3f, SlerpOfVectors)
{
    // Opposite unit vectors: half way is a unit vector perpendicular to both.
    const Vector3f halfTurn = Slerp(Vector3f::xAxis, -Vector3f::xAxis, 0.5F);
    EXPECT_NEAR(Magnitude(halfTurn), 1, kVectorTolerance);
    // Only the missing x part is checked, since many perpendicular directions would be valid.
    EXPECT_NEAR(halfTurn.x, 0, kVectorTolerance);

    // Direction turns by the fraction of the angle, length goes linearly.
    const Vector3f quarter = Slerp(Vector3f(2, 0, 0), Vector3f(0, 4, 0), 0.5F);
    // Half way between the lengths 2 and 4 is 3, and at 45 degrees x and y each get the root of
    // 0.5 of it, about 2.12.
    const float s = std::sqrt(0.5F) * 3;
    EXPECT_TRUE(FloatsNear(Vector3f(s, s, 0), quarter, kVectorTolerance));
    EXPECT_TRUE(FloatsNear(Vector3f(2, 0, 0), Slerp(Vector3f(2, 0, 0), Vector3f(0, 4, 0), 0),
                           kVectorTolerance));
    EXPECT_TRUE(FloatsNear(Vector3f(0, 4, 0), Slerp(Vector3f(2, 0, 0), Vector3f(0, 4, 0), 1),
                           kVectorTolerance));

    // Parallel vectors and vectors shorter than epsilon interpolate linearly.
    EXPECT_EQ(Slerp(Vector3f(1, 0, 0), Vector3f(3, 0, 0), 0.5F), Vector3f(2, 0, 0));
    // A zero vector has no direction to turn from, so the result is the plain midpoint.
    EXPECT_EQ(Slerp(Vector3f::zero, Vector3f(0, 2, 0), 0.5F), Vector3f(0, 1, 0));
}

TEST(Vector3f, RotateTowards)
{
    // Opposite vectors turn by the whole delta, even beyond a half turn.
    const Vector3f turned = RotateTowards(Vector3f::xAxis, Vector3f(-2, 0, 0), 4, 0);
    // The last argument, 0, allows no change of length, so it stays 1 although the target is 2
    // long.
    EXPECT_NEAR(Magnitude(turned), 1, kVectorTolerance);
    EXPECT_NEAR(turned.x, std::cos(4.0F), kVectorTolerance);

    // The angle is limited by the delta and by the angle between the vectors.
    const Vector3f limited = RotateTowards(Vector3f::xAxis, Vector3f::yAxis, kPI / 4, 0);
    EXPECT_TRUE(FloatsNear(Normalize(Vector3f(1, 1, 0)), limited, kVectorTolerance));
    // The allowed 10 radians exceed the quarter turn, so the direction stops at y. The length may
    // grow by 1 and goes from 1 to 2, short of the target's 3.
    const Vector3f reached = RotateTowards(Vector3f::xAxis, Vector3f(0, 3, 0), 10, 1);
    EXPECT_TRUE(FloatsNear(Vector3f(0, 2, 0), reached, kVectorTolerance));

    // Parallel or tiny vectors move straight.
    EXPECT_TRUE(FloatsNear(Vector3f(1.5F, 0, 0),
                           RotateTowards(Vector3f::xAxis, Vector3f(4, 0, 0), 1, 0.5F),
                           kVectorTolerance));
    EXPECT_TRUE(FloatsNear(Vector3f(0, 0, 1),
                           RotateTowards(Vector3f::zero, Vector3f(0, 0, 3), 1, 1),
                           kVectorTolerance));
}

TEST(Vector3f, OrthoNormalizeTwoVectors)
{
    // u is only normalised and keeps its direction, while v loses its part along u: (1, 3, 0)
    // becomes (0, 3, 0) and then y.
    Vector3f u(2, 0, 0);
    Vector3f v(1, 3, 0);
    OrthoNormalize(&u, &v);
    EXPECT_EQ(u, Vector3f::xAxis);
    EXPECT_TRUE(FloatsNear(Vector3f::yAxis, v, kVectorTolerance));

    // A zero first vector becomes x; a second vector along the first becomes a perpendicular.
    Vector3f zero;
    // Once its part along x is removed nothing is left, so a substitute direction is needed.
    Vector3f along(5, 0, 0);
    OrthoNormalize(&zero, &along);
    EXPECT_EQ(zero, Vector3f::xAxis);
    EXPECT_EQ(along, OrthoNormalVectorFast(Vector3f::xAxis));
}

TEST(Vector3f, OrthoNormalizeThreeVectors)
{
    // Earlier vectors take priority. v drops its z part and becomes x; w drops both z and x and
    // becomes y, so passing the same vectors in another order would give another basis.
    Vector3f u(0, 0, 3);
    Vector3f v(1, 0, 1);
    Vector3f w(1, 1, 1);
    OrthoNormalize(&u, &v, &w);
    EXPECT_TRUE(FloatsNear(Vector3f::zAxis, u, kVectorTolerance));
    EXPECT_TRUE(FloatsNear(Vector3f::xAxis, v, kVectorTolerance));
    EXPECT_TRUE(FloatsNear(Vector3f::yAxis, w, kVectorTolerance));

    // A third vector in the plane of the first two becomes their cross product.
    Vector3f a(1, 0, 0);
    Vector3f b(0, 1, 0);
    Vector3f c(2, 3, 0);
    OrthoNormalize(&a, &b, &c);
    // Removing the x and y parts of (2, 3, 0) leaves zero, and x × y supplies z.
    EXPECT_EQ(c, Vector3f::zAxis);
}
} // namespace
