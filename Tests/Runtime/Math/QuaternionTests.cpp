/*
 * Pins down the conventions and edge cases of the quaternion functions: product order, the
 * inverse, interpolation, rotating a vector and the axis and angle form. Expected values are
 * worked by hand or reached by a second route to the same rotation, such as a matrix or a directly
 * built quaternion. Exact comparisons stand where a result must match another bit for bit or is
 * free of rounding; elsewhere a small tolerance absorbs it. The tests share no state beyond that
 * constant, so they can run in any order.
 */
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Absolute slack for results that pass through sines, cosines or square roots; checks that need
// more pass 1e-6 or 0 instead.
const float kQuaternionTolerance = 1e-5F;

TEST(Quaternionf, ProductAppliesTheRightOperandFirst)
{
    const Quaternionf aboutZ = AxisAngleToQuaternion(Vector3f::zAxis, kPI / 2);
    const Quaternionf aboutX = AxisAngleToQuaternion(Vector3f::xAxis, kPI / 2);
    // z first takes x to y, then x takes y to z.
    const Vector3f v = RotateVectorByQuat(aboutX * aboutZ, Vector3f::xAxis);
    EXPECT_TRUE(FloatsNear(Vector3f::zAxis, v, kQuaternionTolerance));
    // The other order: x leaves x alone, z takes it to y.
    EXPECT_TRUE(FloatsNear(Vector3f::yAxis, RotateVectorByQuat(aboutZ * aboutX, Vector3f::xAxis),
                           kQuaternionTolerance));

    // The compound form must multiply on the right, giving aboutX * aboutZ. An in-place product
    // that overwrote a component before its last use would also fail here.
    Quaternionf accumulated = aboutX;
    accumulated *= aboutZ;
    EXPECT_TRUE(SameBits(accumulated, aboutX * aboutZ));
}

TEST(Quaternionf, HamiltonProductOfBasisQuaternions)
{
    // The scalar part is the fourth constructor argument, so (1, 0, 0, 0) is i and not the
    // identity.
    const Quaternionf i(1, 0, 0, 0);
    const Quaternionf j(0, 1, 0, 0);
    const Quaternionf k(0, 0, 1, 0);
    // Products and sums of 0 and ±1 are exact in float, which is why a tolerance of 0 holds.
    EXPECT_TRUE(FloatsNear(k, i * j, 0));
    EXPECT_TRUE(FloatsNear(-k, j * i, 0));
    EXPECT_TRUE(FloatsNear(Quaternionf(0, 0, 0, -1), i * i, 0));
    EXPECT_TRUE(FloatsNear(k, Quaternionf::identity * k, 0));
}

TEST(Quaternionf, InverseIsTheConjugateWithoutNormalising)
{
    // The squared length is 1 + 4 + 9 + 16 = 30, so a true inverse would divide the conjugate by
    // 30. Expecting plain sign flips means callers must pass a unit quaternion to get a real
    // inverse.
    const Quaternionf q(1, 2, 3, 4);
    EXPECT_TRUE(SameBits(Inverse(q), Quaternionf(-1, -2, -3, 4)));
    const Quaternionf unit = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.7F);
    EXPECT_TRUE(FloatsNear(Quaternionf::identity, unit * Inverse(unit), kQuaternionTolerance));
}

TEST(Quaternionf, NormalizeSafeFallsBackBelowEpsilon)
{
    EXPECT_TRUE(SameBits(NormalizeSafe(Quaternionf()), Quaternionf::identity));
    // 9e-6 lies just below the epsilon of 1e-5, so the direction is given up and the identity
    // returned.
    EXPECT_TRUE(SameBits(NormalizeSafe(Quaternionf(0, 9e-6F, 0, 0)), Quaternionf::identity));
    // A length of exactly epsilon is not below it (unlike the vector test).
    EXPECT_TRUE(FloatsNear(Quaternionf(1, 0, 0, 0),
                           NormalizeSafe(Quaternionf(Vector3f::epsilon, 0, 0, 0)), 1e-6F));
    EXPECT_TRUE(
        FloatsNear(Quaternionf(0, 0.6F, 0, 0.8F), NormalizeSafe(Quaternionf(0, 3, 0, 4)), 1e-6F));
}

TEST(Quaternionf, LerpTakesTheShorterArcAndNormalises)
{
    // At the midpoint a normalised lerp lands exactly on the mean angle, here 0.4. At other
    // fractions it strays slightly from the arc, so the check at 0.3 below looks at length alone.
    const Quaternionf a = AxisAngleToQuaternion(Vector3f::yAxis, 0.2F);
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::yAxis, 0.6F);
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::yAxis, 0.4F), Lerp(a, b, 0.5F),
                             kQuaternionTolerance));
    // -b is the same rotation; the result must not pass through the long way round.
    const Quaternionf viaNegated = Lerp(a, -b, 0.5F);
    // Dot(a, b) is cos 0.2, about 0.98, and with -b it is -0.98. The second end must be the one
    // flipped, since flipping a would negate the components compared here.
    EXPECT_TRUE(FloatsNear(Lerp(a, b, 0.5F), viaNegated, kQuaternionTolerance));
    // Without normalising, this blend would have a length of about 0.996, far outside the
    // tolerance.
    EXPECT_NEAR(Magnitude(Lerp(a, b, 0.3F)), 1, kQuaternionTolerance);
}

