/*
 * Checks the conversions between quaternions, matrices and Euler angles, and the functions that
 * build a rotation from directions. Most tests go through two routes, such as there and back or a
 * product of axis rotations, and compare the ends. The inputs are picked to reach the awkward
 * places: half turns, the poles of the Euler angles, opposite or parallel directions and vectors
 * too short to use. Angles are in radians throughout.
 */
#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/RotationConversion.h"
#include "Tests/Support/Core/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const float kTolerance = 1e-5F;
// Twice kPI as a float, written out so that expected angles do not come from the code under test.
const float kTwoPi = 6.2831855F;

Matrix3x3f RotationAbout(const Vector3f& axis, float angle)
{
    Matrix3x3f m;
    m.SetAxisAngle(axis, angle);
    return m;
}

// Takes a by value because *= changes its left operand. The right factor acts first on a vector.
Matrix3x3f Product(Matrix3x3f a, const Matrix3x3f& b)
{
    a *= b;
    return a;
}

TEST(QuaternionToMatrix, MatchesTheAxisAngleMatrix)
{
    const Vector3f axis = Normalize(Vector3f(-1, 2, 0.5F));
    Matrix3x3f fromQuaternion;
    QuaternionToMatrix(AxisAngleToQuaternion(axis, 1.2F), fromQuaternion);
    EXPECT_TRUE(FloatsNear(RotationAbout(axis, 1.2F), fromQuaternion, 1e-6F));

    Matrix4x4f wide;
    // A stale translation is placed in the target first. The expected matrix comes from a 3x3 one,
    // so the conversion must overwrite the position too.
    wide.SetPosition(Vector3f(5, 6, 7));
    QuaternionToMatrix(AxisAngleToQuaternion(axis, 1.2F), wide);
    EXPECT_TRUE(FloatsNear(Matrix4x4f(fromQuaternion), wide, 0));
}

// Rotations that reach each branch of the matrix-to-quaternion conversion: a positive trace, and
// the largest diagonal element in x, y and z.
TEST(MatrixToQuaternion, RoundTripsThroughEveryBranch)
{
    // The trace is 1 + 2 * cos(angle): about 2.76 for 0.5 but -0.98 for 3.0, where the largest
    // diagonal element follows the axis. The half turn about (1, 1, 0) makes x and y tie.
    const Quaternionf rotations[] = {
        AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 3)), 0.5F),
        AxisAngleToQuaternion(Vector3f::xAxis, 3.0F),
        AxisAngleToQuaternion(Vector3f::yAxis, 3.0F),
        AxisAngleToQuaternion(Vector3f::zAxis, 3.0F),
        AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), kPI),
        AxisAngleToQuaternion(Normalize(Vector3f(-0.2F, 0.3F, 0.9F)), 2.9F),
    };
    for (const Quaternionf& q : rotations)
    {
        Matrix3x3f m;
        QuaternionToMatrix(q, m);
        Quaternionf back;
        MatrixToQuaternion(m, back);
        // q and -q give the same matrix, so the sign is lost and the comparison has to be between
        // rotations.
        EXPECT_TRUE(SameRotation(q, back, kTolerance)) << ::testing::PrintToString(q);
        EXPECT_NEAR(Magnitude(back), 1, 1e-6F);
    }
}

TEST(EulerToQuaternion, RotatesAboutZThenXThenY)
{
    // Three different angles, one negative, so that a swapped order or sign cannot cancel out.
    const Vector3f euler(0.3F, -1.1F, 2.0F);
    // Read from the right: z is applied first, then x, then y.
    const Matrix3x3f expected = Product(
        Product(RotationAbout(Vector3f::yAxis, euler.y), RotationAbout(Vector3f::xAxis, euler.x)),
        RotationAbout(Vector3f::zAxis, euler.z));
    Matrix3x3f actual;
    QuaternionToMatrix(EulerToQuaternion(euler), actual);
    EXPECT_TRUE(FloatsNear(expected, actual, kTolerance));

    EXPECT_TRUE(FloatsNear(AxisAngleToQuaternion(Vector3f::yAxis, kPI / 2),
                           EulerToQuaternion(Vector3f(0, kPI / 2, 0)), 1e-7F));
}

