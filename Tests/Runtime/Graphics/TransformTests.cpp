/*
 * Tests transforms through their local values, scale types, cached matrices, change messages,
 * world setters, reparenting, path lookup, consistency repair and stored form. Expected matrices
 * come by a separate route, multiplying local matrices up the parent chain, and are compared with
 * the results within a tolerance, or bit for bit where nothing may change. Messages are observed
 * through listener components, whose record is cleared before a step whenever earlier messages
 * could be in it. A TransformSet in the fixture owns the objects, so references stay good until
 * the test ends.
 */
#include "Runtime/Graphics/Transform.h"

#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Math/MatrixKernels.h"
#include "Runtime/Math/RotationConversion.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Tests/Runtime/BaseClasses/ObjectTransfers.h"
#include "Tests/Runtime/Graphics/TransformTestSupport.h"
#include "Tests/Runtime/Serialize/SerializeTestSupport.h"
#include "Tests/Support/Core/LogCapture.h"
#include "Tests/Support/Core/MathTestSupport.h"
#include "Tests/Support/Runtime/ObjectModelForTests.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace
{
// With braces, Masks{43} is one element of value 43; with parentheses it would be 43 zeros.
typedef std::vector<int> Masks;

class TransformTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { InitializeObjectModelForTests(); }

    Transform& Make(const std::string& name, Transform* parent = nullptr)
    {
        return m_Transforms.Make(name, parent);
    }
    TransformListener& Listen(Transform& transform) { return m_Transforms.Listen(transform); }

    // Each test gets its own fixture object, so this set and the objects it made go away at the
    // end of each test.
    TransformSet m_Transforms;
};

// The axis may have any length but zero, since it is normalised here. The angle is in radians,
// unlike the degrees of SetLocalEulerAngles.
Quaternionf Rotation(float x, float y, float z, float radians)
{
    return AxisAngleToQuaternion(Normalize(Vector3f(x, y, z)), radians);
}

// Built afresh from the three local values, so the cached matrix under test takes no part in the
// expectation.
Matrix4x4f LocalTRS(const Transform& transform)
{
    Matrix4x4f local;
    local.SetTRS(transform.GetLocalPosition(), transform.GetLocalRotation(),
                 transform.GetLocalScale());
    return local;
}

// The local-to-world matrix as the product of the local matrices from the root down.
Matrix4x4f ProductOfLocals(const Transform& transform)
{
    Matrix4x4f product = LocalTRS(transform);
    // The walk goes upward, so each ancestor multiplies from the left: for a leaf L under M under
    // R the product runs L, then M L, then R M L.
    for (const Transform* ancestor = transform.GetParent(); ancestor != nullptr;
         ancestor = ancestor->GetParent())
    {
        // The result needs its own matrix, as product is still an input of the multiplication.
        Matrix4x4f combined;
        MultiplyMatrices4x4_VFP(LocalTRS(*ancestor).GetPtr(), product.GetPtr(), combined.GetPtr());
        product = combined;
    }
    return product;
}

// Tolerant relative to the largest element: deep chains multiply large and small numbers.
template <class T>
::testing::AssertionResult NearRelative(const T& expected, const T& actual)
{
    // Reads the value as a plain run of floats, so T must consist of floats and nothing else, as
    // matrices and vectors do.
    const float* values = reinterpret_cast<const float*>(&expected);
    // Starting at 1 keeps the tolerance from dropping below 1e-4; a largest element of 50 allows
    // 5e-3.
    float magnitude = 1.0F;
    for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i)
        magnitude = std::max(magnitude, std::abs(values[i]));
    return FloatsNear(expected, actual, 1e-4F * magnitude);
}

Matrix4x4f Product(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f product;
    MultiplyMatrices4x4_VFP(a.GetPtr(), b.GetPtr(), product.GetPtr());
    return product;
}

TEST_F(TransformTest, ScaleClassification)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        const char* name;
        Vector3f scale;
        int type;
    };
    // Components within a small tolerance of 1 count as unit, as 0.00005 off does here. A zero or
    // an odd number of negative components gives 12, even when all three are equal. Comparisons
    // with NaN are false, so a NaN has to end up as non-uniform rather than pass for equal.
    const Case cases[] = {
        {"unit", {1, 1, 1}, kTransformNoScale},
        {"unit within tolerance", {1.00005F, 1, 0.99995F}, kTransformNoScale},
        {"uniform", {2, 2, 2}, kTransformUniformScale},
        {"negative uniform is mirrored, not uniform", {-2, -2, -2}, 12},
        {"zero", {0, 0, 0}, 12},
        {"non-uniform", {1, 2, 3}, kTransformNonUniformScale},
        {"one negative component", {1, -2, 3}, 12},
        {"a NaN difference counts as unequal", {nan, 1, 1}, kTransformNonUniformScale},
    };
    Transform& transform = Make("Scaled");
    for (const Case& c : cases)
    {
        transform.SetLocalScale(c.scale);
        EXPECT_EQ(transform.GetLocalScaleType(), c.type) << c.name;
    }
}

