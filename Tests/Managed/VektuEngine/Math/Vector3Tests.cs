using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class Vector3Tests
    {
        static Vector3 V(float x, float y, float z) { return new Vector3(x, y, z); }

        [Test]
        public static void ConstantsAndConstruction()
        {
            MathAssert.Exactly(V(0f, 0f, 1f), Vector3.forward);
            MathAssert.Exactly(Vector3.forward, Vector3.fwd);
            MathAssert.Exactly(V(0f, 0f, -1f), Vector3.back);
            MathAssert.Exactly(V(0f, -1f, 0f), Vector3.down);
            MathAssert.Exactly(V(-1f, 0f, 0f), Vector3.left);
            MathAssert.Exactly(V(1f, 1f, 1f), Vector3.one);
            MathAssert.Exactly(V(4f, 5f, 0f), new Vector3(4f, 5f));
            MathAssert.Exactly(Vector3.zero, new Vector3());
        }

        [Test]
        public static void IndexerReadsAndWritesTheThreeComponents()
        {
            var v = V(1f, 2f, 3f);
            Assert.AreEqual(3f, v[2]);
            v[1] = 7f;
            MathAssert.Exactly(V(1f, 7f, 3f), v);
            foreach (int index in new[] { 3, -1 })
            {
                var read = Assert.Throws<IndexOutOfRangeException>(() => { float unused = v[index]; });
                var write = Assert.Throws<IndexOutOfRangeException>(() => { v[index] = 9f; });
                Assert.AreEqual(read.Message, write.Message);
            }
            MathAssert.Exactly(V(1f, 7f, 3f), v, "a failed write changes nothing");
        }

        [Test]
        public static void ComponentArithmetic()
        {
            var a = V(1f, 2f, 3f);
            var b = V(4f, -5f, 6f);
            MathAssert.Exactly(V(5f, -3f, 9f), a + b);
            MathAssert.Exactly(V(-3f, 7f, -3f), a - b);
            MathAssert.Exactly(V(-1f, -2f, -3f), -a);
            MathAssert.Exactly(V(2f, 4f, 6f), a * 2f);
            MathAssert.Exactly(V(2f, 4f, 6f), 2f * a);
            MathAssert.Exactly(V(1f / 3f, 2f / 3f, 1f), a / 3f, "a true division, not a product with 1/3");
            MathAssert.Exactly(V(4f, -10f, 18f), Vector3.Scale(a, b));
            MathAssert.Exactly(V(1f, -5f, 3f), Vector3.Min(a, b));
            MathAssert.Exactly(V(4f, 2f, 6f), Vector3.Max(a, b));
            var scaled = a;
            scaled.Scale(b);
            MathAssert.Exactly(V(4f, -10f, 18f), scaled);
            scaled.Set(9f, 8f, 7f);
            MathAssert.Exactly(V(9f, 8f, 7f), scaled);
        }

        [Test]
        public static void LerpClampsT()
        {
            var a = V(1f, 2f, 3f);
            var b = V(3f, 6f, -1f);
            MathAssert.Exactly(b, Vector3.Lerp(a, b, 1.5f));
            MathAssert.Exactly(a, Vector3.Lerp(a, b, -1f));
            MathAssert.Exactly(V(2f, 4f, 1f), Vector3.Lerp(a, b, 0.5f));
        }

        [Test]
        public static void ProductsAndLengths()
        {
            MathAssert.Exactly(Vector3.forward, Vector3.Cross(Vector3.right, Vector3.up));
            Assert.AreEqual(32f, Vector3.Dot(V(1f, 2f, 3f), V(4f, 5f, 6f)));
            Assert.AreEqual(25f, V(3f, 4f, 0f).sqrMagnitude);
            Assert.AreEqual(25f, Vector3.SqrMagnitude(V(0f, 3f, 4f)));
            Assert.AreEqual(5f, V(3f, 0f, 4f).magnitude);
            Assert.AreEqual(5f, Vector3.Magnitude(V(3f, 4f, 0f)));
            Assert.AreEqual(5f, Vector3.Distance(V(1f, 1f, 1f), V(4f, 5f, 1f)));
            MathAssert.Exactly(V(1f, 1f, 0f), Vector3.Reflect(V(1f, -1f, 0f), Vector3.up));
            MathAssert.Exactly(V(1f, 7f, 0f), Vector3.Reflect(V(1f, -1f, 0f), V(0f, 2f, 0f)), "the normal is not normalised");
        }

        [Test]
        public static void NormalizeDropsVectorsOfLengthUpTo1e5()
        {
            MathAssert.Exactly(Vector3.zero, Vector3.Normalize(V(1e-6f, 0f, 0f)));
            MathAssert.Exactly(V(1f, 0f, 0f), Vector3.Normalize(V(2e-5f, 0f, 0f)));
            MathAssert.Exactly(Vector3.zero, Vector3.Normalize(V(float.NaN, 1f, 0f)));
            MathAssert.Exactly(V(0.6f, 0f, 0.8f), V(3f, 0f, 4f).normalized);
            var v = V(0f, -7f, 0f);
            v.Normalize();
            MathAssert.Exactly(Vector3.down, v);
        }

        [Test]
        public static void ClampMagnitudeProjectAndExclude()
        {
            MathAssert.Near(V(1.2f, 1.6f, 0f), Vector3.ClampMagnitude(V(3f, 4f, 0f), 2f), 1e-6f);
            MathAssert.Exactly(V(3f, 4f, 0f), Vector3.ClampMagnitude(V(3f, 4f, 0f), 10f));
            MathAssert.Near(V(-1.2f, -1.6f, 0f), Vector3.ClampMagnitude(V(3f, 4f, 0f), -2f), 1e-6f, "a negative length flips");

            var v = V(1f, 2f, 3f);
            MathAssert.Exactly(Vector3.zero, Vector3.Project(v, Vector3.zero));
            MathAssert.Exactly(V(0f, 2f, 0f), Vector3.Project(v, V(0f, 5f, 0f)));
            MathAssert.Exactly(v, Vector3.Exclude(Vector3.zero, v));
            MathAssert.Exactly(V(1f, 0f, 3f), Vector3.Exclude(Vector3.up, v));
        }

        [Test]
        public static void AnglesBetweenDirections()
        {
            Assert.AreEqual(90f, Vector3.Angle(Vector3.zero, Vector3.right), "zero normalises to zero");
            MathAssert.Near(90f, Vector3.Angle(Vector3.right, Vector3.up), 1e-5f);
            MathAssert.Near(180f, Vector3.Angle(Vector3.right, Vector3.left), 1e-4f);
            var v = V(0.65f, 0.79f, 0.09f);
            Assert.IsTrue(Vector3.Dot(v.normalized, v.normalized) > 1f, "rounding pushes the dot product past 1");
            Assert.AreEqual(0f, Vector3.Angle(v, v), "and the clamp brings it back");
            Assert.AreEqual(1.5707964f, Vector3.AngleBetween(Vector3.right, Vector3.up));
        }

        [Test]
        public static void MoveTowardsReachesOrStops()
        {
            var target = V(3f, 4f, 0f);
            MathAssert.Exactly(target, Vector3.MoveTowards(Vector3.zero, target, 5f));
            MathAssert.Exactly(target, Vector3.MoveTowards(Vector3.zero, target, 7f));
            MathAssert.Exactly(target, Vector3.MoveTowards(target, target, -1f), "no distance left");
            MathAssert.Near(V(0.6f, 0.8f, 0f), Vector3.MoveTowards(Vector3.zero, target, 1f), 1e-6f);
            MathAssert.Near(V(-0.6f, -0.8f, 0f), Vector3.MoveTowards(Vector3.zero, target, -1f), 1e-6f, "away");
        }

        [Test]
        public static void NativeMembersForwardToTheEngine()
        {
            MathAssert.Near(V(0.70710677f, 0.70710677f, 0f), Vector3.Slerp(Vector3.right, Vector3.up, 0.5f), 1e-6f);
            MathAssert.Exactly(Vector3.Slerp(Vector3.right, Vector3.up, 1f), Vector3.Slerp(Vector3.right, Vector3.up, 2f), "t is clamped");
            MathAssert.Near(Vector3.up, Vector3.Slerp(Vector3.right, Vector3.up, 1f), 1e-7f);
            MathAssert.Near(V(2f, 0f, 0f), Vector3.Slerp(Vector3.right, V(3f, 0f, 0f), 0.5f), 1e-6f, "the length is interpolated");

            MathAssert.Near(V(0.70710677f, 0.70710677f, 0f),
                            Vector3.RotateTowards(Vector3.right, Vector3.up, (float)Math.PI / 4f, 0f), 1e-6f);
            MathAssert.Near(V(0f, 1.5f, 0f), Vector3.RotateTowards(Vector3.right, V(0f, 3f, 0f), 10f, 0.5f), 1e-6f);

            var normal = V(0f, 2f, 0f);
            var tangent = V(1f, 1f, 0f);
            Vector3.OrthoNormalize(ref normal, ref tangent);
            MathAssert.Exactly(Vector3.up, normal);
            MathAssert.Near(Vector3.right, tangent, 1e-6f);

            normal = V(0f, 0f, 3f);
            tangent = V(1f, 0f, 1f);
            var binormal = V(1f, 1f, 1f);
            Vector3.OrthoNormalize(ref normal, ref tangent, ref binormal);
            MathAssert.Exactly(Vector3.forward, normal);
            MathAssert.Near(Vector3.right, tangent, 1e-6f);
            MathAssert.Near(Vector3.up, binormal, 1e-6f);
        }

        [Test]
        public static void EqualityIsTolerantAndEqualsExact()
        {
            var a = V(1f, 2f, 3f);
            var b = V(1f, 2f, 3.000001f);
            Assert.IsTrue(a == b);
            Assert.IsFalse(a != b);
            Assert.IsFalse(((object)a).Equals(b));

            // A difference whose squared length is exactly the threshold.
            var edge = V(0f, 0f, 0f);
            var apart = V(BitConverter.ToSingle(BitConverter.GetBytes(0x3727C5ACu), 0), 0f, 0f);
            Assert.AreEqual(9.99999944E-11f, Vector3.SqrMagnitude(apart - edge));
            Assert.IsFalse(apart == edge);
            Assert.IsTrue(apart != edge);

            var nan = V(float.NaN, 0f, 0f);
            Assert.IsFalse(nan == a);
            Assert.IsFalse(nan != a);
            var nanCopy = nan;
            Assert.IsFalse(nan == nanCopy);
            Assert.IsFalse(nan != nanCopy);
            Assert.IsTrue(((object)nan).Equals(nanCopy));

            Assert.IsFalse(a.Equals(null));
            Assert.IsFalse(a.Equals(new Vector4(1f, 2f, 3f, 0f)));
        }

        [Test]
        public static void HashUsesTheRawBitPatterns()
        {
            Assert.AreEqual(1065353216, V(1f, 0f, 0f).GetHashCode());
            Assert.AreEqual(0, Vector3.zero.GetHashCode());
            Assert.AreEqual(int.MinValue, V(-0f, 0f, 0f).GetHashCode());
            Assert.IsTrue(V(-0f, 0f, 0f) == Vector3.zero);
            Assert.IsTrue(V(-0f, 0f, 0f).Equals(Vector3.zero));
            Assert.AreEqual(1065353216 << 2, V(0f, 1f, 0f).GetHashCode());
            Assert.AreEqual(-1082130432 >> 2, V(0f, 0f, -1f).GetHashCode(), "the right shift keeps the sign");
        }

        [Test]
        public static void TextShowsTheComponentsInOrder()
        {
            Assert.AreEqual("(1.0, 2.5, -3.0)", V(1f, 2.5f, -3f).ToString());
            Assert.AreEqual("(1.00, 2.50, -3.00)", V(1f, 2.5f, -3f).ToString("F2"));
        }
    }
}
