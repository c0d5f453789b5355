using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class ColorTests
    {
        static Color C(float r, float g, float b, float a) { return new Color(r, g, b, a); }

        [Test]
        public static void Constants()
        {
            var cases = new[] {
                new { name = "red", value = Color.red, expected = C(1f, 0f, 0f, 1f) },
                new { name = "green", value = Color.green, expected = C(0f, 1f, 0f, 1f) },
                new { name = "blue", value = Color.blue, expected = C(0f, 0f, 1f, 1f) },
                new { name = "white", value = Color.white, expected = C(1f, 1f, 1f, 1f) },
                new { name = "black", value = Color.black, expected = C(0f, 0f, 0f, 1f) },
                new { name = "yellow", value = Color.yellow, expected = C(1f, 235f / 255f, 4f / 255f, 1f) },
                new { name = "cyan", value = Color.cyan, expected = C(0f, 1f, 1f, 1f) },
                new { name = "magenta", value = Color.magenta, expected = C(1f, 0f, 1f, 1f) },
                new { name = "gray", value = Color.gray, expected = C(0.5f, 0.5f, 0.5f, 1f) },
                new { name = "grey", value = Color.grey, expected = C(0.5f, 0.5f, 0.5f, 1f) },
                new { name = "clear", value = Color.clear, expected = C(0f, 0f, 0f, 0f) },
            };
            foreach (var c in cases)
                MathAssert.Exactly(c.expected, c.value, c.name);
            Assert.AreEqual(0.921568632f, Color.yellow.g);
            Assert.IsFalse(Color.yellow == C(1f, 1f, 0f, 1f));
            MathAssert.Exactly(C(0.2f, 0.3f, 0.4f, 1f), new Color(0.2f, 0.3f, 0.4f));
            MathAssert.Exactly(Color.clear, new Color());
        }

        [Test]
        public static void ArithmeticIsNotClampedAndIncludesAlpha()
        {
            MathAssert.Exactly(C(2f, 2f, 2f, 2f), Color.white * 2f);
            MathAssert.Exactly(C(2f, 2f, 2f, 2f), 2f * Color.white);
            MathAssert.Exactly(C(1f, 1f, 1f, 0f), Color.white - Color.black);
            MathAssert.Exactly(C(1f, 1f, 1f, 2f), Color.white + Color.black);
            MathAssert.Exactly(C(0.5f, 0f, 0f, 0.25f), C(1f, 2f, 0.5f, 0.5f) * C(0.5f, 0f, 0f, 0.5f));
            MathAssert.Exactly(C(0.25f, 0.5f, 1f, 2f), C(1f, 2f, 4f, 8f) / 4f);
            MathAssert.Exactly(Color.white, Color.Lerp(Color.black, Color.white, 2f));
            MathAssert.Exactly(C(0.5f, 0.5f, 0.5f, 0.5f), Color.Lerp(Color.clear, Color.white, 0.5f));
        }

        [Test]
        public static void DerivedValues()
        {
            Assert.AreEqual(1f, Color.white.grayscale);
            Assert.AreEqual(0.298999995f, Color.red.grayscale);
            Assert.AreEqual(0f, C(0f, 0f, 0f, 1f).grayscale);

            Color linear = C(0.5f, 1f, 0f, 0.5f).linear;
            Assert.AreEqual(Mathf.GammaToLinearSpace(0.5f), linear.r);
            Assert.AreEqual(Mathf.GammaToLinearSpace(1f), linear.g);
            Assert.AreEqual(0f, linear.b);
            Assert.AreEqual(0.5f, linear.a, "alpha stays");
            Color gamma = C(0.5f, 0.25f, 0f, 0.5f).gamma;
            Assert.AreEqual(Mathf.LinearToGammaSpace(0.5f), gamma.r);
            Assert.AreEqual(Mathf.LinearToGammaSpace(0.25f), gamma.g);
            Assert.AreEqual(0.5f, gamma.a, "alpha stays");

            Vector4 v = C(0.1f, 0.2f, 0.3f, 0.4f);
            MathAssert.Exactly(new Vector4(0.1f, 0.2f, 0.3f, 0.4f), v);
            Color back = new Vector4(0.4f, 0.3f, 0.2f, 0.1f);
            MathAssert.Exactly(C(0.4f, 0.3f, 0.2f, 0.1f), back);
        }

        [Test]
        public static void IndexerSharesTheVector3Message()
        {
            var c = C(0.1f, 0.2f, 0.3f, 0.4f);
            Assert.AreEqual(0.4f, c[3]);
            c[1] = 0.9f;
            Assert.AreEqual(0.9f, c.g);
            string vectorMessage = Assert.Throws<IndexOutOfRangeException>(() => { float u = Vector3.zero[3]; }).Message;
            foreach (int index in new[] { 4, -1 })
            {
                Assert.AreEqual(vectorMessage, Assert.Throws<IndexOutOfRangeException>(() => { float u = c[index]; }).Message);
                Assert.AreEqual(vectorMessage, Assert.Throws<IndexOutOfRangeException>(() => { c[index] = 1f; }).Message);
            }
            MathAssert.Exactly(C(0.1f, 0.9f, 0.3f, 0.4f), c);
        }

        [Test]
        public static void EqualityAndHash()
        {
            Assert.IsTrue(C(0.5f, 0.5f, 0.5f, 1f) == C(0.5f, 0.5f, 0.5f, 1.000001f));
            Assert.IsFalse(((object)C(0.5f, 0.5f, 0.5f, 1f)).Equals(C(0.5f, 0.5f, 0.5f, 1.000001f)));
            var nan = C(float.NaN, 0f, 0f, 1f);
            Assert.IsFalse(nan == Color.black);
            Assert.IsFalse(nan != Color.black);
            Assert.IsTrue(((object)nan).Equals(C(float.NaN, 0f, 0f, 1f)));
            Assert.IsFalse(Color.black.Equals(new Vector4(0f, 0f, 0f, 1f)));

            Assert.IsTrue(C(-0f, 0f, 0f, 0f) == Color.clear);
            Assert.IsTrue(C(-0f, 0f, 0f, 0f).Equals(Color.clear));
            Assert.AreNotEqual(Color.clear.GetHashCode(), C(-0f, 0f, 0f, 0f).GetHashCode());
            Assert.AreEqual(((Vector4)Color.yellow).GetHashCode(), Color.yellow.GetHashCode());
        }

        [Test]
        public static void Text()
        {
            Assert.AreEqual("RGBA(1.000, 0.500, 0.000, 1.000)", C(1f, 0.5f, 0f, 1f).ToString());
            Assert.AreEqual("RGBA(1.0, 0.5, 0.0, 1.0)", C(1f, 0.5f, 0f, 1f).ToString("F1"));
            Assert.AreEqual("RGBA(255, 128, 0, 7)", new Color32(255, 128, 0, 7).ToString());
            Assert.AreEqual("RGBA(FF, 80, 00, 07)", new Color32(255, 128, 0, 7).ToString("X2"));
        }

        [Test]
        public static void Color32TruncatesAfterClamping()
        {
            var cases = new[] {
                new { color = C(0.5f, 0.5f, 0.5f, 1f), expected = new Color32(127, 127, 127, 255) },
                new { color = C(1.2f, -0.1f, float.NaN, 1f), expected = new Color32(255, 0, 0, 255) },
                new { color = C(254.9f / 255f, 1f / 255f, 0.999f / 255f, 0f), expected = new Color32(254, 1, 0, 0) },
                new { color = C(float.PositiveInfinity, float.NegativeInfinity, -0f, 0.25f),
                      expected = new Color32(255, 0, 0, 63) },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.expected, (Color32)c.color, c.color.ToString("R"));
        }

        [Test]
        public static void Color32ToColorAndBack()
        {
            MathAssert.Exactly(C(1f, 0.501960814f, 0f, 1f), (Color)new Color32(255, 128, 0, 255));
            for (int value = 0; value < 256; ++value)
            {
                var c32 = new Color32((byte)value, (byte)(255 - value), (byte)(value / 2), (byte)value);
                Assert.AreEqual(c32, (Color32)(Color)c32, "channel " + value);
            }
        }

        [Test]
        public static void Color32LerpTruncatesEveryChannel()
        {
            var black = new Color32(0, 0, 0, 0);
            var white = new Color32(255, 255, 255, 255);
            Assert.AreEqual(new Color32(127, 127, 127, 127), Color32.Lerp(black, white, 0.5f));
            Assert.AreEqual(new Color32(127, 127, 127, 127), Color32.Lerp(white, black, 0.5f));
            Assert.AreEqual(white, Color32.Lerp(black, white, 3f));
            Assert.AreEqual(black, Color32.Lerp(black, white, -1f));
            Assert.AreEqual(new Color32(15, 30, 177, 100),
                            Color32.Lerp(new Color32(10, 40, 100, 100), new Color32(20, 20, 255, 100), 0.5f));
        }
    }
}