// Every transform of a random deep hierarchy, queried in random order, caches exactly the
// product of the local matrices above it, before and after random changes.
TEST_F(TransformTest, CachedMatricesOfARandomDeepHierarchyAreTheProductsOfTheLocals)
{
    // The fixed seed repeats the same sequence of numbers, so a failure can be run again.
    std::mt19937 random(20240611);
    std::uniform_real_distribution<float> coordinate(-5.0F, 5.0F);
    // Scales multiply down the hierarchy, so they stay near 1: even 1.25 on each of 60 levels
    // grows to about 650000, which a float still holds.
    std::uniform_real_distribution<float> scale(0.8F, 1.25F);
    std::uniform_real_distribution<float> angle(-3.0F, 3.0F);
    std::vector<Transform*> transforms;
    const int count = 300;
    for (int i = 0; i < count; ++i)
    {
        // The first 60 form a chain, longer than one cache rebuild reaches.
        Transform* parent = nullptr;
        // The first has no parent and each later one picks an earlier one, so no loop can arise.
        if (i > 0)
            parent = i < 60 ? transforms.back()
                            : transforms[std::uniform_int_distribution<int>(0, i - 1)(random)];
        Transform& transform = Make("T" + std::to_string(i), parent);
        // The test for 7 comes first when the scale is chosen: number 21 gets a unit scale
        // although 3 divides it, 9 a uniform one, and 10 a non-uniform one mirrored on z.
        const bool uniform = i % 3 == 0;
        const float s = scale(random);
        transform.SetLocalTRS(
            Vector3f(coordinate(random), coordinate(random), coordinate(random)),
            Rotation(coordinate(random), coordinate(random), coordinate(random), angle(random)),
            i % 7 == 0 ? Vector3f::one
                       : (uniform ? Vector3f(s, s, s) : Vector3f(s, scale(random), -s)));
        transforms.push_back(&transform);
    }

    const auto checkAll = [&](const char* stage)
    {
        std::vector<Transform*> order = transforms;
        // A shuffled order makes queries meet ancestors that are already cached as well as ones
        // that are not, so a rebuild has to join up with both.
        std::shuffle(order.begin(), order.end(), random);
        for (Transform* transform : order)
        {
            const Matrix4x4f expected = ProductOfLocals(*transform);
            const Matrix4x4f actual = transform->GetLocalToWorldMatrix();
            EXPECT_TRUE(NearRelative(expected, actual)) << stage << ", " << transform->GetName();
            EXPECT_TRUE(NearRelative(expected.GetPosition(), transform->GetPosition()))
                << stage << ", " << transform->GetName();
            // Reading the matrix must also have stored it.
            EXPECT_TRUE(transform->IsCacheValid());
        }
    };
    checkAll("built");
    for (int change = 0; change < 40; ++change)
    {
        // The first check left all the caches valid, so a change that failed to invalidate a
        // descendant would show up as an old matrix in the second check. Even steps move a
        // transform and odd ones turn it.
        Transform* transform = transforms[std::uniform_int_distribution<int>(0, count - 1)(random)];
        if (change % 2 == 0)
            transform->SetLocalPosition(Vector3f(coordinate(random), 0, coordinate(random)));
        else
            transform->SetLocalRotation(Rotation(1, 2, 3, angle(random)));
    }
    checkAll("changed");
}

TEST_F(TransformTest, OneRebuildCachesTheTransformAndItsNearestThirtyOneAncestors)
{
    std::vector<Transform*> chain;
    for (int i = 0; i < 100; ++i)
    {
        Transform& transform =
            Make("C" + std::to_string(i), chain.empty() ? nullptr : chain.back());
        transform.SetLocalTRS(Vector3f(1, 0, 0), Rotation(0, 1, 0, 0.1F), Vector3f(1, 1, 1));
        chain.push_back(&transform);
    }
    // Nothing has asked for a matrix so far, so the flags below show what this one query stores.
    Transform& leaf = *chain.back();
    EXPECT_TRUE(FloatsNear(ProductOfLocals(leaf), leaf.GetLocalToWorldMatrix(), 1e-3F));
    // Depths 68 to 99 are valid, which is the leaf and 31 ancestors. The 68 above them stay
    // invalid although the leaf's matrix needed their values too.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(chain[i]->IsCacheValid(), i >= 100 - 32) << "depth " << i;
}

TEST_F(TransformTest, MirrorsOnTwoAxesCancelInTheWorldType)
{
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    // Each scale alone mirrors one axis and gives 12. Together they mirror twice, which is a
    // rotation, so the child's world type is plain non-uniform.
    parent.SetLocalScale(Vector3f(1, -1, 1));
    child.SetLocalScale(Vector3f(-1, 1, 1));
    Matrix4x4f matrix;
    EXPECT_EQ(parent.CalculateTransformMatrix(matrix), 12);
    EXPECT_EQ(child.CalculateTransformMatrix(matrix), kTransformNonUniformScale);

    Vector3f position;
    Quaternionf rotation;
    // The route that works without a matrix has to agree on the type.
    EXPECT_EQ(child.GetPositionAndRotationWithTransformType(position, rotation),
              kTransformNonUniformScale);
    // The child no longer mirrors, so the parent's mirror is left uncancelled and comes through.
    child.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(child.CalculateTransformMatrix(matrix), 12);
}