TEST(QuaternionToEuler, RoundTripsRegularAngles)
{
    // Triples that can come back unchanged: each angle lies in one positive turn, and x stays
    // within a quarter turn of zero, 5.0 being the same as about -1.28. An x of 2.0 would return
    // as another triple for the same rotation.
    const Vector3f angles[] = {
        {0, kPI / 2, 0}, {0.3F, 1.0F, 2.0F}, {1.2F, 5.5F, 0.1F}, {5.0F, 0.2F, 4.0F}, {0, 0, 0},
    };
    for (const Vector3f& euler : angles)
    {
        EXPECT_TRUE(FloatsNear(euler, QuaternionToEuler(EulerToQuaternion(euler)), 1e-4F))
            << ::testing::PrintToString(euler);
    }
}

// regular is the expected return value of MatrixToEuler: false where z could not be told apart
// from y.
struct GimbalCase
{
    const char* name;
    Vector3f euler;
    bool regular;
    Vector3f expected;
};

// Euler angles whose matrix sits at or near the poles (x = ±90°), where z folds into y.
TEST(MatrixToEuler, GimbalPoles)
{
    // About 86.4 degrees, the last stretch where the three angles are still separated.
    const float nearPole = std::asin(0.998F);
    // At +90 only y - z is determined, 0.5 - 0.3 = 0.2; at -90 it is y + z = 0.8. The angle of -90
    // is reported as three quarters of a turn.
    const GimbalCase cases[] = {
        {"x = +90, z folds into y", {kPI / 2, 0.5F, 0.3F}, false, {kPI / 2, 0.2F, 0}},
        {"x = -90, z folds into y", {-kPI / 2, 0.5F, 0.3F}, false, {kTwoPi - kPI / 2, 0.8F, 0}},
        {"x = +90 exactly about y", {kPI / 2, 1.0F, 0}, false, {kPI / 2, 1.0F, 0}},
        {"just inside the limit", {nearPole, 0.5F, 0.3F}, true, {nearPole, 0.5F, 0.3F}},
    };
    for (const GimbalCase& c : cases)
    {
        Matrix3x3f m;
        QuaternionToMatrix(EulerToQuaternion(c.euler), m);
        Vector3f euler;
        EXPECT_EQ(MatrixToEuler(m, euler), c.regular) << c.name;
        // The loose tolerance is needed because the arc sine is steep near 1: an error of 6e-8 in
        // the sine already moves the angle by about 3.5e-4.
        EXPECT_TRUE(FloatsNear(c.expected, euler, 2e-3F)) << c.name;
        if (!c.regular)
        {
            EXPECT_EQ(euler.z, 0) << c.name;
        }
    }

    Matrix3x3f pole;
    pole.SetIdentity();
    // This element holds -sin x, so -1 puts the sine at exactly 1 and x can be compared without
    // tolerance. The rest stays as in the identity.
    pole.Get(1, 2) = -1;
    Vector3f euler;
    EXPECT_FALSE(MatrixToEuler(pole, euler));
    EXPECT_EQ(euler.z, 0);
    EXPECT_EQ(euler.x, kPI * 0.5F);
}

// Both values are one component in radians; expected may stay slightly below zero.
struct MakePositiveCase
{
    float input;
    float expected;
};

TEST(MakePositive, BringsAnglesIntoOneTurn)
{
    // The window is shifted slightly below zero, so rounding noise around 0 does not jump to a
    // full turn. -0.00005 is kept while -0.001 gains a turn, and the upper limit lies between
    // 6.2830853 and 6.2830858, from where a turn is taken off.
    const MakePositiveCase cases[] = {
        {-0.00005F, -0.00005F},
        {-0.001F, kTwoPi - 0.001F},
        {-1.0F, kTwoPi - 1.0F},
        {0, 0},
        {3, 3},
        {6.2830853F, 6.2830853F},
        {6.2830858F, 6.2830858F - kTwoPi},
        {kTwoPi, 0},
    };
    for (const MakePositiveCase& c : cases)
    {
        const Vector3f result = MakePositive(Vector3f(c.input, 0, c.input));
        EXPECT_FLOAT_EQ(result.x, c.expected) << c.input;
        // z received the same input as x and must be treated alike.
        EXPECT_EQ(result.x, result.z);
    }
}

