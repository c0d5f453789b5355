using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    public static class MathfTests
    {
        [Test]
        public static void ThinFunctionsFollowTheRuntimeMath()
        {
            MathAssert.Near(0.785398185f, Mathf.Atan2(1f, 1f), 1e-7f);
            Assert.AreEqual(3f, Mathf.Log(8f, 2f));
            Assert.AreEqual(1024f, Mathf.Pow(2f, 10f));
            Assert.AreEqual(2f, Mathf.Log10(100f));
            Assert.IsTrue(float.IsNaN(Mathf.Sqrt(-1f)));
            Assert.AreEqual(7, Mathf.Abs(-7));
            Assert.AreEqual(2.5f, Mathf.Abs(-2.5f));
        }

        [Test]
        public static void RoundingHalvesGoToTheEvenNeighbour()
        {
            var cases = new[] {
                new { value = 2.5f, round = 2f, roundToInt = 2, ceil = 3, floor = 2 },
                new { value = 3.5f, round = 4f, roundToInt = 4, ceil = 4, floor = 3 },
                new { value = -2.5f, round = -2f, roundToInt = -2, ceil = -2, floor = -3 },
                new { value = -0.5f, round = -0f, roundToInt = 0, ceil = 0, floor = -1 },
                new { value = 1.1f, round = 1f, roundToInt = 1, ceil = 2, floor = 1 },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.round, Mathf.Round(c.value), "Round(" + c.value + ")");
                Assert.AreEqual(c.roundToInt, Mathf.RoundToInt(c.value), "RoundToInt(" + c.value + ")");
                Assert.AreEqual(c.ceil, Mathf.CeilToInt(c.value), "CeilToInt(" + c.value + ")");
                Assert.AreEqual(c.floor, Mathf.FloorToInt(c.value), "FloorToInt(" + c.value + ")");
                Assert.AreEqual((float)c.ceil, Mathf.Ceil(c.value), "Ceil(" + c.value + ")");
                Assert.AreEqual((float)c.floor, Mathf.Floor(c.value), "Floor(" + c.value + ")");
            }
        }

        [Test]
        public static void SignIsOneForZeroOfEitherSignAndMinusOneForNaN()
        {
            Assert.AreEqual(1f, Mathf.Sign(0f));
            Assert.AreEqual(1f, Mathf.Sign(-0f));
            Assert.AreEqual(1f, Mathf.Sign(3f));
            Assert.AreEqual(-1f, Mathf.Sign(-2f));
            Assert.AreEqual(-1f, Mathf.Sign(float.NaN));
        }

        [Test]
        public static void MinAndMaxKeepTheFirstUnlessTheSecondWins()
        {
            Assert.AreEqual(1f, Mathf.Min(float.NaN, 1f), "a NaN first argument loses");
            Assert.IsTrue(float.IsNaN(Mathf.Min(1f, float.NaN)), "a NaN second argument wins");
            Assert.AreEqual(1f, Mathf.Max(float.NaN, 1f));
            Assert.AreEqual(-3, Mathf.Min(-3, 2));
            Assert.AreEqual(2, Mathf.Max(-3, 2));
        }

        [Test]
        public static void MinAndMaxOfArrays()
        {
            Assert.AreEqual(0f, Mathf.Min(new float[0]));
            Assert.AreEqual(0f, Mathf.Max(new float[0]));
            Assert.AreEqual(0, Mathf.Min(new int[0]));
            Assert.AreEqual(0, Mathf.Max(new int[0]));
            Assert.AreEqual(-1f, Mathf.Min(3f, -1f, 2f));
            Assert.AreEqual(3f, Mathf.Max(3f, -1f, 2f));
            Assert.AreEqual(-4, Mathf.Min(5, 7, -4, 0));
            Assert.AreEqual(7, Mathf.Max(5, 7, -4, 0));
        }

        [Test]
        public static void ClampTestsTheMinimumFirst()
        {
            Assert.AreEqual(10f, Mathf.Clamp(5f, 10f, 1f));
            Assert.AreEqual(10, Mathf.Clamp(5, 10, 1));
            Assert.AreEqual(1f, Mathf.Clamp(0f, 1f, 2f));
            Assert.AreEqual(2f, Mathf.Clamp(3f, 1f, 2f));
            Assert.AreEqual(1.5f, Mathf.Clamp(1.5f, 1f, 2f));
            Assert.AreEqual(0f, Mathf.Clamp01(-0.5f));
            Assert.AreEqual(1f, Mathf.Clamp01(7f));
            Assert.IsTrue(float.IsNaN(Mathf.Clamp01(float.NaN)));
        }

        [Test]
        public static void InterpolationsClampT()
        {
            Assert.AreEqual(2.5f, Mathf.Lerp(0f, 10f, 0.25f));
            Assert.AreEqual(10f, Mathf.Lerp(0f, 10f, 2f));
            Assert.AreEqual(0f, Mathf.Lerp(0f, 10f, -1f));
            Assert.AreEqual(5f, Mathf.SmoothStep(0f, 10f, 0.5f));
            Assert.AreEqual(10f, Mathf.SmoothStep(0f, 10f, 3f));
            Assert.AreEqual(360f, Mathf.LerpAngle(350f, 10f, 0.5f), "the shorter way round");
            Assert.AreEqual(370f, Mathf.LerpAngle(350f, 10f, 2f));
        }

        [Test]
        public static void MoveTowardsStopsAtTheTarget()
        {
            Assert.AreEqual(3f, Mathf.MoveTowards(0f, 10f, 3f));
            Assert.AreEqual(10f, Mathf.MoveTowards(0f, 10f, 20f));
            Assert.AreEqual(-1f, Mathf.MoveTowards(0f, 10f, -1f), "a negative step moves away");
            Assert.AreEqual(5f, Mathf.MoveTowards(5f, 5f, 1f));
            Assert.AreEqual(355f, Mathf.MoveTowardsAngle(350f, 10f, 5f));
            Assert.AreEqual(370f, Mathf.MoveTowardsAngle(350f, 10f, 90f));
        }

        [Test]
        public static void DeltaAngleLiesInTheHalfOpenTurn()
        {
            var cases = new[] {
                new { current = 0f, target = 180f, delta = 180f },
                new { current = 0f, target = 181f, delta = -179f },
                new { current = 0f, target = -180f, delta = 180f },
                new { current = 10f, target = 370f, delta = 0f },
                new { current = 350f, target = 10f, delta = 20f },
                new { current = 10f, target = 350f, delta = -20f },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.delta, Mathf.DeltaAngle(c.current, c.target),
                                "DeltaAngle(" + c.current + ", " + c.target + ")");
        }

        [Test]
        public static void RepeatAndPingPong()
        {
            Assert.AreEqual(2f, Mathf.Repeat(-1f, 3f));
            Assert.AreEqual(1f, Mathf.Repeat(7f, 3f));
            Assert.AreEqual(0f, Mathf.Repeat(3f, 3f));
            Assert.AreEqual(2f, Mathf.PingPong(4f, 3f));
            Assert.AreEqual(1f, Mathf.PingPong(1f, 3f));
            Assert.AreEqual(3f, Mathf.PingPong(3f, 3f));
            Assert.AreEqual(0f, Mathf.PingPong(6f, 3f));
        }

        [Test]
        public static void InverseLerpInBothDirections()
        {
            var cases = new[] {
                new { from = 5f, to = 5f, value = 5f, t = 0f },
                new { from = 0f, to = 10f, value = 5f, t = 0.5f },
                new { from = 0f, to = 10f, value = -1f, t = 0f },
                new { from = 0f, to = 10f, value = 11f, t = 1f },
                new { from = 10f, to = 0f, value = 2f, t = 0.8f },
                new { from = 10f, to = 0f, value = -1f, t = 1f },
                new { from = 10f, to = 0f, value = 11f, t = 0f },
            };
            foreach (var c in cases)
                Assert.AreEqual(c.t, Mathf.InverseLerp(c.from, c.to, c.value),
                                "InverseLerp(" + c.from + ", " + c.to + ", " + c.value + ")");
        }

        [Test]
        public static void ApproximatelyIsRelativeWithAFloorNearTheSmallestNormal()
        {
            Assert.IsTrue(Mathf.Approximately(1f, 1.0000005f));
            Assert.IsFalse(Mathf.Approximately(1f, 1.00001f));
            Assert.IsTrue(Mathf.Approximately(1000000f, 1000000.5f));
            Assert.IsFalse(Mathf.Approximately(0f, 1e-37f));
            Assert.IsTrue(Mathf.Approximately(0f, 9e-38f));
            Assert.IsFalse(Mathf.Approximately(float.NaN, float.NaN));
        }

        [Test]
        public static void GammaKeepsTheSignAndPassesLargeValues()
        {
            Assert.AreEqual(-0.25f, Mathf.Gamma(-0.5f, 1f, 2f));
            Assert.AreEqual(0.25f, Mathf.Gamma(0.5f, 1f, 2f));
            Assert.AreEqual(-2f, Mathf.Gamma(-2f, 1f, 2f));
            Assert.AreEqual(1f, Mathf.Gamma(2f, 4f, 2f));
        }

        [Test]
        public static void PowersOfTwo()
        {
            var closest = new[] { new[] { 3, 4 }, new[] { 5, 4 }, new[] { 0, 0 }, new[] { 1, 1 },
                                  new[] { 6, 8 }, new[] { 7, 8 }, new[] { 1000, 1024 }, new[] { -5, 0 } };
            foreach (int[] c in closest)
                Assert.AreEqual(c[1], Mathf.ClosestPowerOfTwo(c[0]), "ClosestPowerOfTwo(" + c[0] + ")");

            var next = new[] { new[] { 0, 0 }, new[] { 1, 1 }, new[] { 17, 32 }, new[] { 64, 64 },
                               new[] { -3, 0 }, new[] { (1 << 30) + 1, int.MinValue } };
            foreach (int[] c in next)
                Assert.AreEqual(c[1], Mathf.NextPowerOfTwo(c[0]), "NextPowerOfTwo(" + c[0] + ")");

            Assert.IsTrue(Mathf.IsPowerOfTwo(0));
            Assert.IsTrue(Mathf.IsPowerOfTwo(1));
            Assert.IsTrue(Mathf.IsPowerOfTwo(1024));
            Assert.IsTrue(Mathf.IsPowerOfTwo(int.MinValue));
            Assert.IsFalse(Mathf.IsPowerOfTwo(6));
            Assert.IsFalse(Mathf.IsPowerOfTwo(-1));
        }

        [Test]
        public static void ColourSpaceCurvesAreTheEngines()
        {
            Assert.AreEqual(0f, Mathf.GammaToLinearSpace(0f));
            Assert.AreEqual(0f, Mathf.LinearToGammaSpace(-1f));
            MathAssert.Near(1f, Mathf.GammaToLinearSpace(1f), 1e-6f);
            MathAssert.Near(0.214041f, Mathf.GammaToLinearSpace(0.5f), 1e-5f);
            foreach (float value in new[] { 0.01f, 0.2f, 0.5f, 0.9f })
                MathAssert.Near(value, Mathf.LinearToGammaSpace(Mathf.GammaToLinearSpace(value)), 1e-5f);
        }

        [Test]
        public static void PerlinNoiseIsTheNormalisedEngineNoise()
        {
            MathAssert.Near(0.69f / 1.483f, Mathf.PerlinNoise(0f, 0f), 1e-6f, "0 on lattice points, normalised");
            MathAssert.Near(0.69f / 1.483f, Mathf.PerlinNoise(3f, 7f), 1e-6f);
            Assert.AreEqual(Mathf.PerlinNoise(1.3f, 2.7f), Mathf.PerlinNoise(-1.3f, -2.7f), "mirrored");
            for (float x = 0.05f; x < 4f; x += 0.37f)
                for (float y = 0.05f; y < 4f; y += 0.41f)
                {
                    float n = Mathf.PerlinNoise(x, y);
                    Assert.IsTrue(n > -0.1f && n < 1.1f, "roughly 0 to 1 at (" + x + ", " + y + "): " + n);
                }
        }

        [Test]
        public static void LineIntersections()
        {
            var untouched = new Vector2(-7f, -7f);
            Vector2 result = untouched;
            Assert.IsFalse(Mathf.LineIntersection(new Vector2(0f, 0f), new Vector2(1f, 1f), new Vector2(0f, 1f),
                                                  new Vector2(1f, 2f), ref result), "parallel");
            MathAssert.Exactly(untouched, result);

            Assert.IsTrue(Mathf.LineIntersection(new Vector2(0f, 0f), new Vector2(2f, 2f), new Vector2(0f, 2f),
                                                 new Vector2(2f, 0f), ref result));
            MathAssert.Exactly(new Vector2(1f, 1f), result);

            result = untouched;
            Assert.IsTrue(Mathf.LineIntersection(new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(5f, -1f),
                                                 new Vector2(5f, 1f), ref result), "lines cross beyond the segments");
            MathAssert.Exactly(new Vector2(5f, 0f), result);
            result = untouched;
            Assert.IsFalse(Mathf.LineSegmentIntersection(new Vector2(0f, 0f), new Vector2(1f, 0f), new Vector2(5f, -1f),
                                                         new Vector2(5f, 1f), ref result), "outside the first segment");
            Assert.IsFalse(Mathf.LineSegmentIntersection(new Vector2(0f, 0f), new Vector2(10f, 0f), new Vector2(5f, 1f),
                                                         new Vector2(5f, 2f), ref result), "outside the second segment");
            MathAssert.Exactly(untouched, result);

            Assert.IsTrue(Mathf.LineSegmentIntersection(new Vector2(0f, 0f), new Vector2(2f, 0f), new Vector2(2f, 0f),
                                                        new Vector2(3f, 5f), ref result), "meeting at an end point");
            MathAssert.Exactly(new Vector2(2f, 0f), result);
        }
    }
}
