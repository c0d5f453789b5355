using System;
using VektuEngine;
using VektuTesting;
using Random = VektuEngine.Random;

namespace VektuTests.ScriptMath
{
    public class RandomTests
    {
        [Test]
        public void TheSeedIsTheFirstStateWord()
        {
            Random.seed = 0;
            Assert.AreEqual(0, Random.seed);
            // The first number after seed 0 is 1900725526, smaller than the range.
            Assert.AreEqual(1900725526, Random.Range(0, int.MaxValue));
            Assert.AreNotEqual(0, Random.seed, "drawing moves the state on");

            Random.seed = 12345;
            var first = new float[8];
            for (int i = 0; i < first.Length; ++i)
                first[i] = Random.value;
            Random.seed = 12345;
            for (int i = 0; i < first.Length; ++i)
                Assert.AreEqual(first[i], Random.value, "draw " + i + " repeats after the seed");
        }

        struct RangeCase
        {
            public int min;
            public int max;
            public int low;
            public int high;
            public RangeCase(int min, int max, int low, int high)
            {
                this.min = min;
                this.max = max;
                this.low = low;
                this.high = high;
            }
        }

        [Test]
        public void IntegerRangesLeaveOutMax()
        {
            RangeCase[] cases = {
                new RangeCase(5, 5, 5, 5),
                new RangeCase(0, 1, 0, 0),
                new RangeCase(10, 0, 1, 10),
                new RangeCase(-3, 3, -3, 2),
                new RangeCase(int.MinValue, int.MaxValue, int.MinValue, int.MaxValue - 1),
            };
            Random.seed = 7;
            foreach (RangeCase c in cases)
            {
                int seenLow = int.MaxValue, seenHigh = int.MinValue;
                for (int i = 0; i < 2000; ++i)
                {
                    int value = i % 2 == 0 ? Random.Range(c.min, c.max) : Random.RandomRange(c.min, c.max);
                    seenLow = Math.Min(seenLow, value);
                    seenHigh = Math.Max(seenHigh, value);
                }
                string what = "Range(" + c.min + ", " + c.max + ")";
                Assert.IsTrue(seenLow >= c.low && seenHigh <= c.high, what + " left its range");
                if ((long)c.high - c.low < 100)
                    Assert.IsTrue(seenLow == c.low && seenHigh == c.high, what + " missed an end");
            }
        }

        [Test]
        public void FloatDrawsStayInTheirRanges()
        {
            Random.seed = 3;
            for (int i = 0; i < 2000; ++i)
            {
                float value = Random.value;
                Assert.IsTrue(value >= 0 && value <= 1, "value " + value);
                float ranged = Random.Range(-2.0F, 4.0F);
                Assert.IsTrue(ranged >= -2.0F && ranged <= 4.0F, "Range " + ranged);
                Assert.IsTrue(Random.RandomRange(1.0F, 1.0F) == 1.0F);

                Assert.IsTrue(Math.Abs(Random.onUnitSphere.magnitude - 1) < 1e-5F);
                Assert.IsTrue(Random.insideUnitSphere.magnitude <= 1 + 1e-6F);
                Assert.IsTrue(Random.insideUnitCircle.magnitude <= 1 + 1e-6F);
                Quaternion rotation = Random.rotation;
                Assert.IsTrue(rotation.w >= 0, "w of " + rotation);
                float length = (float)Math.Sqrt(Quaternion.Dot(rotation, rotation));
                Assert.IsTrue(Math.Abs(length - 1) < 1e-5F, "length of " + rotation);
            }
        }
    }
}