TEST(FromToQuaternion, TurnsOneDirectionIntoTheOther)
{
    struct Pair
    {
        const char* name;
        Vector3f from;
        Vector3f to;
    };
    // Opposite directions have no unique axis, as their cross product is zero; any perpendicular
    // will do. The loop therefore checks where from ends up and not which axis was used.
    const Pair pairs[] = {
        {"general", Normalize(Vector3f(1, 2, 3)), Normalize(Vector3f(-2, 0.5F, 1))},
        {"perpendicular", Vector3f::xAxis, Vector3f::zAxis},
        {"same", Vector3f::yAxis, Vector3f::yAxis},
        {"opposite", Normalize(Vector3f(0.2F, 0.5F, -0.3F)),
         -Normalize(Vector3f(0.2F, 0.5F, -0.3F))},
        // from.y and from.z near zero take the other perpendicular for the half turn.
        {"opposite along x", Vector3f::xAxis, -Vector3f::xAxis},
    };
    for (const Pair& p : pairs)
    {
        const Quaternionf q = FromToQuaternion(p.from, p.to);
        EXPECT_NEAR(Magnitude(q), 1, 1e-6F) << p.name;
        EXPECT_TRUE(FloatsNear(p.to, RotateVectorByQuat(q, p.from), kTolerance)) << p.name;
    }

    // The shortest rotation: x to z turns about -y by a quarter.
    EXPECT_TRUE(SameRotation(AxisAngleToQuaternion(-Vector3f::yAxis, kPI / 2),
                             FromToQuaternion(Vector3f::xAxis, Vector3f::zAxis), kTolerance));
}

TEST(FromToQuaternion, SafeFormNormalisesAndRejectsShortVectors)
{
    // Lengths of 4 and 0.5 must not influence the result.
    EXPECT_TRUE(FloatsNear(FromToQuaternion(Vector3f::xAxis, Vector3f::yAxis),
                           FromToQuaternionSafe(Vector3f(4, 0, 0), Vector3f(0, 0.5F, 0)), 1e-6F));
    EXPECT_TRUE(
        SameBits(FromToQuaternionSafe(Vector3f::zero, Vector3f::yAxis), Quaternionf::identity));
    // 9e-6 is below the 1e-5 limit. One short vector is enough to yield the identity, whichever
    // argument it is.
    EXPECT_TRUE(SameBits(FromToQuaternionSafe(Vector3f::xAxis, Vector3f(0, 9e-6F, 0)),
                         Quaternionf::identity));
}

TEST(LookRotation, BuildsTheBasisOrFailsWithoutTouchingTheOutput)
{
    Matrix3x3f m;
    // The view direction becomes the z axis and up the y axis. Dividing 5 by 5 and 2 by 2 is
    // exact, hence the tolerance of 0.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 5), Vector3f(0, 2, 0), &m));
    EXPECT_TRUE(FloatsNear(Matrix3x3f::identity, m, 0));

    Quaternionf q;
    ASSERT_TRUE(LookRotationToQuaternion(Vector3f(1, 0, 0), Vector3f::yAxis, &q));
    EXPECT_TRUE(FloatsNear(Vector3f::xAxis, RotateVectorByQuat(q, Vector3f::zAxis), kTolerance));
    EXPECT_TRUE(FloatsNear(Vector3f::yAxis, RotateVectorByQuat(q, Vector3f::yAxis), kTolerance));

    // The up vector only chooses the roll: a tilted up still gives an orthonormal basis.
    ASSERT_TRUE(LookRotationToMatrix(Vector3f(0, 0, 1), Vector3f(0, 1, 1), &m));
    // The part of up along the view, its z, is removed, which leaves y.
    EXPECT_TRUE(FloatsNear(Matrix3x3f::identity, m, kTolerance));

    // Not a unit quaternion, so it cannot be mistaken for a computed rotation.
    const Quaternionf untouched(1, 2, 3, 4);
    struct Failure
    {
        const char* name;
        Vector3f view;
        Vector3f up;
    };
    // In each case the cross product of up and view is zero, so no sideways axis can be formed.
    const Failure failures[] = {
        {"view parallel to up", Vector3f(0, 3, 0), Vector3f::yAxis},
        {"view opposite to up", Vector3f(0, -1, 0), Vector3f::yAxis},
        {"zero view", Vector3f::zero, Vector3f::yAxis},
        {"zero up", Vector3f::zAxis, Vector3f::zero},
    };
    for (const Failure& f : failures)
    {
        Quaternionf result = untouched;
        EXPECT_FALSE(LookRotationToQuaternion(f.view, f.up, &result)) << f.name;
        EXPECT_TRUE(SameBits(result, untouched)) << f.name;
    }
}
} // namespace