TEST_F(TransformTest, ChangesAreAnnouncedDownTheSubTreeWithThePositionBit)
{
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    Transform& grandchild = Make("Grandchild", &child);
    TransformListener& parentListener = Listen(parent);
    TransformListener& grandchildListener = Listen(grandchild);
    // Fills the cache first. Without this, the checks for invalid caches would pass even if a
    // change did nothing. The loop does it again after each case.
    grandchild.GetLocalToWorldMatrix();

    struct Case
    {
        const char* name;
        void (*change)(Transform&);
        int mask;
    };
    // The masks are sums of bits: 1 for position, 2 for rotation, 8 for scale. A scale change
    // sends 11, that is 1 + 2 + 8, and Reset sends 43, which adds 32, the bit that reparenting
    // sends as well.
    const Case cases[] = {
        {"position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 2, 3)); }, 1},
        {"rotation", [](Transform& t) { t.SetLocalRotation(Rotation(0, 0, 1, 1)); }, 2},
        {"scale", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); }, 11},
        {"all",
         [](Transform& t) { t.SetLocalTRS(Vector3f(), Quaternionf::identity, Vector3f::one); }, 11},
        {"reset", [](Transform& t) { t.Reset(); }, 43},
        {"world position", [](Transform& t) { t.SetPosition(Vector3f(0, 1, 0)); }, 1},
        {"position and rotation",
         [](Transform& t) { t.SetPositionAndRotationSafe(Vector3f(), Rotation(1, 0, 0, 1)); }, 3},
        {"rotate", [](Transform& t) { t.RotateAroundSafe(Vector3f(0, 1, 0), 0.5F); }, 2},
        {"euler angles", [](Transform& t) { t.SetLocalEulerAngles(Vector3f(0, 90, 0)); }, 2},
    };
    for (const Case& c : cases)
    {
        parentListener.masks.clear();
        grandchildListener.masks.clear();
        c.change(parent);
        // Exactly one message per change, even for the setters that write several values.
        EXPECT_EQ(parentListener.masks, Masks{c.mask}) << c.name;
        // A turned or scaled parent also moves what hangs below it, so descendants get the
        // position bit added: a rotation sent as 2 arrives as 3.
        EXPECT_EQ(grandchildListener.masks, Masks{c.mask | 1}) << c.name;
        EXPECT_FALSE(child.IsCacheValid()) << c.name;
        EXPECT_FALSE(grandchild.IsCacheValid()) << c.name;
        grandchild.GetLocalToWorldMatrix();
    }

    // Degenerate axes change nothing and announce nothing.
    parentListener.masks.clear();
    // This axis is not zero, but 0.001 long is already too short to count as a direction.
    parent.RotateAroundLocalSafe(Vector3f(0.001F, 0, 0), 1.0F);
    parent.RotateAroundSafe(Vector3f(), 1.0F);
    EXPECT_TRUE(parentListener.masks.empty());
    EXPECT_TRUE(grandchild.IsCacheValid());
}

TEST_F(TransformTest, SettingWithoutNotificationKeepsTheCachedMatrix)
{
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    TransformListener& listener = Listen(child);
    parent.SetLocalPosition(Vector3f(10, 0, 0));
    const Matrix4x4f before = child.GetLocalToWorldMatrix();
    // Moving the parent has announced itself to the child, so that record is dropped before the
    // silent setters run.
    listener.masks.clear();

    child.SetPositionWithoutNotification(Vector3f(3, 4, 5));
    // The cached matrix stays as it was, bit for bit, while GetPosition already gives the new
    // place because it works from the local values. The two disagree until something invalidates
    // the cache.
    EXPECT_TRUE(SameBits(child.GetLocalToWorldMatrix(), before));
    EXPECT_TRUE(FloatsNear(Vector3f(3, 4, 5), child.GetPosition(), 1e-5F));
    child.SetPositionAndRotationSafeWithoutNotification(Vector3f(1, 1, 1), Rotation(0, 1, 0, 1));
    EXPECT_TRUE(SameBits(child.GetLocalToWorldMatrix(), before));
    EXPECT_TRUE(SameRotation(Rotation(0, 1, 0, 1), child.GetRotation(), 1e-5F));
    EXPECT_TRUE(listener.masks.empty());
}

