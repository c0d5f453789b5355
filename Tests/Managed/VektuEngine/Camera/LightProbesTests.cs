using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Cameras
{
    // A light probes asset over the unit cube of probes: coefficient j of probe i is 100 i + j.
    public class LightProbesTests
    {
        const int kSet = 27;

        public LightProbesTests()
        {
            Assert.IsTrue(CameraProbe.NewLevel(), "no headless GL device");
        }

        static float[] Filled(int length, float value)
        {
            var array = new float[length];
            for (int i = 0; i < length; ++i)
                array[i] = value;
            return array;
        }

        static void AssertBlend(float[] coefficients, float baseValue)
        {
            for (int j = 0; j < kSet; ++j)
                Assert.IsTrue(Math.Abs(coefficients[j] - (baseValue + j)) < 0.001f,
                              "coefficient " + j + " is " + coefficients[j] + ", not " + (baseValue + j));
        }

        [Test]
        public void CountsPositionsAndCoefficientsAreReadIntoNewArrays()
        {
            LightProbes cube = LightProbeProbe.MakeCube(true, 8);
            Assert.AreEqual(8, cube.count);
            Assert.AreEqual(18, cube.cellCount);
            Vector3[] positions = cube.positions;
            Assert.AreEqual(8, positions.Length);
            Assert.AreEqual(new Vector3(1, 0, 1), positions[5]);
            Assert.IsFalse(ReferenceEquals(positions, cube.positions));
            float[] coefficients = cube.coefficients;
            Assert.AreEqual(8 * kSet, coefficients.Length);
            Assert.AreEqual(726f, coefficients[7 * kSet + 26]);
            Assert.IsFalse(ReferenceEquals(coefficients, cube.coefficients));

            LightProbes withoutCells = LightProbeProbe.MakeCube(false, 8);
            Assert.AreEqual(0, withoutCells.cellCount);
            Assert.AreEqual(8, withoutCells.count);

            // Sets a damaged asset lacks read as zeros; an asset without sets reads none.
            LightProbes damaged = LightProbeProbe.MakeCube(true, 7);
            Assert.AreEqual(0, damaged.cellCount, "damaged data keeps no cells");
            float[] padded = damaged.coefficients;
            Assert.AreEqual(8 * kSet, padded.Length);
            Assert.AreEqual(626f, padded[6 * kSet + 26]);
            Assert.AreEqual(0f, padded[7 * kSet]);
            Assert.AreEqual(0, LightProbeProbe.MakeCube(true, 0).coefficients.Length);
        }

        [Test]
        public void AssigningCoefficientsNeedsProbeCountSetsAndAResolvableAsset()
        {
            LightProbes cube = LightProbeProbe.MakeCube(true, 8);
            foreach (float[] wrong in new[] { new float[8 * kSet - 1], new float[8 * kSet + 1], new float[0], null })
            {
                var thrown = Assert.Throws<ArgumentException>(() => cube.coefficients = wrong);
                Assert.AreEqual("Coefficients array must have probeCount*9*3 elements", thrown.Message);
            }
            Assert.AreEqual(726f, cube.coefficients[7 * kSet + 26], "nothing changed");

            cube.coefficients = Filled(8 * kSet, 5);
            var blended = new float[kSet];
            cube.GetInterpolatedLightProbe(new Vector3(0.25f, 0.5f, 0.75f), null, blended);
            Assert.AreSequenceEqual(Filled(kSet, 5), blended);

            Object.DestroyImmediate(cube);
            Assert.Throws<NullReferenceException>(() => cube.coefficients = new float[1], "resolved first");
            Assert.Throws<NullReferenceException>(() => { var unused = cube.coefficients; });
            Assert.Throws<NullReferenceException>(() => { var unused = cube.count; });
        }

        [Test]
        public void TheInterpolatedProbeNeedsTwentySevenFloatsBeforeTheAssetIsLookedAt()
        {
            LightProbes cube = LightProbeProbe.MakeCube(true, 8);
            LightProbes gone = LightProbeProbe.MakeCube(true, 8);
            Object.DestroyImmediate(gone);
            foreach (LightProbes probes in new[] { cube, gone })
                foreach (float[] wrong in new[] { new float[26], new float[28], null })
                {
                    var thrown = Assert.Throws<ArgumentException>(
                        () => probes.GetInterpolatedLightProbe(Vector3.zero, null, wrong));
                    Assert.AreEqual("Coefficients array must have 9*3 elements", thrown.Message);
                }
            Assert.Throws<NullReferenceException>(() => gone.GetInterpolatedLightProbe(Vector3.zero, null, new float[kSet]));

            float[] coefficients = Filled(kSet, -1);
            cube.GetInterpolatedLightProbe(new Vector3(0.5f, 0.5f, 0.5f), null, coefficients);
            AssertBlend(coefficients, 350);

            // Without cells every element is overwritten with 0.
            coefficients = Filled(kSet, -1);
            LightProbeProbe.MakeCube(false, 8).GetInterpolatedLightProbe(Vector3.one, null, coefficients);
            Assert.AreSequenceEqual(new float[kSet], coefficients);
        }

        [Test]
        public void ARendererStartsFromTheCellItsLastQueryEndedInAndKeepsTheCellFound()
        {
            LightProbes cube = LightProbeProbe.MakeCube(true, 8);
            Renderer renderer = new GameObject("Lit", typeof(MeshRenderer)).renderer;
            Assert.AreEqual(-1, LightProbeProbe.CachedCell(renderer));
            var coefficients = new float[kSet];
            // Below the face z = 0, over the triangle of probes 0, 1 and 3 (weights 7/12, 1/24, 3/8).
            cube.GetInterpolatedLightProbe(new Vector3(0.25f, 0.125f, -1), renderer, coefficients);
            Assert.AreEqual(LightProbeProbe.OuterCellBelowTheCube(), LightProbeProbe.CachedCell(renderer));
            AssertBlend(coefficients, 100f / 24 + 300f * 3 / 8);

            // The centre lies in every tetrahedron: the walk stops where it starts.
            LightProbeProbe.SetCachedCell(renderer, 4);
            cube.GetInterpolatedLightProbe(new Vector3(0.5f, 0.5f, 0.5f), renderer, coefficients);
            Assert.AreEqual(4, LightProbeProbe.CachedCell(renderer));
            AssertBlend(coefficients, 350);

            // A destroyed renderer is no renderer.
            Object.DestroyImmediate(renderer.gameObject);
            cube.GetInterpolatedLightProbe(new Vector3(0.25f, 0.5f, 0.75f), renderer, coefficients);
            AssertBlend(coefficients, 425);
        }
    }
}
