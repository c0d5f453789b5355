using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class BoundsTests
    {
        static Vector3 V(float x, float y, float z) { return new Vector3(x, y, z); }

        static Bounds UnitBox(Vector3 center) { return new Bounds(center, Vector3.one); }

        [Test]
        public static void CornersAndSizes()
        {
            var b = new Bounds(V(1f, 2f, 3f), V(2f, 4f, 6f));
            MathAssert.Exactly(V(1f, 2f, 3f), b.extents);
            MathAssert.Exactly(V(0f, 0f, 0f), b.min);
            MathAssert.Exactly(V(2f, 4f, 6f), b.max);
            MathAssert.Exactly(V(2f, 4f, 6f), b.size);
            b.size = V(4f, 4f, 4f);
            MathAssert.Exactly(V(2f, 2f, 2f), b.extents);
            MathAssert.Exactly(V(1f, 2f, 3f), b.center, "the center stays");
            b.center = Vector3.zero;
            b.extents = Vector3.one;
            MathAssert.Exactly(-Vector3.one, b.min);

            var box = UnitBox(Vector3.zero);
            box.min = V(-1.5f, -0.5f, -0.5f);
            MathAssert.Exactly(V(-0.5f, 0f, 0f), box.center);
            MathAssert.Exactly(V(1f, 0.5f, 0.5f), box.extents);
            box.max = V(2.5f, 0.5f, 0.5f);
            MathAssert.Exactly(V(0.5f, 0f, 0f), box.center);
            MathAssert.Exactly(V(2f, 0.5f, 0.5f), box.extents);
        }

        [Test]
        public static void SetMinMaxKeepsInvertedBoxes()
        {
            var b = new Bounds();
            b.SetMinMax(V(2f, 0f, 0f), V(0f, 0f, 0f));
            MathAssert.Exactly(V(-1f, 0f, 0f), b.extents);
            MathAssert.Exactly(V(1f, 0f, 0f), b.center);
            MathAssert.Exactly(V(2f, 0f, 0f), b.min);
            MathAssert.Exactly(V(0f, 0f, 0f), b.max);
        }

        [Test]
        public static void EncapsulateAndExpand()
        {
            var b = new Bounds();
            b.Encapsulate(V(5f, 0f, 0f));
            MathAssert.Exactly(V(2.5f, 0f, 0f), b.center);
            MathAssert.Exactly(V(2.5f, 0f, 0f), b.extents);
            var copy = b;
            copy.Encapsulate(V(1f, 0f, 0f));
            MathAssert.Exactly(b, copy, "a point inside changes nothing");

            var grown = UnitBox(Vector3.zero);
            grown.Encapsulate(new Bounds(V(3f, 0f, 0f), V(2f, 2f, 2f)));
            MathAssert.Exactly(V(-0.5f, -1f, -1f), grown.min);
            MathAssert.Exactly(V(4f, 1f, 1f), grown.max);

            var e = new Bounds(Vector3.zero, V(2f, 2f, 2f));
            e.Expand(2f);
            MathAssert.Exactly(V(2f, 2f, 2f), e.extents);
            e = new Bounds(Vector3.zero, V(2f, 2f, 2f));
            e.Expand(V(2f, 4f, 6f));
            MathAssert.Exactly(V(2f, 3f, 4f), e.extents);
        }

        [Test]
        public static void IntersectsIncludesTouchingBoxes()
        {
            var origin = UnitBox(Vector3.zero);
            var cases = new[] {
                new { other = UnitBox(V(1f, 0f, 0f)), hit = true },
                new { other = UnitBox(V(1.001f, 0f, 0f)), hit = false },
                new { other = UnitBox(V(0f, -1f, 0f)), hit = true },
                new { other = UnitBox(V(1f, 1f, 1f)), hit = true },
                new { other = UnitBox(V(0f, 0f, 1.5f)), hit = false },
                new { other = new Bounds(Vector3.zero, V(0.1f, 0.1f, 0.1f)), hit = true },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.hit, origin.Intersects(c.other), c.other.ToString());
                Assert.AreEqual(c.hit, c.other.Intersects(origin), "the other way: " + c.other);
            }
            var nan = new Bounds(V(float.NaN, 0f, 0f), Vector3.one);
            Assert.IsFalse(nan.Intersects(nan));
            Assert.IsFalse(nan.Intersects(origin));
        }

        [Test]
        public static void ContainsAndSqrDistance()
        {
            var box = UnitBox(Vector3.zero);
            Assert.IsTrue(box.Contains(V(0.5f, 0f, 0f)), "on a face");
            Assert.IsTrue(box.Contains(V(0.5f, -0.5f, 0.5f)), "on a corner");
            Assert.IsFalse(box.Contains(V(0.51f, 0f, 0f)));
            Assert.IsFalse(box.Contains(V(float.NaN, 0f, 0f)), "a NaN coordinate lies between no faces");

            Assert.AreEqual(0f, box.SqrDistance(V(0.5f, 0f, 0f)));
            Assert.AreEqual(0f, box.SqrDistance(V(0.1f, 0.2f, -0.3f)));
            Assert.AreEqual(6.25f, box.SqrDistance(V(3f, 0f, 0f)));
            Assert.AreEqual(6.25f + 1f, box.SqrDistance(V(3f, 1.5f, 0f)));
        }

        [Test]
        public static void IntersectRayGivesTheEntryDistanceOnlyOnAHit()
        {
            var box = UnitBox(Vector3.zero);
            float distance;
            Assert.IsTrue(box.IntersectRay(new Ray(V(0f, 0f, -5f), Vector3.forward), out distance));
            Assert.AreEqual(4.5f, distance);
            Assert.IsTrue(box.IntersectRay(new Ray(Vector3.zero, Vector3.forward), out distance));
            Assert.AreEqual(-0.5f, distance, "negative from inside");

            distance = 7f;
            Assert.IsFalse(box.IntersectRay(new Ray(V(0f, 0f, -5f), Vector3.up), out distance));
            Assert.AreEqual(7f, distance, "left as it was");
            Assert.IsFalse(box.IntersectRay(new Ray(V(0f, 0f, -5f), Vector3.back)), "the box lies behind");
            Assert.IsTrue(box.IntersectRay(new Ray(V(-3f, 0.2f, 0f), Vector3.right)));
        }

        [Test]
        public static void EqualityHashAndText()
        {
            var a = UnitBox(Vector3.zero);
            var b = UnitBox(V(1e-6f, 0f, 0f));
            Assert.IsTrue(a == b);
            Assert.IsFalse(a != b);
            Assert.IsFalse(((object)a).Equals(b));
            Assert.IsTrue(((object)a).Equals(UnitBox(Vector3.zero)));
            Assert.IsFalse(a == new Bounds(Vector3.zero, V(2f, 1f, 1f)));
            Assert.IsFalse(a.Equals(Vector3.zero));

            var box = new Bounds(V(1f, 0f, 0f), V(0f, 2f, 0f));
            Assert.AreEqual(V(1f, 0f, 0f).GetHashCode() ^ V(0f, 1f, 0f).GetHashCode() << 2, box.GetHashCode());
            Assert.AreEqual("Center: (1.0, 0.0, 0.0), Extents: (0.0, 1.0, 0.0)", box.ToString());
            Assert.AreEqual("Center: (1.00, 0.00, 0.00), Extents: (0.00, 1.00, 0.00)", box.ToString("F2"));
        }
    }
}