TEST_F(TransformTest, WorldSettersAndQueriesInAScaledRotatedHierarchy)
{
    Transform& root = Make("Root");
    Transform& middle = Make("Middle", &root);
    Transform& leaf = Make("Leaf", &middle);
    root.SetLocalTRS(Vector3f(1, 2, 3), Rotation(1, 1, 0, 0.7F), Vector3f(2, 2, 2));
    // A non-uniform scale does not commute with the leaf's rotation, so steps done in the wrong
    // order give a visibly different result.
    middle.SetLocalTRS(Vector3f(-1, 0, 4), Rotation(0, 1, 1, -1.2F), Vector3f(1, 3, 0.5F));
    leaf.SetLocalTRS(Vector3f(0.5F, 0.5F, 0), Rotation(1, 0, 0, 0.3F), Vector3f(1, 1, 1));

    const Vector3f point(0.25F, -1.5F, 2.0F);
    EXPECT_TRUE(FloatsNear(leaf.GetLocalToWorldMatrix().MultiplyPoint3(point),
                           leaf.TransformPoint(point), 1e-4F));
    EXPECT_TRUE(FloatsNear(point, leaf.InverseTransformPoint(leaf.TransformPoint(point)), 1e-4F));
    EXPECT_TRUE(FloatsNear(Matrix4x4f::identity,
                           Product(leaf.GetWorldToLocalMatrix(), leaf.GetLocalToWorldMatrix()),
                           1e-5F));
    const Vector3f direction = Normalize(Vector3f(1, 2, 3));
    EXPECT_TRUE(FloatsNear(
        direction, leaf.InverseTransformDirection(leaf.TransformDirection(direction)), 1e-5F));
    // With the leaf's own position passed in, the offset has to land where TransformPoint puts the
    // same local point.
    const Vector3f offset(1, -2, 0.5F);
    EXPECT_TRUE(FloatsNear(leaf.TransformPoint(offset),
                           leaf.GetPositionWithLocalOffset(leaf.GetPosition(), offset), 1e-4F));

    leaf.SetPosition(Vector3f(7, 8, 9));
    EXPECT_TRUE(FloatsNear(Vector3f(7, 8, 9), leaf.GetPosition(), 1e-4F));
    // The axis (3, 1, 2) matches none of the hierarchy's own, so the parents' rotations must
    // really be taken out to get the local one.
    leaf.SetRotationSafe(Rotation(3, 1, 2, 2.0F));
    EXPECT_TRUE(SameRotation(Rotation(3, 1, 2, 2.0F), leaf.GetRotation(), 1e-5F));
    leaf.SetPositionAndRotationSafe(Vector3f(-1, -2, -3), Rotation(0, 0, 1, 0.5F));
    EXPECT_TRUE(FloatsNear(Vector3f(-1, -2, -3), leaf.GetPosition(), 1e-4F));
    EXPECT_TRUE(SameRotation(Rotation(0, 0, 1, 0.5F), leaf.GetRotation(), 1e-5F));
    // A zero offset reduces this to setting the world position.
    leaf.SetPositionWithLocalOffset(Vector3f(2, 2, 2), Vector3f());
    EXPECT_TRUE(FloatsNear(Vector3f(2, 2, 2), leaf.GetPosition(), 1e-4F));
}

TEST_F(TransformTest, AWorldRotationAndScaleBecomesTheLocalScale)
{
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    parent.SetLocalTRS(Vector3f(1, 2, 3), Rotation(1, 1, 0, 0.7F), Vector3f(2, 2, 2));
    child.SetLocalRotation(Rotation(0, 1, 1, -1.2F));
    Matrix3x3f wanted;
    QuaternionToMatrix(child.GetRotation(), wanted);
    Matrix3x3f scale;
    // The target is the child's present world rotation with a scale of (4, 6, 8). The parent
    // contributes a uniform 2, so the local scale must come out as (2, 3, 4).
    scale.SetScale(Vector3f(4, 6, 8));
    wanted *= scale;

    TransformListener& listener = Listen(child);
    child.SetWorldRotationAndScale(wanted);
    EXPECT_TRUE(FloatsNear(Vector3f(2, 3, 4), child.GetLocalScale(), 1e-4F));
    EXPECT_TRUE(FloatsNear(Vector3f(4, 6, 8), child.GetWorldScaleLossy(), 1e-4F));
    EXPECT_TRUE(FloatsNear(wanted, child.GetWorldRotationAndScale(), 1e-4F));
    EXPECT_EQ(child.GetLocalScaleType(), kTransformNonUniformScale);
    // Rotation and scale change together, but one message announces both.
    EXPECT_EQ(listener.masks, Masks{11});
}

TEST_F(TransformTest, AnAlmostUnitScaleIsNotDividedOut)
{
    Transform& transform = Make("NearlyUnit");
    transform.SetLocalScale(Vector3f(1.00005F, 1, 1));
    EXPECT_EQ(transform.GetLocalScaleType(), kTransformNoScale);
    // The forward way still multiplies by the scale: 1000 times 1.00005 is 1000.05. The inverse
    // goes by the type, which says there is no scale, and returns 1000 rather than about 999.95.
    EXPECT_FLOAT_EQ(transform.TransformPoint(Vector3f(1000, 0, 0)).x, 1000.05F);
    EXPECT_FLOAT_EQ(transform.InverseTransformPoint(Vector3f(1000, 0, 0)).x, 1000.0F);

    // A flattened axis gives 0, never an infinity.
    transform.SetLocalScale(Vector3f(0, 1, 1));
    // Dividing by the zero scale would give an infinity, so the inverse scale of that axis is
    // taken as 0.
    const Vector3f local = transform.InverseTransformPoint(Vector3f(5, 5, 5));
    EXPECT_EQ(local.x, 0.0F);
    EXPECT_TRUE(std::isfinite(transform.GetWorldToLocalMatrix()[0]));
}

