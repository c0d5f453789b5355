using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class ScreenOverlayTests
    {
        static ScreenOverlay NewOverlay(EffectScene scene)
        {
            var overlay = scene.Add<ScreenOverlay>(scene.NewCamera());
            overlay.overlayShader = scene.NewShader("Test/Overlay", 5, ScreenOverlay.kOverlayProperty);
            scene.device.watchedFloats.Add(EffectProperties.kIntensity);
            scene.device.watchedTextures.Add(ScreenOverlay.kOverlayProperty);
            return overlay;
        }

        // blend mode -> the pass drawn, or a copy for one the shader lacks.
        [Test]
        public void TheBlendModeIsThePassAndOneTheShaderLacksCopiesTheImage()
        {
            var cases = new[] { new { mode = 3, calls = "BlitPass 3" }, new { mode = 0, calls = "BlitPass 0" },
                                new { mode = 4, calls = "BlitPass 4" }, new { mode = 5, calls = "Blit" }, new { mode = -1, calls = "Blit" } };
            foreach (var setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    ScreenOverlay overlay = NewOverlay(scene);
                    var picture = new Texture2D(2, 2);
                    overlay.texture = picture;
                    overlay.blendMode = setting.mode;
                    overlay.intensity = 2.0f;
                    RenderTexture source = scene.NewTexture(16, 16);
                    RenderTexture destination = scene.NewTexture(16, 16);
                    overlay.OnRenderImage(source, destination);
                    string label = "mode " + setting.mode;
                    Assert.AreEqual(setting.calls, scene.device.Sequence(), label);
                    EffectCall blit = scene.device.calls[0];
                    Assert.IsTrue(blit.source == source && blit.destination == destination, label);
                    if (blit.name == "BlitPass")
                    {
                        Assert.AreEqual(2.0f, blit.floats[EffectProperties.kIntensity], label + ": unclamped");
                        Assert.IsTrue(blit.textures[ScreenOverlay.kOverlayProperty] == picture, label);
                    }
                    Assert.IsTrue(overlay.enabled, label);
                    overlay.enabled = false;
                    Object.DestroyImmediate(picture);
                }
            }
        }

        [Test]
        public void ADefaultOverlayUsesTheFourthPass()
        {
            using (var scene = new EffectScene())
            {
                ScreenOverlay overlay = NewOverlay(scene);
                overlay.OnRenderImage(scene.NewTexture(8, 8), null);
                Assert.AreEqual("BlitPass 3", scene.device.Sequence());
                Assert.AreEqual(1.0f, scene.device.calls[0].floats[EffectProperties.kIntensity]);
                overlay.enabled = false;
            }
        }

        [Test]
        public void WithoutImageEffectsOrItsShaderTheImageIsCopied()
        {
            foreach (string setting in new[] { "no image effects", "no shader" })
            {
                using (var scene = new EffectScene())
                {
                    ScreenOverlay overlay = NewOverlay(scene);
                    scene.device.imageEffects = setting != "no image effects";
                    if (setting == "no shader")
                        overlay.overlayShader = null;
                    RenderTexture source = scene.NewTexture(8, 8);
                    ConsoleCapture.Of(() => overlay.OnRenderImage(source, null), EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreEqual("Blit", scene.device.Sequence(), setting);
                    Assert.IsTrue(scene.device.calls[0].source == source, setting);
                    Assert.IsFalse(overlay.enabled, setting);
                }
            }
        }
    }
}
