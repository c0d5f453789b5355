using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class Vector2Tests
    {
        static Vector2 V(float x, float y) { return new Vector2(x, y); }

        [Test]
        public static void ConstantsArithmeticAndIndexer()
        {
            MathAssert.Exactly(V(1f, 1f), Vector2.one);
            MathAssert.Exactly(V(0f, 1f), Vector2.up);
            MathAssert.Exactly(V(1f, 0f), Vector2.right);
            var a = V(1f, 2f);
            var b = V(3f, -4f);
            MathAssert.Exactly(V(4f, -2f), a + b);
            MathAssert.Exactly(V(-2f, 6f), a - b);
            MathAssert.Exactly(V(-1f, -2f), -a);
            MathAssert.Exactly(V(3f, 6f), a * 3f);
            MathAssert.Exactly(V(3f, 6f), 3f * a);
            MathAssert.Exactly(V(1f / 3f, 2f / 3f), a / 3f);
            MathAssert.Exactly(V(3f, -8f), Vector2.Scale(a, b));
            MathAssert.Exactly(V(1f, -4f), Vector2.Min(a, b));
            MathAssert.Exactly(V(3f, 2f), Vector2.Max(a, b));
            a.Scale(b);
            MathAssert.Exactly(V(3f, -8f), a);
            a.Set(5f, 6f);
            Assert.AreEqual(6f, a[1]);
            a[0] = 9f;
            MathAssert.Exactly(V(9f, 6f), a);
            foreach (int index in new[] { 2, -1 })
            {
                Assert.Throws<IndexOutOfRangeException>(() => { float unused = a[index]; });
                Assert.Throws<IndexOutOfRangeException>(() => { a[index] = 0f; });
            }
            MathAssert.Exactly(V(9f, 6f), a);
        }

        [Test]
        public static void LengthsAndDirections()
        {
            var v = V(3f, 4f);
            Assert.AreEqual(25f, v.sqrMagnitude);
            Assert.AreEqual(25f, v.SqrMagnitude());
            Assert.AreEqual(25f, Vector2.SqrMagnitude(v));
            Assert.AreEqual(5f, v.magnitude);
            Assert.AreEqual(5f, Vector2.Distance(V(1f, 1f), V(4f, 5f)));
            Assert.AreEqual(11f, Vector2.Dot(V(1f, 2f), V(3f, 4f)));
            MathAssert.Exactly(V(0.6f, 0.8f), v.normalized);
            MathAssert.Exactly(V(3f, 4f), v, "normalized leaves the value");

            var tiny = V(1e-6f, 0f);
            tiny.Normalize();
            MathAssert.Exactly(Vector2.zero, tiny);
            var small = V(2e-5f, 0f);
            small.Normalize();
            MathAssert.Exactly(V(1f, 0f), small);
            var nan = V(float.NaN, 0f);
            nan.Normalize();
            MathAssert.Exactly(Vector2.zero, nan);

            MathAssert.Near(1.2f, Vector2.ClampMagnitude(v, 2f).x, 1e-6f);
            MathAssert.Near(1.6f, Vector2.ClampMagnitude(v, 2f).y, 1e-6f);
            MathAssert.Exactly(v, Vector2.ClampMagnitude(v, 10f));

            Assert.AreEqual(90f, Vector2.Angle(Vector2.zero, Vector2.right));
            MathAssert.Near(90f, Vector2.Angle(Vector2.right, Vector2.up), 1e-5f);
            var oblique = V(0.01f, 0.7f);
            Assert.IsTrue(Vector2.Dot(oblique.normalized, oblique.normalized) > 1f, "rounding pushes the dot product past 1");
            Assert.AreEqual(0f, Vector2.Angle(oblique, oblique), "and the clamp brings it back");
        }

        [Test]
        public static void LerpAndMoveTowards()
        {
            var a = V(1f, 2f);
            var b = V(3f, 6f);
            MathAssert.Exactly(b, Vector2.Lerp(a, b, 1.5f));
            MathAssert.Exactly(a, Vector2.Lerp(a, b, -1f));
            MathAssert.Exactly(V(2f, 4f), Vector2.Lerp(a, b, 0.5f));

            var target = V(3f, 4f);
            MathAssert.Exactly(target, Vector2.MoveTowards(Vector2.zero, target, 5f));
            MathAssert.Exactly(target, Vector2.MoveTowards(target, target, -2f));
            MathAssert.Exactly(V(0.6f, 0.8f), Vector2.MoveTowards(Vector2.zero, target, 1f));
            MathAssert.Exactly(V(-0.6f, -0.8f), Vector2.MoveTowards(Vector2.zero, target, -1f));
        }

        [Test]
        public static void ConversionsWithVector3()
        {
            Vector2 dropped = new Vector3(1f, 2f, 3f);
            MathAssert.Exactly(V(1f, 2f), dropped);
            Vector3 back = dropped;
            MathAssert.Exactly(new Vector3(1f, 2f, 0f), back);
        }

        [Test]
        public static void EqualityAndHash()
        {
            Assert.IsTrue(V(1f, 2f) == V(1f, 2.000001f));
            Assert.IsFalse(V(1f, 2f) != V(1f, 2.000001f));
            Assert.IsFalse(((object)V(1f, 2f)).Equals(V(1f, 2.000001f)));
            var nan = V(float.NaN, 1f);
            Assert.IsFalse(nan == V(1f, 1f));
            Assert.IsFalse(nan != V(1f, 1f));
            Assert.IsTrue(((object)nan).Equals(V(float.NaN, 1f)));
            Assert.IsFalse(V(1f, 2f).Equals(new Vector3(1f, 2f, 0f)));

            Assert.IsTrue(V(-0f, 0f) == Vector2.zero);
            Assert.IsTrue(V(-0f, 0f).Equals(Vector2.zero));
            Assert.AreEqual(0, Vector2.zero.GetHashCode());
            Assert.AreEqual(int.MinValue, V(-0f, 0f).GetHashCode());
            Assert.AreEqual(1065353216, V(1f, 0f).GetHashCode());
            Assert.AreEqual(-33554432, V(0f, 1f).GetHashCode());
        }

        [Test]
        public static void Text()
        {
            Assert.AreEqual("(1.0, -2.5)", V(1f, -2.5f).ToString());
            Assert.AreEqual("(1.000, -2.500)", V(1f, -2.5f).ToString("F3"));
        }
    }
}
