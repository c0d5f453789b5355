using System.Runtime.CompilerServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ScriptMath
{
    // What the script runtime's JIT does with float arithmetic: within one expression the
    // intermediates are held in double, and a value is rounded to single precision when it is
    // stored. Values pass through Opaque so that neither compiler folds them.
    public static class FloatBehaviourTests
    {
        [MethodImpl(MethodImplOptions.NoInlining)]
        static float Opaque(float value)
        {
            return value;
        }

        [Test]
        public static void IntermediatesAreHeldInDoubleWithinAnExpression()
        {
            float big = Opaque(16777216f); // 2^24, where the spacing of floats becomes 2
            float one = Opaque(1f);
            Assert.AreEqual(1f, big + one - big, "2^24 + 1 is not rounded before the subtraction");

            float large = Opaque(1e38f);
            float ten = Opaque(10f);
            Assert.AreEqual(1e38f, large * ten / ten, "the product does not overflow in double");
        }

        [Test]
        public static void StoringAValueRoundsIt()
        {
            float big = Opaque(16777216f);
            float one = Opaque(1f);
            float sum = big + one;
            sum = Opaque(sum);
            Assert.AreEqual(0f, sum - big, "the stored sum was rounded back to 2^24");
        }

        [Test]
        public static void ComparisonsSeeTheUnroundedIntermediate()
        {
            float big = Opaque(16777216f);
            float one = Opaque(1f);
            Assert.IsTrue(big + one > big);
        }

        // (1 + 2^-12)^2 is 1 + 2^-11 + 2^-24: held in double, the three products sum to
        // 3 + 3 * 2^-11 + 3 * 2^-24, which rounds once to one step above 3 + 3 * 2^-11.
        [Test]
        public static void DotRoundsOnceWhenItsResultIsStored()
        {
            float c = Opaque(1f + 1f / 4096f);
            var v = new Vector3(c, c, c);
            float perOperation = 3f + 3f / 2048f;
            float roundedOnce = (float)(3.0 * ((double)c * c));
            Assert.AreEqual(roundedOnce, Vector3.Dot(v, v));
            Assert.AreNotEqual(roundedOnce, perOperation, "the two models differ for these inputs");
        }
    }
}