TEST(Quaternionf, SlerpFollowsTheArc)
{
    const Quaternionf a = Quaternionf::identity;
    // The half angle is 1, so the dot product is about 0.54, low enough for the true spherical
    // formula.
    const Quaternionf b = AxisAngleToQuaternion(Vector3f::zAxis, 2.0F);
    for (float t : {0.0F, 0.25F, 0.5F, 1.0F})
    {
        EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::zAxis, 2.0F * t), Slerp(a, b, t),
                                 kQuaternionTolerance))
            << t;
    }
    // The negated end point gives the same path.
    EXPECT_TRUE(FloatsNear(Slerp(a, b, 0.3F), Slerp(a, -b, 0.3F), kQuaternionTolerance));
    // t is not clamped: beyond 1 the rotation keeps going.
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(Vector3f::zAxis, 3.0F), Slerp(a, b, 1.5F),
                             kQuaternionTolerance));
}

TEST(Quaternionf, SlerpUsesNormalisedLerpFromACosineOf095)
{
    const Quaternionf a(0, 0, 0, 1);
    // With a as the identity the dot product is simply w. The z part makes b a unit quaternion.
    const Quaternionf b(0, 0, std::sqrt(1.0F - 0.95F * 0.95F), 0.95F);
    // The case is worthless unless it sits exactly on the limit, so stop if rounding moved it.
    ASSERT_EQ(Dot(a, b), 0.95F);
    EXPECT_TRUE(SameBits(Slerp(a, b, 0.3F), Lerp(a, b, 0.3F)));

    const Quaternionf c(0, 0, std::sqrt(1.0F - 0.94F * 0.94F), 0.94F);
    // The fraction 0.3 matters: at 0.5 both formulas give the same rotation, and the bits might
    // agree.
    EXPECT_FALSE(SameBits(Slerp(a, c, 0.3F), Lerp(a, c, 0.3F)));
}

TEST(Quaternionf, RotateVectorByQuatMatchesTheRotationMatrix)
{
    // The raw components have a squared length of 1.02, so they are normalised to describe a pure
    // rotation.
    const Quaternionf q = Normalize(Quaternionf(0.3F, -0.5F, 0.2F, 0.8F));
    Matrix3x3f m;
    QuaternionToMatrix(q, m);
    const Vector3f v(1.5F, -2, 0.25F);
    EXPECT_TRUE(FloatsNear(m.MultiplyVector3(v), RotateVectorByQuat(q, v), 1e-6F));
    // Fixes the sign of the angle independently of the matrix code: a right-handed quarter turn
    // about y takes x to -z.
    EXPECT_TRUE(FloatsNear(
        Vector3f(0, 0, -1),
        RotateVectorByQuat(AxisAngleToQuaternion(Vector3f::yAxis, kPI / 2), Vector3f::xAxis),
        kQuaternionTolerance));
}

TEST(Quaternionf, AxisAngleSafeNormalisesTheAxis)
{
    EXPECT_TRUE(FloatsNear(AxisAngleToQuaternion(Vector3f::yAxis, 1),
                           AxisAngleToQuaternionSafe(Vector3f(0, 5, 0), 1), 1e-6F));
    // An axis this short gives no reliable direction, so the angle of 1 is dropped as well.
    EXPECT_TRUE(
        SameBits(AxisAngleToQuaternionSafe(Vector3f(0, 1e-7F, 0), 1), Quaternionf::identity));
    EXPECT_TRUE(SameBits(AxisAngleToQuaternionSafe(Vector3f::zero, 1), Quaternionf::identity));
}

struct AxisAngleCase
{
    const char* name;
    Quaternionf q;
    Vector3f axis;
    float angle;
};

TEST(Quaternionf, QuaternionToAxisAngle)
{
    const Vector3f diagonal = Normalize(Vector3f(1, 1, 0));
    // The angle is twice the arc cosine of the scalar part: -1 gives 2 * pi, and a value above 1
    // has to be limited or the arc cosine would be NaN. Where the vector part is zero, x serves as
    // the axis.
    const AxisAngleCase cases[] = {
        {"quarter turn", AxisAngleToQuaternion(diagonal, kPI / 2), diagonal, kPI / 2},
        {"identity", Quaternionf::identity, Vector3f::xAxis, 0},
        // The same rotation as the identity with the scalar part negated: no axis to divide by.
        {"negated identity", Quaternionf(0, 0, 0, -1), Vector3f::xAxis, 2 * kPI},
        // Rounding put the scalar part just above 1.
        {"scalar part past one", Quaternionf(0, 0, 0, 1.0000001F), Vector3f::xAxis, 0},
    };
    for (const AxisAngleCase& c : cases)
    {
        Vector3f axis;
        // No case expects -1, so an angle left unwritten would fail.
        float angle = -1;
        QuaternionToAxisAngle(c.q, axis, angle);
        EXPECT_TRUE(FloatsNear(c.axis, axis, kQuaternionTolerance)) << c.name;
        EXPECT_NEAR(angle, c.angle, kQuaternionTolerance) << c.name;
    }
}
} // namespace
