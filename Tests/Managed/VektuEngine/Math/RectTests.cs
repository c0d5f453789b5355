using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class RectTests
    {
        static Rect R(float x, float y, float width, float height) { return new Rect(x, y, width, height); }

        [Test]
        public static void ContainsTheMinimumEdgesButNotTheMaximumEdges()
        {
            var r = R(0f, 0f, 10f, 10f);
            var cases = new[] {
                new { x = 0f, y = 0f, inside = true },
                new { x = 10f, y = 5f, inside = false },
                new { x = 5f, y = 10f, inside = false },
                new { x = 10f, y = 10f, inside = false },
                new { x = 9.99f, y = 9.99f, inside = true },
                new { x = -0.01f, y = 5f, inside = false },
                new { x = float.NaN, y = 5f, inside = false },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.inside, r.Contains(new Vector2(c.x, c.y)), "(" + c.x + ", " + c.y + ")");
                Assert.AreEqual(c.inside, r.Contains(new Vector3(c.x, c.y, 1000f)), "z is ignored");
            }
            Assert.IsFalse(R(10f, 0f, -10f, 10f).Contains(new Vector2(5f, 5f)), "a negative width holds nothing");
            Assert.IsFalse(R(0f, 0f, 0f, 10f).Contains(new Vector2(0f, 5f)), "nor does a zero width");
        }

        [Test]
        public static void ConstructionAndFields()
        {
            MathAssert.Exactly(R(1f, 2f, 3f, 4f), Rect.MinMaxRect(1f, 2f, 4f, 6f));
            MathAssert.Exactly(R(4f, 6f, -3f, -4f), Rect.MinMaxRect(4f, 6f, 1f, 2f));
            MathAssert.Exactly(R(1f, 2f, 3f, 4f), new Rect(R(1f, 2f, 3f, 4f)));
            MathAssert.Exactly(R(0f, 0f, 0f, 0f), new Rect());
            var r = R(1f, 2f, 3f, 4f);
            r.x = 5f;
            r.y = 6f;
            r.width = 7f;
            r.height = 8f;
            MathAssert.Exactly(R(5f, 6f, 7f, 8f), r);
            r.Set(-1f, -2f, 3f, 4f);
            MathAssert.Exactly(R(-1f, -2f, 3f, 4f), r);
            Assert.AreEqual(-1f, r.left);
            Assert.AreEqual(2f, r.right);
            Assert.AreEqual(-2f, r.top);
            Assert.AreEqual(2f, r.bottom);
            Assert.AreEqual(r.right, r.xMax);
            Assert.AreEqual(r.bottom, r.yMax);
        }

        [Test]
        public static void EdgeSettersKeepTheOppositeEdge()
        {
            var cases = new[] {
                new { name = "xMin = 2", set = (System.Func<Rect, Rect>)(r => { r.xMin = 2f; return r; }), expected = R(2f, 0f, 8f, 10f) },
                new { name = "xMax = 5", set = (System.Func<Rect, Rect>)(r => { r.xMax = 5f; return r; }), expected = R(0f, 0f, 5f, 10f) },
                new { name = "yMin = 12", set = (System.Func<Rect, Rect>)(r => { r.yMin = 12f; return r; }), expected = R(0f, 12f, 10f, -2f) },
                new { name = "yMax = -1", set = (System.Func<Rect, Rect>)(r => { r.yMax = -1f; return r; }), expected = R(0f, 0f, 10f, -1f) },
            };
            foreach (var c in cases)
                MathAssert.Exactly(c.expected, c.set(R(0f, 0f, 10f, 10f)), c.name);
        }

        [Test]
        public static void CenterMovesWithoutResizing()
        {
            MathAssert.Exactly(new Vector2(1.5f, 2.5f), R(0f, 0f, 3f, 5f).center);
            var r = R(0f, 0f, 4f, 2f);
            r.center = Vector2.zero;
            MathAssert.Exactly(R(-2f, -1f, 4f, 2f), r);
        }

        [Test]
        public static void EqualityIsExact()
        {
            Assert.IsTrue(R(1f, 2f, 3f, 4f) == R(1f, 2f, 3f, 4f));
            Assert.IsFalse(R(1f, 2f, 3f, 4f) == R(1f, 2f, 3f, 4.000001f), "no tolerance");
            Assert.IsTrue(R(1f, 2f, 3f, 4f) != R(1f, 2f, 3f, 4.000001f));

            var nan = R(float.NaN, 0f, 1f, 1f);
            var copy = nan;
            Assert.IsFalse(nan == copy);
            Assert.IsTrue(nan != copy);
            Assert.IsTrue(((object)nan).Equals(copy));

            var zero = R(0f, 0f, 1f, 1f);
            var negativeZero = R(-0f, 0f, 1f, 1f);
            Assert.IsTrue(zero == negativeZero);
            Assert.IsTrue(zero.Equals(negativeZero));
            Assert.AreNotEqual(zero.GetHashCode(), negativeZero.GetHashCode());
            Assert.IsFalse(zero.Equals(new Vector4(0f, 0f, 1f, 1f)));
        }

        [Test]
        public static void HashMixesTheFieldsInTheirOwnOrder()
        {
            Assert.AreEqual(1065353216, R(1f, 0f, 0f, 0f).GetHashCode());
            Assert.AreEqual(1065353216 << 2, R(0f, 0f, 1f, 0f).GetHashCode());
            Assert.AreEqual(1065353216 >> 2, R(0f, 1f, 0f, 0f).GetHashCode());
            Assert.AreEqual(1065353216 >> 1, R(0f, 0f, 0f, 1f).GetHashCode());
        }

        [Test]
        public static void Text()
        {
            Assert.AreEqual("(x:1.00, y:2.00, width:3.50, height:4.00)", R(1f, 2f, 3.5f, 4f).ToString());
            Assert.AreEqual("(x:1, y:2, width:3.5, height:4)", R(1f, 2f, 3.5f, 4f).ToString("G"));
        }
    }
}
