using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class ImageEffectBaseTests
    {
        // Start's support order: device, then shader present, then shader supported; silent.
        [Test]
        public void StartTurnsTheEffectOffSilentlyWhenTheDeviceOrItsShaderCannotRunIt()
        {
            string[] cases = { "supported", "no image effects", "no shader", "unsupported shader" };
            foreach (string setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    var effect = scene.Add<SepiaToneEffect>(scene.NewCamera());
                    effect.shader = setting == "no shader" ? null : scene.NewShader("Test/Sepia", 1);
                    scene.device.imageEffects = setting != "no image effects";
                    if (setting == "unsupported shader")
                        scene.device.unsupported.Add(effect.shader);
                    string console = ConsoleCapture.Of(effect.Start, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreEqual(setting == "supported", effect.enabled, setting);
                    Assert.AreEqual("", console, setting);
                }
            }
        }

        [Test]
        public void TheMaterialIsMadeOnceHiddenAndAnewAfterOnDisable()
        {
            using (var scene = new EffectScene())
            {
                var effect = scene.Add<SepiaToneEffect>(scene.NewCamera());
                effect.shader = scene.NewShader("Test/Sepia", 1);
                Material first = effect.material;
                Assert.IsTrue(ReferenceEquals(first, effect.material));
                Assert.AreEqual((HideFlags)13, first.hideFlags);
                Assert.IsTrue(first.shader == effect.shader);
                effect.enabled = false;
                Assert.IsTrue(first == null, "destroyed by OnDisable");
                effect.enabled = true;
                Material second = effect.material;
                Assert.IsTrue(second != null && !ReferenceEquals(first, second));
                Assert.IsTrue(second.shader == effect.shader);
            }
        }
    }

    public class ImageEffectsTests
    {
        // (texel height sign, centre in, angle in) -> centre and angle the material receives.
        [Test]
        public void RenderDistortionMirrorsTheCentreAndAngleOfAnUpsideDownSource()
        {
            using (var scene = new EffectScene())
            {
                var material = new Material(scene.NewShader("Test/Twirl", 1));
                RenderTexture source = scene.NewTexture(64, 32);
                foreach (bool upsideDown in new[] { false, true })
                {
                    scene.device.upsideDown.Clear();
                    if (upsideDown)
                        scene.device.upsideDown.Add(source);
                    scene.device.calls.Clear();
                    ImageEffects.RenderDistortion(material, source, null, 30.0f, new Vector2(0.25f, 0.2f),
                                                  new Vector2(0.3f, 0.4f));
                    float angle = upsideDown ? -30.0f : 30.0f;
                    Vector4 centerRadius = material.GetVector(ImageEffects.kCenterRadiusProperty);
                    Assert.AreEqual(new Vector4(0.25f, upsideDown ? 0.8f : 0.2f, 0.3f, 0.4f), centerRadius);
                    Assert.IsTrue(Mathf.Abs(angle * 0.0174532924f - material.GetFloat(ImageEffects.kAngleProperty)) < 1e-6f);
                    Matrix4x4 expected = Matrix4x4.TRS(Vector3.zero, Quaternion.Euler(0, 0, angle), Vector3.one);
                    Assert.AreEqual(expected, material.GetMatrix(ImageEffects.kRotationProperty));
                    Assert.AreEqual("BlitMaterial", scene.device.Sequence());
                    Assert.IsTrue(scene.device.calls[0].source == source && scene.device.calls[0].material == material);
                }
                scene.device.upsideDown.Clear();
                ImageEffects.RenderDistortion(material, source, null, 0.0f, Vector2.zero, Vector2.one);
                Assert.AreEqual(Matrix4x4.identity, material.GetMatrix(ImageEffects.kRotationProperty));
                Assert.AreEqual(0.0f, material.GetFloat(ImageEffects.kAngleProperty));
                Object.DestroyImmediate(material);
            }
        }

        [Test]
        public void BlitAndBlitWithMaterialForwardToTheDevice()
        {
            using (var scene = new EffectScene())
            {
                var material = new Material(scene.NewShader("Test/Copy", 2));
                RenderTexture source = scene.NewTexture(8, 8);
                RenderTexture destination = scene.NewTexture(8, 8);
                ImageEffects.Blit(source, destination);
                ImageEffects.BlitWithMaterial(material, source, destination);
                Assert.AreEqual("Blit; BlitMaterial", scene.device.Sequence());
                Assert.IsTrue(scene.device.calls[1].material == material && scene.device.calls[1].destination == destination);
                Object.DestroyImmediate(material);
            }
        }
    }
}
