using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class ContrastEnhanceTests
    {
        [Test]
        public void AQuarterSizeBlurDownThenAcrossFeedsTheComposite()
        {
            using (var scene = new EffectScene())
            {
                var contrast = scene.Add<ContrastEnhance>(scene.NewCamera());
                contrast.blurShader2 = scene.NewShader("Test/ContrastBlur", 1);
                contrast.compositeShader2 = scene.NewShader("Test/ContrastComposite", 1, ContrastEnhance.kBlurredProperty);
                contrast.contrastBlurSpread = 2.0f;
                contrast.contrastIntensity = 0.8f;
                contrast.contrastThreshold = 0.1f;
                scene.device.watchedVectors.Add(EffectProperties.kOffsets);
                scene.device.supportQueries.Clear();
                RenderTexture source = scene.NewTexture(30, 18);
                RenderTexture destination = scene.NewTexture(30, 18);
                contrast.OnRenderImage(source, destination);
                Assert.AreSequenceEqual(new[] { contrast.compositeShader2, contrast.blurShader2 }, scene.device.supportQueries,
                                        "the composite material is made first");
                Assert.AreEqual("GetTemporary 15x9 depth 0 Default; GetTemporary 7x4 depth 0 Default; GetTemporary 7x4 depth 0 Default; " +
                                "Blit; Blit; BlitMaterial; BlitMaterial; BlitMaterial; ReleaseTemporary; ReleaseTemporary; ReleaseTemporary",
                                scene.device.Sequence());
                RenderTexture half = scene.device.temporaries[0], q1 = scene.device.temporaries[1], q2 = scene.device.temporaries[2];
                var calls = scene.device.calls;
                Assert.IsTrue(calls[3].source == source && calls[3].destination == half && calls[4].source == half && calls[4].destination == q1);
                Assert.IsTrue(calls[5].source == q1 && calls[5].destination == q2 && calls[6].source == q2 && calls[6].destination == q1);
                Near.Equal(new Vector4(0.0f, 2.0f / 4.0f, 0.0f, 0.0f), calls[5].vectors[EffectProperties.kOffsets], "down");
                Near.Equal(new Vector4(2.0f / 7.0f, 0.0f, 0.0f, 0.0f), calls[6].vectors[EffectProperties.kOffsets], "across");
                Assert.IsTrue(calls[7].material == contrast.CompositeMaterial && calls[7].source == source && calls[7].destination == destination);
                Assert.IsTrue(contrast.CompositeMaterial.GetTexture(ContrastEnhance.kBlurredProperty) == q1);
                Assert.AreEqual(0.8f, contrast.CompositeMaterial.GetFloat(EffectProperties.kIntensity));
                Assert.AreEqual(0.1f, contrast.CompositeMaterial.GetFloat(EffectProperties.kThreshold));
                contrast.enabled = false;
            }
        }
    }
}