TEST_F(TransformTest, MatricesWithoutNonUniformScale)
{
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    parent.SetLocalTRS(Vector3f(1, 0, 0), Rotation(0, 1, 0, 0.5F), Vector3f(2, 2, 2));
    child.SetLocalTRS(Vector3f(0, 1, 0), Rotation(1, 0, 0, 0.5F), Vector3f(3, 3, 3));

    Matrix4x4f matrix;
    Matrix4x4f scale;
    float uniformScale = 0;
    // Both scales are uniform, so they stay in the matrix: the separate scale matrix is the exact
    // identity and the factor is 2 * 3 = 6.
    EXPECT_EQ(child.CalculateTransformMatrixDisableNonUniformScale(matrix, scale, uniformScale),
              kTransformUniformScale);
    EXPECT_TRUE(FloatsNear(child.GetLocalToWorldMatrix(), matrix, 1e-4F));
    EXPECT_TRUE(SameBits(Matrix4x4f::identity, scale));
    EXPECT_EQ(uniformScale, 6.0F);

    // One non-uniform scale in the chain moves all scaling out of the matrix into the separate
    // one, and the uniform factor falls back to 1.
    child.SetLocalScale(Vector3f(1, 2, 3));
    EXPECT_EQ(child.CalculateTransformMatrixDisableNonUniformScale(matrix, scale, uniformScale),
              kTransformNonUniformScale);
    EXPECT_EQ(uniformScale, 1.0F);
    EXPECT_TRUE(FloatsNear(child.GetLocalToWorldMatrixNoScale(), matrix, 1e-5F));
    // The no-scale matrix and the scale delta together give the full matrix.
    EXPECT_TRUE(FloatsNear(child.GetLocalToWorldMatrix(), Product(matrix, scale), 1e-4F));
    Matrix4x4f delta;
    // Computing the delta on its own must agree with the scale matrix split off above.
    child.CalculateTransformMatrixScaleDelta(delta);
    EXPECT_TRUE(FloatsNear(scale, delta, 1e-5F));

    parent.SetLocalScale(Vector3f::one);
    child.SetLocalScale(Vector3f::one);
    EXPECT_EQ(child.CalculateTransformMatrixScaleDelta(delta), kTransformNoScale);
    // Without any scale the delta is the exact identity, not a computed matrix that comes close to
    // it.
    EXPECT_TRUE(SameBits(Matrix4x4f::identity, delta));
}

TEST_F(TransformTest, EulerAnglesInDegrees)
{
    Transform& transform = Make("Turned");
    transform.SetLocalEulerAngles(Vector3f(30, 45, 60));
    EXPECT_TRUE(FloatsNear(Vector3f(30, 45, 60), transform.GetLocalEulerAngles(), 1e-3F));
    // Four times this quaternion's unit length squared, yet it still stands for no rotation, so
    // its length must not leak into the angles.
    transform.SetLocalRotation(Quaternionf(0, 0, 0, 2));
    EXPECT_TRUE(FloatsNear(Vector3f(), transform.GetLocalEulerAngles(), 1e-4F));
}

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues)
{
    Transform& oldParent = Make("Old");
    Transform& newParent = Make("New");
    Transform& child = Make("Child", &oldParent);
    oldParent.SetLocalTRS(Vector3f(1, 2, 3), Rotation(0, 0, 1, 0.4F), Vector3f(2, 2, 2));
    newParent.SetLocalTRS(Vector3f(-5, 0, 0), Rotation(1, 0, 0, 1.1F), Vector3f(0.5F, 0.5F, 0.5F));
    child.SetLocalTRS(Vector3f(1, 1, 1), Rotation(0, 1, 0, 0.3F), Vector3f(1, 1, 1));
    TransformListener& listener = Listen(child);
    // The world pose is taken before the move as the reference. To keep a world scale of 2 under a
    // parent scaled by 0.5, the local scale has to become 4.
    const Vector3f position = child.GetPosition();
    const Quaternionf rotation = child.GetRotation();
    const Vector3f scale = child.GetWorldScaleLossy();

    ASSERT_TRUE(child.SetParent(&newParent, kWorldPositionStays));
    EXPECT_EQ(child.GetParent(), &newParent);
    EXPECT_EQ(oldParent.GetChildrenCount(), 0);
    EXPECT_EQ(newParent.GetChild(0), &child);
    EXPECT_TRUE(FloatsNear(position, child.GetPosition(), 1e-4F));
    EXPECT_TRUE(SameRotation(rotation, child.GetRotation(), 1e-5F));
    EXPECT_TRUE(FloatsNear(scale, child.GetWorldScaleLossy(), 1e-4F));
    // Keeping the pose announces the new local rotation, position and scale one by one, as 2, 1
    // and 11, and the change of parent follows as 32.
    EXPECT_EQ(listener.masks, (Masks{2, 1, 11, 32}));

    // Flags 0: the local values stay and the world pose follows the parent.
    listener.masks.clear();
    const Vector3f localPosition = child.GetLocalPosition();
    ASSERT_TRUE(child.SetParent(&oldParent, 0));
    EXPECT_EQ(child.GetLocalPosition(), localPosition);
    // With the local values kept, one message covers everything: 43 is 1 + 2 + 8 + 32.
    EXPECT_EQ(listener.masks, Masks{43});

    // To a root, keeping the world pose.
    const Vector3f beforeRoot = child.GetPosition();
    // A null parent makes the transform a root, whose local position is its world position.
    ASSERT_TRUE(child.SetParent(nullptr, kWorldPositionStays));
    EXPECT_EQ(child.GetParent(), nullptr);
    EXPECT_EQ(&child.GetRoot(), &child);
    EXPECT_TRUE(FloatsNear(beforeRoot, child.GetLocalPosition(), 1e-4F));
}

