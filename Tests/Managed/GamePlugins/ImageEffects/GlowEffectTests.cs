using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class GlowEffectTests
    {
        static GlowEffect NewGlow(EffectScene scene)
        {
            var glow = scene.Add<GlowEffect>(scene.NewCamera());
            glow.compositeShader = scene.NewShader("Test/GlowComposite", 1);
            glow.blurShader = scene.NewShader("Test/GlowBlur", 1);
            glow.downsampleShader = scene.NewShader("Test/GlowDownsample", 1);
            return glow;
        }

        [Test]
        public void AFrameDownsamplesTintedBlursInTheGlowOrderCopiesAndAddsTheGlow()
        {
            using (var scene = new EffectScene())
            {
                GlowEffect glow = NewGlow(scene);
                glow.glowColor = new Color(1.0f, 0.5f, 0.25f, 0.8f);
                glow.spreadStep = 0.5f;
                RenderTexture source = scene.NewTexture(30, 17);
                RenderTexture destination = scene.NewTexture(30, 17);
                glow.OnRenderImage(source, destination);
                Assert.AreEqual("GetTemporary 7x4 depth 0 Default; GetTemporary 7x4 depth 0 Default; BlitMaterial; " +
                                "BlitMultiTap; BlitMultiTap; BlitMultiTap; Blit; BlitMaterial; ReleaseTemporary; ReleaseTemporary",
                                scene.device.Sequence());
                RenderTexture a = scene.device.temporaries[0], b = scene.device.temporaries[1];
                EffectCall down = scene.device.calls[2];
                Assert.IsTrue(down.material == glow.downsampleMaterial && down.source == source && down.destination == a);
                Assert.AreEqual(new Color(1.0f, 0.5f, 0.25f, 0.2f), down.color);
                var taps = scene.device.Named("BlitMultiTap");
                Assert.AreEqual("1 1, -1 1, 1 -1, -1 -1", taps[1].OffsetsText());
                Assert.IsTrue(taps[2].source == a && taps[2].destination == b);
                Assert.IsTrue(taps[0].material == glow.blurMaterial);
                EffectCall copy = scene.device.Named("Blit")[0];
                Assert.IsTrue(copy.source == source && copy.destination == destination);
                EffectCall composite = scene.device.calls[7];
                Assert.IsTrue(composite.material == glow.compositeMaterial && composite.source == b && composite.destination == destination);
                Assert.AreEqual(new Color(1, 1, 1, 1), composite.color);
                Assert.AreEqual((HideFlags)13, glow.compositeMaterial.hideFlags);
                glow.enabled = false;
            }
        }

        // Strength -> blur alpha and composite alpha; the stored clamps.
        [Test]
        public void StrengthGivesBlurAlphasFromAQuarterToOneAndAQuarterAndCompositeAtMostOne()
        {
            float[,] cases = { { 0.5f, 0.25f, 0.5f }, { 1.0f, 0.25f, 1.0f }, { 3.0f, 0.75f, 1.0f },
                               { 5.0f, 1.25f, 1.0f }, { 40.0f, 1.25f, 1.0f } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    GlowEffect glow = NewGlow(scene);
                    glow.glowStrength = cases[i, 0];
                    glow.OnRenderImage(scene.NewTexture(16, 16), null);
                    Assert.AreEqual(cases[i, 1], scene.device.Named("BlitMultiTap")[0].color.a, "strength " + cases[i, 0]);
                    Assert.AreEqual(cases[i, 2], scene.device.Named("BlitMaterial")[1].color.a, "strength " + cases[i, 0]);
                    glow.enabled = false;
                }
            }
            using (var scene = new EffectScene())
            {
                GlowEffect glow = NewGlow(scene);
                glow.glowStrength = 40.0f;
                glow.iterationCount = 31;
                glow.spreadStep = 3.0f;
                glow.OnRenderImage(scene.NewTexture(16, 16), null);
                Assert.AreEqual(10.0f, glow.glowStrength);
                Assert.AreEqual(30, glow.iterationCount);
                Assert.AreEqual(1.0f, glow.spreadStep);
                Assert.AreEqual(30, scene.device.Named("BlitMultiTap").Count);
                scene.device.calls.Clear();
                glow.iterationCount = 0;
                glow.OnRenderImage(scene.NewTexture(16, 16), null);
                Assert.AreEqual("GetTemporary 4x4 depth 0 Default; GetTemporary 4x4 depth 0 Default; BlitMaterial; Blit; " +
                                "BlitMaterial; ReleaseTemporary; ReleaseTemporary", scene.device.Sequence());
                Assert.IsTrue(scene.device.calls[4].source == scene.device.calls[2].destination, "the downsample is the glow");
                glow.enabled = false;
            }
        }

        [Test]
        public void StartTurnsOffForAnyMissingShaderWithTheMessageAndForAnyUnsupportedOne()
        {
            string[] cases = { "supported", "no image effects", "no downsample", "no blur", "no composite",
                               "unsupported blur", "unsupported composite", "unsupported downsample" };
            foreach (string setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    GlowEffect glow = NewGlow(scene);
                    scene.device.imageEffects = setting != "no image effects";
                    if (setting == "no downsample")
                        glow.downsampleShader = null;
                    if (setting == "no blur")
                        glow.blurShader = null;
                    if (setting == "no composite")
                        glow.compositeShader = null;
                    if (setting == "unsupported blur")
                        scene.device.unsupported.Add(glow.blurShader);
                    if (setting == "unsupported composite")
                        scene.device.unsupported.Add(glow.compositeShader);
                    if (setting == "unsupported downsample")
                        scene.device.unsupported.Add(glow.downsampleShader);
                    string console = ConsoleCapture.Of(glow.Start, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreEqual(setting == "supported", glow.enabled, setting);
                    bool missing = setting.StartsWith("no ") && setting != "no image effects";
                    Assert.AreEqual(missing, console.Contains("An image effect has no shader: " + glow.ToString()), setting + ": " + console);
                    glow.enabled = false;
                }
            }
        }
    }
}
