using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class SingleBlitEffectTests
    {
        [Test]
        public void EachEffectSetsItsPropertiesAndBlitsThroughItsMaterial()
        {
            using (var scene = new EffectScene())
            {
                GameObject camera = scene.NewCamera();
                RenderTexture source = scene.NewTexture(32, 32);
                RenderTexture destination = scene.NewTexture(32, 32);
                Texture2D ramp = new Texture2D(4, 1);

                var correction = scene.Add<ColorCorrectionEffect>(camera);
                correction.shader = scene.NewShader("Test/ColorCorrection", 1);
                correction.rampTexture = ramp;
                correction.OnRenderImage(source, destination);
                Assert.IsTrue(correction.material.GetTexture(ColorCorrectionEffect.kRampProperty) == ramp);

                var grayscale = scene.Add<GrayscaleEffect>(camera);
                grayscale.shader = scene.NewShader("Test/Grayscale", 1);
                grayscale.rampShift = -0.25f;
                grayscale.OnRenderImage(source, destination);
                Assert.IsTrue(grayscale.material.GetTexture(ColorCorrectionEffect.kRampProperty) == null, "no ramp still blits");
                Assert.AreEqual(-0.25f, grayscale.material.GetFloat(GrayscaleEffect.kRampOffsetProperty));

                var sepia = scene.Add<SepiaToneEffect>(camera);
                sepia.shader = scene.NewShader("Test/Sepia", 1);
                sepia.OnRenderImage(source, destination);

                var edges = scene.Add<EdgeDetectEffect>(camera);
                edges.shader = scene.NewShader("Test/EdgeDetect", 1);
                foreach (float threshold in new[] { 0.5f, -0.5f })
                {
                    edges.edgeThreshold = threshold;
                    edges.OnRenderImage(source, destination);
                    Assert.AreEqual(0.25f, edges.material.GetFloat(EdgeDetectEffect.kThresholdProperty), threshold.ToString());
                }

                var twirl = scene.Add<TwirlEffect>(camera);
                twirl.shader = scene.NewShader("Test/Twirl", 1);
                twirl.OnRenderImage(source, destination);
                Assert.AreEqual(new Vector4(0.5f, 0.5f, 0.3f, 0.3f), twirl.material.GetVector(ImageEffects.kCenterRadiusProperty));

                var vortex = scene.Add<VortexEffect>(camera);
                vortex.shader = scene.NewShader("Test/Vortex", 1);
                vortex.OnRenderImage(source, destination);
                Assert.AreEqual(new Vector4(0.5f, 0.5f, 0.4f, 0.4f), vortex.material.GetVector(ImageEffects.kCenterRadiusProperty));

                Material[] expected = { correction.material, grayscale.material, sepia.material, edges.material,
                                        edges.material, twirl.material, vortex.material };
                var blits = scene.device.Named("BlitMaterial");
                Assert.AreEqual(expected.Length, scene.device.calls.Count, scene.device.Sequence());
                for (int i = 0; i < expected.Length; i++)
                {
                    Assert.IsTrue(blits[i].material == expected[i], "blit " + i);
                    Assert.IsTrue(blits[i].source == source && blits[i].destination == destination, "blit " + i);
                }
                Object.DestroyImmediate(ramp);
            }
        }
    }
}
