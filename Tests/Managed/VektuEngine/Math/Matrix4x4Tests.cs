using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class Matrix4x4Tests
    {
        static Vector3 V(float x, float y, float z) { return new Vector3(x, y, z); }

        // Element k holds k + 1, so every position reads back as itself.
        static Matrix4x4 Numbered()
        {
            var m = new Matrix4x4();
            for (int k = 0; k < 16; ++k)
                m[k] = k + 1;
            return m;
        }

        [Test]
        public static void IndicesCombineAsRowPlusFourColumns()
        {
            var m = Numbered();
            Assert.AreEqual(m.m13, m[1, 3], "the y translation");
            Assert.AreEqual(14f, m[13]);
            Assert.AreEqual(14f, m[1, 3]);
            Assert.AreEqual(4f, m[3, 0], "position 3");
            Assert.AreEqual(13f, m[0, 3], "position 12");
            Assert.AreEqual(5f, m[4, 0], "row 4 of column 0 is position 4");
            Assert.AreEqual(4f, m[-1, 1], "position 3");
            Assert.AreEqual(2f, m.m10);
            Assert.AreEqual(5f, m.m01);

            string message = Assert.Throws<IndexOutOfRangeException>(() => { float u = m[0, 4]; }).Message;
            Assert.AreEqual(message, Assert.Throws<IndexOutOfRangeException>(() => { float u = m[16]; }).Message);
            Assert.AreEqual(message, Assert.Throws<IndexOutOfRangeException>(() => { float u = m[-1]; }).Message);
            Assert.AreEqual(message, Assert.Throws<IndexOutOfRangeException>(() => { m[16] = 0f; }).Message);
            Assert.AreEqual(message, Assert.Throws<IndexOutOfRangeException>(() => { m[0, -1] = 0f; }).Message);
            MathAssert.Exactly(Numbered(), m, "failed writes change nothing");
            m[2, 1] = -1f;
            Assert.AreEqual(-1f, m.m21);
            Assert.AreEqual(-1f, m[6]);
        }

        [Test]
        public static void RowsAndColumnsReachTheElementsOneByOne()
        {
            var m = Numbered();
            MathAssert.Exactly(new Vector4(5f, 6f, 7f, 8f), m.GetColumn(1));
            MathAssert.Exactly(new Vector4(2f, 6f, 10f, 14f), m.GetRow(1));
            Assert.Throws<IndexOutOfRangeException>(() => m.GetRow(4));
            Assert.Throws<IndexOutOfRangeException>(() => m.GetColumn(4));

            m.SetColumn(2, new Vector4(-1f, -2f, -3f, -4f));
            MathAssert.Exactly(new Vector4(-1f, -2f, -3f, -4f), m.GetColumn(2));
            m.SetRow(0, new Vector4(0f, 0f, 0f, 0f));
            MathAssert.Exactly(new Vector4(0f, 0f, 0f, 0f), m.GetRow(0));

            var partly = Numbered();
            Assert.Throws<IndexOutOfRangeException>(() => partly.SetRow(4, new Vector4(-1f, -2f, -3f, -4f)));
            var expected = Numbered();
            expected[4] = -1f;
            expected[8] = -2f;
            expected[12] = -3f;
            MathAssert.Exactly(expected, partly, "positions 4, 8 and 12 were written before 16 threw");
            var untouched = Numbered();
            Assert.Throws<IndexOutOfRangeException>(() => untouched.SetColumn(4, new Vector4(-1f, -2f, -3f, -4f)));
            MathAssert.Exactly(Numbered(), untouched);
        }

        [Test]
        public static void Constants()
        {
            var zero = Matrix4x4.zero;
            var identity = Matrix4x4.identity;
            for (int k = 0; k < 16; ++k)
            {
                Assert.AreEqual(0f, zero[k]);
                Assert.AreEqual(k % 5 == 0 ? 1f : 0f, identity[k]);
            }
            var scale = Matrix4x4.Scale(V(2f, 3f, 4f));
            MathAssert.Exactly(new Vector4(2f, 3f, 4f, 1f), new Vector4(scale.m00, scale.m11, scale.m22, scale.m33));
            Assert.AreEqual(0f, scale.m01);
        }

        [Test]
        public static void ProductsAndTransforms()
        {
            var m = Numbered();
            MathAssert.Exactly(m, Matrix4x4.identity * m);
            MathAssert.Exactly(m, m * Matrix4x4.identity);
            var square = m * m;
            Assert.AreEqual(1f * 1f + 5f * 2f + 9f * 3f + 13f * 4f, square[0, 0]);
            Assert.AreEqual(4f * 13f + 8f * 14f + 12f * 15f + 16f * 16f, square[3, 3]);
            Assert.AreEqual(2f * 5f + 6f * 6f + 10f * 7f + 14f * 8f, square[1, 1]);
            MathAssert.Exactly(new Vector4(1f * 1f + 5f * 2f + 9f * 3f + 13f * 4f, 2f + 12f + 30f + 56f,
                                           3f + 14f + 33f + 60f, 4f + 16f + 36f + 64f),
                               m * new Vector4(1f, 2f, 3f, 4f));

            MathAssert.Exactly(V(2f, 3f, 4f), Matrix4x4.Scale(V(2f, 3f, 4f)).MultiplyPoint(Vector3.one));

            var halving = Matrix4x4.identity;
            halving[3, 3] = 2f;
            MathAssert.Exactly(V(0.5f, 1f, 1.5f), halving.MultiplyPoint(V(1f, 2f, 3f)), "divided by w");
            MathAssert.Exactly(V(1f, 2f, 3f), halving.MultiplyPoint3x4(V(1f, 2f, 3f)), "row 3 ignored");
            var noW = Matrix4x4.identity;
            noW[3, 3] = 0f;
            Vector3 infinite = noW.MultiplyPoint(V(1f, 0f, 0f));
            Assert.IsTrue(float.IsPositiveInfinity(infinite.x));
            Assert.IsTrue(float.IsNaN(infinite.y), "0 times infinity");

            var translate = Matrix4x4.TRS(V(5f, 0f, 0f), Quaternion.identity, Vector3.one);
            MathAssert.Exactly(V(1f, 0f, 0f), translate.MultiplyVector(V(1f, 0f, 0f)));
            MathAssert.Exactly(V(6f, 0f, 0f), translate.MultiplyPoint(V(1f, 0f, 0f)));
            MathAssert.Exactly(V(6f, 0f, 0f), translate.MultiplyPoint3x4(V(1f, 0f, 0f)));
        }

        [Test]
        public static void TrsScalesThenRotatesThenTranslates()
        {
            var rotation = Quaternion.AngleAxis(90f, Vector3.up);
            var trs = Matrix4x4.TRS(V(1f, 2f, 3f), rotation, V(2f, 1f, 1f));
            MathAssert.Near(V(1f, 2f, 1f), trs.MultiplyPoint3x4(Vector3.right), 1e-6f);
            MathAssert.Near(trs, Matrix4x4.TRS(V(1f, 2f, 3f), Quaternion.identity, Vector3.one) *
                                 Matrix4x4.TRS(Vector3.zero, rotation, Vector3.one) * Matrix4x4.Scale(V(2f, 1f, 1f)), 1e-6f);
            var set = Matrix4x4.zero;
            set.SetTRS(V(1f, 2f, 3f), rotation, V(2f, 1f, 1f));
            MathAssert.Exactly(trs, set);
        }

        [Test]
        public static void InversionAndTransposition()
        {
            var trs = Matrix4x4.TRS(V(1f, -2f, 3f), Quaternion.Euler(10f, 20f, 30f), V(2f, 3f, 4f));
            MathAssert.Near(Matrix4x4.identity, trs * Matrix4x4.Inverse(trs), 1e-5f);
            MathAssert.Exactly(Matrix4x4.Inverse(trs), trs.inverse);
            Matrix4x4 inverted;
            Assert.IsTrue(Matrix4x4.Invert(trs, out inverted));
            MathAssert.Exactly(Matrix4x4.Inverse(trs), inverted);

            MathAssert.Exactly(Matrix4x4.zero, Matrix4x4.Inverse(Matrix4x4.zero));
            MathAssert.Exactly(Matrix4x4.zero, Numbered().inverse, "singular");
            Matrix4x4 singular = Numbered();
            Assert.IsFalse(Matrix4x4.Invert(Matrix4x4.zero, out singular));
            MathAssert.Exactly(Matrix4x4.zero, singular);

            var m = Numbered();
            var t = Matrix4x4.Transpose(m);
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    Assert.AreEqual(m[row, column], t[column, row]);
            MathAssert.Exactly(t, m.transpose);
            MathAssert.Exactly(m, Matrix4x4.Transpose(Matrix4x4.Transpose(m)));
        }

        [Test]
        public static void IsIdentityWithinTheTolerance()
        {
            Assert.IsTrue(Matrix4x4.identity.isIdentity);
            var close = Matrix4x4.identity;
            close[1, 2] = 1e-6f;
            Assert.IsTrue(close.isIdentity);
            close[1, 2] = 2e-5f;
            Assert.IsFalse(close.isIdentity);
            Assert.IsFalse(Matrix4x4.zero.isIdentity);
        }

        [Test]
        public static void Projections()
        {
            var ortho = Matrix4x4.Ortho(-2f, 2f, -1f, 1f, 0.5f, 10f);
            MathAssert.Near(V(1f, 1f, -1f), ortho.MultiplyPoint(V(2f, 1f, -0.5f)), 1e-6f);
            MathAssert.Near(V(-1f, -1f, 1f), ortho.MultiplyPoint(V(-2f, -1f, -10f)), 1e-6f);

            var perspective = Matrix4x4.Perspective(90f, 2f, 1f, 100f);
            MathAssert.Near(V(0.5f, 1f, -1f), perspective.MultiplyPoint(V(1f, 1f, -1f)), 1e-5f, "the near plane, vertical fov");
            MathAssert.Near(1f, perspective.MultiplyPoint(V(0f, 0f, -100f)).z, 1e-5f, "the far plane");
            Assert.AreEqual(-1f, perspective.m32);
        }

        [Test]
        public static void EqualityHashAndText()
        {
            var a = Numbered();
            var b = Numbered();
            b[7] += 1e-6f;
            Assert.IsTrue(a == b);
            Assert.IsFalse(a != b);
            Assert.IsFalse(((object)a).Equals(b));

            var nan = Matrix4x4.identity;
            nan[9] = float.NaN;
            var copy = nan;
            Assert.IsFalse(nan == copy);
            Assert.IsTrue(nan != copy);
            Assert.IsTrue(((object)nan).Equals(copy));
            Assert.IsFalse(Matrix4x4.identity.Equals(Quaternion.identity));

            int h0 = new Vector4(1f, 0f, 0f, 0f).GetHashCode();
            int h1 = new Vector4(0f, 1f, 0f, 0f).GetHashCode();
            int h2 = new Vector4(0f, 0f, 1f, 0f).GetHashCode();
            int h3 = new Vector4(0f, 0f, 0f, 1f).GetHashCode();
            Assert.AreEqual(h0 ^ h1 << 2 ^ h2 >> 2 ^ h3 >> 1, Matrix4x4.identity.GetHashCode());

            Assert.AreEqual("1.00000\t5.00000\t9.00000\t13.00000\n2.00000\t6.00000\t10.00000\t14.00000\n" +
                            "3.00000\t7.00000\t11.00000\t15.00000\n4.00000\t8.00000\t12.00000\t16.00000\n",
                            Numbered().ToString());
            Assert.AreEqual("1\t0\t0\t0\n0\t1\t0\t0\n0\t0\t1\t0\n0\t0\t0\t1\n", Matrix4x4.identity.ToString("G"));
        }
    }
}