TEST_F(TransformTest, ReparentingIntoItselfOrADestroyedObjectIsRefused)
{
    Transform& root = Make("Root");
    Transform& child = Make("Child", &root);
    Transform& grandchild = Make("Grandchild", &child);
    TransformListener& listener = Listen(root);
    // Each refusal would otherwise close a loop: a transform under itself, under its grandchild,
    // and under its child with the flags at 0.
    EXPECT_FALSE(root.SetParent(&root));
    EXPECT_FALSE(root.SetParent(&grandchild));
    EXPECT_FALSE(child.SetParent(&grandchild, 0));
    EXPECT_EQ(root.GetParent(), nullptr);
    EXPECT_EQ(grandchild.GetParent(), &child);
    EXPECT_TRUE(listener.masks.empty());
    // Depth counts the steps up to the root, so a root has 0 and the grandchild 2.
    EXPECT_EQ(GetTransformDepth(grandchild), 2);
    // The possible descendant comes first and the ancestor second; swapping them changes the
    // answer.
    EXPECT_TRUE(IsChildOrSameTransform(grandchild, root));
    EXPECT_FALSE(IsChildOrSameTransform(root, grandchild));

    Transform& other = Make("Other");
    // The object is marked as going away but still exists, so both references stay usable. It can
    // then neither move nor take a child.
    other.GetGameObject()->WillDestroyGameObject();
    EXPECT_FALSE(other.SetParent(&root));
    EXPECT_FALSE(child.SetParent(&other));
    EXPECT_EQ(child.GetParent(), &root);
    // The marked object is destroyed here by hand, although the set still holds its ID.
    DestroyGameObjectHierarchy(*other.GetGameObject());
}

TEST_F(TransformTest, BroadcastReachesTheWholeSubTreeInOrder)
{
    Transform& root = Make("Root");
    Transform& first = Make("First", &root);
    Make("Second", &root);
    Transform& deep = Make("Deep", &first);
    TransformListener& rootListener = Listen(root);
    TransformListener& deepListener = Listen(deep);
    // The payload is any recognisable number, and it must arrive unchanged, without the position
    // bit that a real change would add for descendants.
    MessageData data(77, ClassID(int));
    root.BroadcastMessageAny(kTransformChanged, data);
    EXPECT_EQ(rootListener.masks, Masks{77});
    // First has no listener and sits between the two, so the message must pass through it to reach
    // Deep.
    EXPECT_EQ(deepListener.masks, Masks{77});
}

class TransformPathTest : public TransformTest
{
protected:
    void SetUp() override
    {
        // Names repeat on purpose: one Root stands at the top and another under Other, and one b
        // lies under a while another is a root. A lookup that starts at the wrong level would find
        // the wrong one.
        root = &Make("Root");
        Transform& a = Make("a", root);
        Make("b", &a);
        Transform& sibling = Make("Sibling", root);
        // The tag puts Sibling among the objects that a plain path tries first.
        sibling.GetGameObject()->SetTag(1);
        child = &Make("Child", &sibling);
        other = &Make("Other");
        nestedRoot = &Make("Root", other);
        Make("b", nullptr);
    }

    Transform* root = nullptr;
    Transform* child = nullptr;
    Transform* other = nullptr;
    Transform* nestedRoot = nullptr;
};

// Comparing names lets a failed case print what was found, and "null" stands for no result so that
// such cases compare as text too.
const char* NameOf(Transform* transform)
{
    return transform != nullptr ? transform->GetGameObject()->GetName() : "null";
}

