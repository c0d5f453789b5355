using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class Vector4Tests
    {
        static Vector4 V(float x, float y, float z, float w) { return new Vector4(x, y, z, w); }

        [Test]
        public static void ConstructionAndConversions()
        {
            MathAssert.Exactly(V(1f, 2f, 3f, 0f), new Vector4(1f, 2f, 3f));
            MathAssert.Exactly(V(1f, 2f, 0f, 0f), new Vector4(1f, 2f));
            MathAssert.Exactly(V(1f, 1f, 1f, 1f), Vector4.one);
            Vector4 fromVector3 = new Vector3(1f, 2f, 3f);
            MathAssert.Exactly(V(1f, 2f, 3f, 0f), fromVector3);
            Vector4 fromVector2 = new Vector2(1f, 2f);
            MathAssert.Exactly(V(1f, 2f, 0f, 0f), fromVector2);
            Vector3 toVector3 = V(1f, 2f, 3f, 4f);
            MathAssert.Exactly(new Vector3(1f, 2f, 3f), toVector3);
            Vector2 toVector2 = V(1f, 2f, 3f, 4f);
            MathAssert.Exactly(new Vector2(1f, 2f), toVector2);
        }

        [Test]
        public static void IndexerAndSetters()
        {
            var v = V(1f, 2f, 3f, 4f);
            Assert.AreEqual(4f, v[3]);
            v[3] = -4f;
            MathAssert.Exactly(V(1f, 2f, 3f, -4f), v);
            foreach (int index in new[] { 4, -1 })
            {
                Assert.Throws<IndexOutOfRangeException>(() => { float unused = v[index]; });
                Assert.Throws<IndexOutOfRangeException>(() => { v[index] = 0f; });
            }
            MathAssert.Exactly(V(1f, 2f, 3f, -4f), v);
            v.Set(5f, 6f, 7f, 8f);
            v.Scale(V(2f, 0.5f, -1f, 0f));
            MathAssert.Exactly(V(10f, 3f, -7f, 0f), v);
        }

        [Test]
        public static void Arithmetic()
        {
            var a = V(1f, 2f, 3f, 4f);
            var b = V(-1f, 5f, 1f, 2f);
            MathAssert.Exactly(V(0f, 7f, 4f, 6f), a + b);
            MathAssert.Exactly(V(2f, -3f, 2f, 2f), a - b);
            MathAssert.Exactly(V(-1f, -2f, -3f, -4f), -a);
            MathAssert.Exactly(V(2f, 4f, 6f, 8f), a * 2f);
            MathAssert.Exactly(V(2f, 4f, 6f, 8f), 2f * a);
            MathAssert.Exactly(V(1f / 3f, 2f / 3f, 1f, 4f / 3f), a / 3f);
            MathAssert.Exactly(V(-1f, 10f, 3f, 8f), Vector4.Scale(a, b));
            MathAssert.Exactly(V(-1f, 2f, 1f, 2f), Vector4.Min(a, b));
            MathAssert.Exactly(V(1f, 5f, 3f, 4f), Vector4.Max(a, b));
            MathAssert.Exactly(b, Vector4.Lerp(a, b, 2f));
            MathAssert.Exactly(V(0f, 3.5f, 2f, 3f), Vector4.Lerp(a, b, 0.5f));
        }

        [Test]
        public static void LengthsGoThroughDot()
        {
            var v = V(1f, 2f, 2f, 4f);
            Assert.AreEqual(25f, Vector4.Dot(v, v));
            Assert.AreEqual(25f, v.sqrMagnitude);
            Assert.AreEqual(25f, v.SqrMagnitude());
            Assert.AreEqual(25f, Vector4.SqrMagnitude(v));
            Assert.AreEqual(5f, v.magnitude);
            Assert.AreEqual(5f, Vector4.Magnitude(v));
            Assert.AreEqual(2f, Vector4.Distance(Vector4.zero, Vector4.one));

            MathAssert.Exactly(Vector4.zero, Vector4.Normalize(V(0f, 0f, 0f, 5e-6f)));
            MathAssert.Exactly(V(0f, 0f, 0f, 1f), Vector4.Normalize(V(0f, 0f, 0f, 2f)));
            MathAssert.Exactly(Vector4.zero, V(float.NaN, 0f, 0f, 0f).normalized);
            var n = V(0f, 3f, 0f, 4f);
            n.Normalize();
            MathAssert.Exactly(V(0f, 0.6f, 0f, 0.8f), n);
        }

        [Test]
        public static void ProjectOntoZeroIsNaN()
        {
            MathAssert.Exactly(V(0f, 2f, 0f, 0f), Vector4.Project(V(1f, 2f, 3f, 4f), V(0f, 3f, 0f, 0f)));
            Vector4 p = Vector4.Project(V(1f, 2f, 3f, 4f), Vector4.zero);
            for (int i = 0; i < 4; ++i)
                Assert.IsTrue(float.IsNaN(p[i]), "component " + i);
        }

        [Test]
        public static void MoveTowards()
        {
            var target = V(0f, 3f, 0f, 4f);
            MathAssert.Exactly(target, Vector4.MoveTowards(Vector4.zero, target, 5f));
            MathAssert.Exactly(target, Vector4.MoveTowards(target, target, 0f));
            MathAssert.Exactly(V(0f, 0.6f, 0f, 0.8f), Vector4.MoveTowards(Vector4.zero, target, 1f));
        }

        [Test]
        public static void EqualityHashAndText()
        {
            Assert.IsTrue(V(1f, 2f, 3f, 4f) == V(1f, 2f, 3f, 4.000001f));
            Assert.IsFalse(((object)V(1f, 2f, 3f, 4f)).Equals(V(1f, 2f, 3f, 4.000001f)));
            var nan = V(0f, 0f, 0f, float.NaN);
            Assert.IsFalse(nan == Vector4.zero);
            Assert.IsFalse(nan != Vector4.zero);
            Assert.IsTrue(((object)nan).Equals(V(0f, 0f, 0f, float.NaN)));
            Assert.IsFalse(Vector4.zero.Equals(new Quaternion()));

            Assert.AreEqual(532676608, V(0f, 0f, 0f, 1f).GetHashCode());
            Assert.AreEqual(-1082130432 >> 1, V(0f, 0f, 0f, -1f).GetHashCode());
            Assert.AreEqual("(1.0, 2.0, 3.0, 4.0)", V(1f, 2f, 3f, 4f).ToString());
            Assert.AreEqual("(1, 2, 3, 4)", V(1f, 2f, 3f, 4f).ToString("G"));
        }
    }
}
