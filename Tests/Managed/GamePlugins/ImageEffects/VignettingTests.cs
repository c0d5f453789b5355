using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class VignettingTests
    {
        // source size -> the four temporaries.
        [Test]
        public void TheAberrationBlursAQuarterCopyTwiceForTheVignetteAndFinishesTheImage()
        {
            var cases = new[] { new { width = 1024, height = 768, half = "512x384", quarter = "256x192" },
                                new { width = 1023, height = 767, half = "511x383", quarter = "255x191" } };
            foreach (var setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    var vignetting = scene.Add<Vignetting>(scene.NewCamera());
                    vignetting.vignetteShader = scene.NewShader("Test/Vignette", 1, Vignetting.kVignetteTextureProperty);
                    vignetting.separableBlurShader = scene.NewShader("Test/SeparableBlur", 1);
                    vignetting.chromAberrationShader = scene.NewShader("Test/Aberration", 2);
                    scene.device.watchedVectors.Add(EffectProperties.kOffsets);
                    scene.device.supportQueries.Clear();
                    RenderTexture source = scene.NewTexture(setting.width, setting.height);
                    RenderTexture destination = scene.NewTexture(setting.width, setting.height);
                    vignetting.OnRenderImage(source, destination);
                    string label = setting.width + "x" + setting.height;
                    Assert.AreSequenceEqual(new[] { vignetting.vignetteShader, vignetting.separableBlurShader, vignetting.chromAberrationShader },
                                            scene.device.supportQueries, label);
                    string size = setting.width + "x" + setting.height;
                    Assert.AreEqual("GetTemporary " + size + " depth 0 Default; GetTemporary " + setting.half + " depth 0 Default; " +
                                    "GetTemporary " + setting.quarter + " depth 0 Default; GetTemporary " + setting.quarter + " depth 0 Default; " +
                                    "BlitPass 0; Blit; BlitMaterial; BlitMaterial; BlitMaterial; BlitMaterial; BlitMaterial; BlitPass 1; " +
                                    "ReleaseTemporary; ReleaseTemporary; ReleaseTemporary; ReleaseTemporary", scene.device.Sequence(), label);
                    RenderTexture full = scene.device.temporaries[0], half = scene.device.temporaries[1];
                    RenderTexture q1 = scene.device.temporaries[2], q2 = scene.device.temporaries[3];
                    var calls = scene.device.calls;
                    Assert.IsTrue(calls[4].source == source && calls[4].destination == half && calls[5].source == half && calls[5].destination == q1);
                    for (int round = 0; round < 2; round++)
                    {
                        EffectCall down = calls[6 + 2 * round], across = calls[7 + 2 * round];
                        Assert.IsTrue(down.material == vignetting.SeparableBlurMaterial && down.source == q1 && down.destination == q2);
                        Assert.IsTrue(across.source == q2 && across.destination == q1);
                        Near.Equal(new Vector4(0.0f, 1.5f / 512.0f, 0.0f, 0.0f), down.vectors[EffectProperties.kOffsets]);
                        Near.Equal(new Vector4(1.5f / 512.0f / ((float)setting.width / setting.height), 0.0f, 0.0f, 0.0f),
                                   across.vectors[EffectProperties.kOffsets]);
                    }
                    Assert.IsTrue(calls[10].material == vignetting.VignetteMaterial && calls[10].source == source && calls[10].destination == full);
                    Assert.IsTrue(calls[11].source == full && calls[11].destination == destination);
                    Assert.IsTrue(vignetting.VignetteMaterial.GetTexture(Vignetting.kVignetteTextureProperty) == q1);
                    Assert.AreEqual(0.375f, vignetting.VignetteMaterial.GetFloat(EffectProperties.kIntensity));
                    Assert.AreEqual(0.1f, vignetting.VignetteMaterial.GetFloat(Vignetting.kBlurProperty));
                    Assert.AreEqual(0.2f, vignetting.ChromAberrationMaterial.GetFloat(Vignetting.kChromaticAberrationProperty));
                    if (setting.width == 1024)
                    {
                        Assert.AreEqual(0.0029296875f, calls[6].vectors[EffectProperties.kOffsets].y);
                        Near.Equal(0.002197265625f, calls[7].vectors[EffectProperties.kOffsets].x);
                    }
                    vignetting.enabled = false;
                }
            }
        }
    }
}