TEST_F(TransformPathTest, RelativePaths)
{
    Transform& a = *root->GetChild(0);
    struct Case
    {
        Transform* from;
        const char* path;
        Transform* expected;
    };
    // Each part must match a whole name, so "Sib" does not find Sibling. ".." climbs to the parent
    // and gives null above a root, which also ends any path that goes on from there.
    const Case cases[] = {
        {root, "a", &a},
        {root, "Sibling/Child", child},
        {&a, "../Sibling/Child", child},
        {&a, "..", root},
        {root, "..", nullptr},
        {root, "../a", nullptr},
        {root, "Missing", nullptr},
        {root, "a/Missing", nullptr},
        {root, "Sib", nullptr},
        // After "a" the rest begins with '/': the scene roots.
        {root, "a//Other", other},
        {root, "/Root/a", &a},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(NameOf(FindRelativeTransformWithPath(*c.from, c.path)), NameOf(c.expected))
            << c.path;
    // Names can coincide, so one lookup is also compared by pointer.
    EXPECT_EQ(FindRelativeTransformWithPath(*root, "a"), &a);
}

TEST_F(TransformPathTest, PathsFromTheSceneRoots)
{
    // A rooted path skips the nested object named Root; a plain one may find either, tagged
    // objects first.
    EXPECT_EQ(FindActiveTransformWithPath("/Root"), root);
    EXPECT_EQ(FindActiveTransformWithPath("/Root/Sibling/Child"), child);
    // Sibling is not a root: a path without a leading slash may begin at an object of any depth.
    EXPECT_EQ(FindActiveTransformWithPath("Sibling/Child"), child);
    EXPECT_EQ(FindActiveTransformWithPath("Other/Root"), nestedRoot);
    // An empty path and a lone slash name no object, so they give null rather than some root.
    EXPECT_EQ(FindActiveTransformWithPath(""), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath("/"), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath("/Nothing"), nullptr);

    // Inactive objects are not found. The rooted path then has no match, since the other Root is
    // not at the top, while the plain name falls through to the nested one.
    root->GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(FindActiveTransformWithPath("/Root"), nullptr);
    EXPECT_EQ(FindActiveTransformWithPath("Root"), nestedRoot);
}

TEST_F(TransformTest, PathLookupStopsAtTheRecursionLimit)
{
    Transform* parent = &Make("L");
    Transform& top = *parent;
    // The chain is deeper than the longest path tried below, so a null result comes from the limit
    // and not from a missing object.
    for (int i = 0; i < 2100; ++i)
        parent = &Make("L", parent);
    std::string path = "L";
    // The path now has 1999 names, the first of which matches the child of top. Three more make
    // 2002, which is past the limit.
    for (int i = 1; i < 1999; ++i)
        path += "/L";
    EXPECT_NE(FindRelativeTransformWithPath(top, path.c_str()), nullptr);
    path += "/L/L/L";
    EXPECT_EQ(FindRelativeTransformWithPath(top, path.c_str()), nullptr);
}

TEST_F(TransformTest, ConsistencyCheckRepairsValuesAndLinks)
{
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    Transform& stranger = Make("Stranger");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Breaks the links in three ways: a child that has no parent link back, a parent that lost its
    // child, and below, a pointer whose ID belongs to no object.
    child.GetChildrenInternal().push_back(&stranger);
    parent.GetChildrenInternal().clear();
    ImmediatePtr<Transform> gone;
    gone.AssignInstanceID(-999998);
    child.GetChildrenInternal().push_back(gone);
    child.SetLocalTRS(Vector3f(nan, 1, -inf), Quaternionf(0, 0, 0, 4), Vector3f(inf, 2, 2));
    child.SetLocalRotation(Quaternionf(0, 0, 0, 4));

    // Capture starts after the damage is done, so the messages found come from the check.
    LogCapture log;
    child.CheckConsistency();
    // Components that are NaN or infinite become 0 and the finite ones stay, so (NaN, 1,
    // -infinity) turns into (0, 1, 0).
    EXPECT_TRUE(SameBits(Vector3f(0, 1, 0), child.GetLocalPosition()));
    EXPECT_TRUE(SameBits(Vector3f(0, 2, 2), child.GetLocalScale()));
    // The stored quaternion had length 4 and is normalised to the exact identity.
    EXPECT_TRUE(SameBits(Quaternionf::identity, child.GetLocalRotation()));
    // The repaired scale has a zero component, so the type has to be worked out again after the
    // repair.
    EXPECT_EQ(child.GetLocalScaleType(), 12);
    // The child still pointed at its parent, so the parent gets it back, while both bad entries
    // leave the child's own list.
    EXPECT_EQ(parent.GetChildrenCount(), 1);
    EXPECT_EQ(child.GetChildrenCount(), 0);
    EXPECT_TRUE(log.Contains("CheckConsistency: Transform child has another parent"));
    EXPECT_TRUE(log.Contains("CheckConsistency: Transform child can't be loaded"));
}

// A stored hierarchy whose parents come back round would hang every upward walk.
TEST_F(TransformTest, ConsistencyCheckBreaksALoopingParentChain)
{
    Transform& a = Make("A");
    Transform& b = Make("B", &a);
    Transform& c = Make("C", &b);
    Transform& outside = Make("Outside", &c);
    // SetParent refuses to close a loop, so both ends of the link are written directly: A now lies
    // under C, which lies under B, which lies under A.
    a.GetParentPtrInternal() = &c;
    c.GetChildrenInternal().push_back(&a);

    LogCapture log;
    // Outside hangs below the loop without being part of it. Its own upward walk must still end,
    // and it reports nothing, as cutting its link would not break the loop.
    outside.CheckConsistency();
    EXPECT_FALSE(log.Contains("parent chain loops"));
    a.CheckConsistency();
    EXPECT_TRUE(log.Contains("CheckConsistency: Transform parent chain loops. Making it a root."));
    EXPECT_EQ(a.GetParent(), nullptr);
    // C has dropped A from its children and keeps Outside, so the two sides of the link agree
    // again.
    EXPECT_EQ(c.GetChildrenCount(), 1);
    EXPECT_EQ(&outside.GetRoot(), &a);
    // The walk from Outside goes through C and B to A and ends there, three steps up.
    EXPECT_EQ(GetTransformDepth(outside), 3);
}

TEST_F(TransformTest, LoadedTransformsStartSilentlyOthersAnnounceThemselves)
{
    Transform& transform = Make("Loaded");
    TransformListener& listener = Listen(transform);
    // Fills the cache, so that the check below shows that waking up dropped it.
    transform.GetLocalToWorldMatrix();
    transform.AwakeFromLoad(kDidLoadFromDisk);
    // After a load from disk the cache is dropped without a word, while the call below for an
    // object made by code sends the full 11.
    EXPECT_TRUE(listener.masks.empty());
    EXPECT_FALSE(transform.IsCacheValid());
    transform.AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    EXPECT_EQ(listener.masks, Masks{11});
}

TEST_F(TransformTest, StoredFieldsRoundTripAndCloningLeavesTheLinksOut)
{
    Transform& parent = Make("Parent");
    Transform& child = Make("Child", &parent);
    Transform& grandchild = Make("Grandchild", &child);
    // The quaternion has unit length, as 0.36 + 0.64 = 1, so its components can be compared
    // exactly with the stored bytes.
    child.SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6F, 0, 0.8F), Vector3f(4, 5, 6));

    const dynamic_array<unsigned char> bytes = WriteObject(child);
    const ByteBuilder pose = ByteBuilder()
                                 .Float(0)
                                 .Float(0.6F)
                                 .Float(0)
                                 .Float(0.8F)
                                 .Float(1)
                                 .Float(2)
                                 .Float(3)
                                 .Float(4)
                                 .Float(5)
                                 .Float(6);
    // Each object pointer takes two integers, the instance ID and a 0. The order is game object,
    // ten floats of pose, child count, child and parent: 8 + 40 + 4 + 8 + 8 = 68 bytes.
    EXPECT_EQ(ToVector(bytes), ByteBuilder()
                                   .Int32(child.GetGameObject()->GetInstanceID())
                                   .Int32(0)
                                   .Raw(pose.Bytes().data(), pose.Bytes().size())
                                   .Int32(1)
                                   .Int32(grandchild.GetInstanceID())
                                   .Int32(0)
                                   .Int32(parent.GetInstanceID())
                                   .Int32(0)
                                   .Bytes());

    // The copy is filled by reading alone and not woken up, so the scale type checked below must
    // be set by the read itself.
    Transform* copy = static_cast<Transform*>(
        Object::Produce(ClassID(Transform), 0, kMemBaseObject, kCreateOnMainThread));
    EXPECT_EQ(ReadObject(*copy, bytes), bytes.size());
    EXPECT_EQ(copy->GetLocalScaleType(), kTransformNonUniformScale);
    // The lowest bit marks a word that holds an instance ID instead of a pointer. It is looked at
    // before GetParent is called, which may replace the ID by the pointer.
    EXPECT_EQ(copy->GetParentPtrInternal().GetStoredWord(),
              static_cast<intptr_t>(parent.GetInstanceID()) | 1);
    ASSERT_EQ(copy->GetChildrenCount(), 1);
    EXPECT_EQ(copy->GetChild(0), &grandchild);
    EXPECT_EQ(copy->GetParent(), &parent);
    // Destroyed on its own, not as a hierarchy, because its links name the real parent and
    // grandchild.
    DestroySingleObject(copy);

    // For cloning, the game object, the children and the parent are left out, and the ten pose
    // floats remain.
    EXPECT_EQ(ToVector(WriteObject(child, kTransferCloning)),
              ByteBuilder().Raw(pose.Bytes().data(), pose.Bytes().size()).Bytes());

    const TypeTree tree = DescribeObject(child);
    EXPECT_EQ(tree.m_TypeName, "Transform");
    typedef std::vector<std::pair<std::string, std::string>> Names;
    EXPECT_EQ(ChildNames(tree), (Names{{"m_GameObject", "PPtr<GameObject>"},
                                       {"m_LocalRotation", "Quaternionf"},
                                       {"m_LocalPosition", "Vector3f"},
                                       {"m_LocalScale", "Vector3f"},
                                       {"m_Children", "vector"},
                                       {"m_Father", "PPtr<Transform>"}}));
    EXPECT_EQ(Child(tree, 1).m_MetaFlags, 0x800u);
    EXPECT_EQ(Child(tree, 4).m_MetaFlags, 0x10041u);
    EXPECT_EQ(Child(tree, 5).m_MetaFlags, 0x10001u);
    // Going down from the vector, child 0 is its array and child 1 of that is the element type.
    EXPECT_EQ(Child(Child(Child(tree, 4), 0), 1).m_TypeName, "PPtr<Transform>");

    RemapTable table;
    // The parent's ID maps to 40, and with the marker bit the stored word becomes 41.
    table.remap[parent.GetInstanceID()] = 40;
    RemapObject(child, table, true);
    EXPECT_EQ(child.GetParentPtrInternal().GetStoredWord(), 41);
    // No object was made for ID 40, so the real parent goes back before the fixture destroys the
    // hierarchy.
    child.GetParentPtrInternal() = &parent;
}
} // namespace
