using System;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Filters
{
    // The skin record value type: its layout against the engine's, its equality and its hash.
    public class BoneWeightTests
    {
        static BoneWeight Make(float w0, float w1, float w2, float w3, int i0, int i1, int i2, int i3)
        {
            return new BoneWeight { weight0 = w0, weight1 = w1, weight2 = w2, weight3 = w3,
                                    boneIndex0 = i0, boneIndex1 = i1, boneIndex2 = i2, boneIndex3 = i3 };
        }

        static int Bits(float value)
        {
            return BitConverter.ToInt32(BitConverter.GetBytes(value), 0);
        }

        [Test]
        public void TheRecordHasTheLayoutOfTheEnginesSkinRecord()
        {
            int[] native = FiltersProbe.NativeRecordFigures("BoneInfluence");
            int[] managed = FiltersProbe.ManagedRecordFigures(
                typeof(BoneWeight), new[] { "m_Weight0", "m_Weight3", "m_BoneIndex0", "m_BoneIndex3" });
            Assert.AreSequenceEqual(native, managed);
            Assert.AreEqual(32, managed[0]);
        }

        [Test]
        public void ToleranceMakesOperatorAndEqualsDisagreeOnNearlyEqualWeights()
        {
            BoneWeight a = Make(0.5f, 0.5f, 0, 0, 1, 2, 0, 0);
            var cases = new[] {
                new { what = "the same", other = Make(0.5f, 0.5f, 0, 0, 1, 2, 0, 0), op = true, equals = true },
                new { what = "weights 1e-6 apart", other = Make(0.500001f, 0.5f, 0, 0, 1, 2, 0, 0), op = true, equals = false },
                new { what = "weights 1e-3 apart", other = Make(0.501f, 0.5f, 0, 0, 1, 2, 0, 0), op = false, equals = false },
                new { what = "another first bone", other = Make(0.5f, 0.5f, 0, 0, 3, 2, 0, 0), op = false, equals = false },
                new { what = "another last bone", other = Make(0.5f, 0.5f, 0, 0, 1, 2, 0, 7), op = false, equals = false },
            };
            foreach (var c in cases)
            {
                Assert.AreEqual(c.op, a == c.other, c.what + ": ==");
                Assert.AreEqual(!c.op, a != c.other, c.what + ": !=");
                Assert.AreEqual(c.equals, a.Equals(c.other), c.what + ": Equals");
            }
            Assert.IsFalse(a.Equals(null), "null");
            Assert.IsFalse(a.Equals(new Vector4(0.5f, 0.5f, 0, 0)), "another type");
        }

        [Test]
        public void TheHashMixesShiftedIndicesAndWeightBits()
        {
            Assert.AreEqual(0, new BoneWeight().GetHashCode(), "all zero");
            BoneWeight weight = Make(1, -0.5f, 0.25f, -2, 3, -5, -9, 17);
            int expected = 3 ^ (-5 << 2) ^ (-9 >> 2) ^ (17 >> 1) ^ (Bits(1) << 5) ^ (Bits(-0.5f) << 4) ^
                           (Bits(0.25f) >> 4) ^ (Bits(-2) >> 3);
            Assert.AreEqual(expected, weight.GetHashCode());
            Assert.AreEqual(Make(1, -0.5f, 0.25f, -2, 3, -5, -9, 17).GetHashCode(), weight.GetHashCode(),
                            "equal records hash alike");
        }
    }
}
