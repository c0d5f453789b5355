using System.Runtime.CompilerServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    // What the script runtime's JIT does with float arithmetic. On x86_64 it rounds the result of
    // every float operation to single precision, also inside one expression; intermediates are
    // not held in double. Values pass through Opaque so that neither compiler folds them.
    public static class FloatBehaviourTests
    {
        [MethodImpl(MethodImplOptions.NoInlining)]
        static float Opaque(float value)
        {
            return value;
        }

        [Test]
        public static void EachOperationIsRoundedToSinglePrecision()
        {
            float big = Opaque(16777216f); // 2^24, where the spacing of floats becomes 2
            float one = Opaque(1f);
            Assert.AreEqual(0f, big + one - big, "2^24 + 1 rounds back to 2^24");
            Assert.AreEqual(1.0, (double)big + one - big, "the same in double keeps the 1");

            float large = Opaque(1e38f);
            float ten = Opaque(10f);
            Assert.AreEqual(float.PositiveInfinity, large * ten / ten, "the product overflows before the division");
        }

        [Test]
        public static void ComparisonsSeeTheRoundedIntermediate()
        {
            float big = Opaque(16777216f);
            float one = Opaque(1f);
            Assert.IsFalse(big + one > big);
        }

        // (1 + 2^-12)^2 is 1 + 2^-11 + 2^-24: each product rounds to 1 + 2^-11 and the sum of three
        // is exact, while one rounding of the exact sum would give one step more.
        [Test]
        public static void DotRoundsEveryProductAndPartialSum()
        {
            float c = Opaque(1f + 1f / 4096f);
            var v = new Vector3(c, c, c);
            float perOperation = 3f + 3f / 2048f;
            float roundedOnce = (float)(3.0 * ((double)c * c));
            Assert.AreEqual(perOperation, Vector3.Dot(v, v));
            Assert.AreNotEqual(roundedOnce, perOperation, "the two models differ for these inputs");
        }
    }
}
