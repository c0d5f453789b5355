using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class CreaseTests
    {
        static Crease NewCrease(EffectScene scene)
        {
            var crease = scene.Add<Crease>(scene.NewCamera());
            crease.creaseBlurShader = scene.NewShader("Test/CreaseBlur", 1);
            crease.depthFetchShader = scene.NewShader("Test/DepthFetch", 1);
            crease.creaseApplyShader = scene.NewShader("Test/CreaseApply", 1, Crease.kFullDepthProperty, Crease.kLowDepthProperty);
            scene.device.formats.Add(RenderTextureFormat.Depth);
            scene.device.watchedVectors.Add(EffectProperties.kOffsets);
            return crease;
        }

        // softness in -> blur pairs run and the value stored.
        [Test]
        public void TheHalfSizeDepthIsBlurredSoftnessTimesBeforeTheApply()
        {
            int[,] cases = { { 0, 0 }, { 1, 1 }, { 3, 3 }, { -2, 0 }, { 1000000, Crease.kMaxSoftness } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    Crease crease = NewCrease(scene);
                    crease.softness = cases[i, 0];
                    crease.creaseSpread = 2.0f;
                    crease.creaseIntensity = 0.7f;
                    RenderTexture source = scene.NewTexture(48, 32);
                    RenderTexture destination = scene.NewTexture(48, 32);
                    crease.OnRenderImage(source, destination);
                    string label = "softness " + cases[i, 0];
                    Assert.AreEqual(cases[i, 1], crease.softness, label);
                    var blurs = scene.device.calls.FindAll(call => call.material == crease.BlurMaterial);
                    Assert.AreEqual(2 * cases[i, 1], blurs.Count, label);
                    RenderTexture depth = scene.device.temporaries[0], low1 = scene.device.temporaries[1], low2 = scene.device.temporaries[2];
                    Assert.AreEqual("GetTemporary 48x32 depth 0 Default; GetTemporary 24x16 depth 0 Default; GetTemporary 24x16 depth 0 Default; " +
                                    "BlitMaterial; Blit", RecordingEffectDevice.Sequence(scene.device.calls.GetRange(0, 5)), label);
                    Assert.IsTrue(scene.device.calls[3].material == crease.DepthFetchMaterial && scene.device.calls[3].destination == depth);
                    Assert.IsTrue(scene.device.calls[4].source == depth && scene.device.calls[4].destination == low1);
                    if (blurs.Count > 0)
                    {
                        Assert.IsTrue(blurs[0].source == low1 && blurs[0].destination == low2 && blurs[1].source == low2 && blurs[1].destination == low1);
                        Near.Equal(new Vector4(0.0f, 2.0f / 512.0f, 0.0f, 0.0f), blurs[0].vectors[EffectProperties.kOffsets], label);
                        Near.Equal(new Vector4(2.0f / 512.0f / 1.5f, 0.0f, 0.0f, 0.0f), blurs[1].vectors[EffectProperties.kOffsets], label);
                    }
                    EffectCall apply = scene.device.calls.Find(call => call.material == crease.ApplyMaterial);
                    Assert.IsTrue(apply.source == source && apply.destination == destination, label);
                    Assert.IsTrue(crease.ApplyMaterial.GetTexture(Crease.kFullDepthProperty) == depth &&
                                  crease.ApplyMaterial.GetTexture(Crease.kLowDepthProperty) == low1, label);
                    Assert.AreEqual(0.7f, crease.ApplyMaterial.GetFloat(EffectProperties.kIntensity), label);
                    Assert.AreEqual(3, scene.device.released.Count, label);
                    Assert.IsTrue((crease.camera.depthTextureMode & DepthTextureMode.Depth) != 0, "the camera renders depth for it");
                    crease.enabled = false;
                }
            }
        }
    }
}
