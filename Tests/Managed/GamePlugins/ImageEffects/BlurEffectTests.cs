using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class BlurEffectTests
    {
        // Iteration counts: the ping-pong between the two quarter-size temporaries and the one the
        // image is taken from, the taps growing by the spread.
        [Test]
        public void PassesPingPongBetweenQuarterTemporariesAndShowTheLastWritten()
        {
            foreach (int iterations in new[] { 0, 1, 2, 3 })
            {
                using (var scene = new EffectScene())
                {
                    var blur = scene.Add<BlurEffect>(scene.NewCamera());
                    blur.blurShader = scene.NewShader("Test/Blur", 1);
                    blur.iterationCount = iterations;
                    blur.spreadStep = 0.5f;
                    RenderTexture source = scene.NewTexture(30, 17);
                    RenderTexture destination = scene.NewTexture(30, 17);
                    blur.OnRenderImage(source, destination);
                    var temporaries = scene.device.temporaries;
                    Assert.AreEqual(2, temporaries.Count);
                    RenderTexture a = temporaries[0], b = temporaries[1];
                    Assert.AreEqual("GetTemporary 7x4 depth 0 Default", scene.device.calls[0].name + " " + scene.device.calls[0].text);
                    var taps = scene.device.Named("BlitMultiTap");
                    Assert.AreEqual(iterations + 1, taps.Count);
                    Assert.IsTrue(taps[0].source == source && taps[0].destination == a);
                    Assert.AreEqual("-1 -1, -1 1, 1 1, 1 -1", taps[0].OffsetsText());
                    for (int i = 0; i < iterations; i++)
                    {
                        EffectCall pass = taps[i + 1];
                        Assert.IsTrue(pass.source == (i % 2 == 0 ? a : b) && pass.destination == (i % 2 == 0 ? b : a), "pass " + i);
                        float o = 0.5f + i * 0.5f;
                        Assert.AreEqual(-o + " " + -o + ", " + -o + " " + o + ", " + o + " " + o + ", " + o + " " + -o,
                                        pass.OffsetsText());
                        Assert.IsTrue(pass.material == blur.material);
                    }
                    EffectCall shown = scene.device.Named("Blit")[0];
                    Assert.IsTrue(shown.source == (iterations % 2 == 0 ? a : b) && shown.destination == destination);
                    Assert.AreSequenceEqual(new[] { a, b }, scene.device.released);
                }
            }
        }

        [Test]
        public void HostileCountsAreCappedAndTinySourcesGetOneTexelTemporaries()
        {
            using (var scene = new EffectScene())
            {
                var blur = scene.Add<BlurEffect>(scene.NewCamera());
                blur.blurShader = scene.NewShader("Test/Blur", 1);
                blur.iterationCount = 100000;
                blur.OnRenderImage(scene.NewTexture(3, 2), null);
                Assert.AreEqual(BlurEffect.kMaxIterations + 1, scene.device.Named("BlitMultiTap").Count);
                Assert.AreEqual(100000, blur.iterationCount, "the stored count is left alone");
                Assert.AreEqual("1x1 depth 0 Default", scene.device.calls[0].text);
                scene.device.calls.Clear();
                blur.iterationCount = -5;
                blur.OnRenderImage(scene.NewTexture(8, 8), null);
                Assert.AreEqual(1, scene.device.Named("BlitMultiTap").Count);
            }
        }

        [Test]
        public void TheMaterialIsSharedMadeFromTheFirstAskerAndDestroyedByAnyDisable()
        {
            using (var scene = new EffectScene())
            {
                GameObject camera = scene.NewCamera();
                var first = scene.Add<BlurEffect>(camera);
                var second = scene.Add<BlurEffect>(camera);
                first.blurShader = scene.NewShader("Test/Blur", 1);
                second.blurShader = scene.NewShader("Test/OtherBlur", 1);
                Material shared = first.material;
                Assert.IsTrue(ReferenceEquals(shared, second.material));
                Assert.IsTrue(shared.shader == first.blurShader);
                Assert.AreEqual(HideFlags.NotSaved, shared.hideFlags);
                second.enabled = false;
                Assert.IsTrue(shared == null);
                Assert.IsTrue(second.material.shader == second.blurShader, "remade by the next user");
                second.enabled = true;
                first.enabled = false;
            }
        }

        [Test]
        public void StartTurnsOffWithoutImageEffectsShaderOrSupport()
        {
            string[] cases = { "supported", "no image effects", "no shader", "unsupported shader" };
            foreach (string setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    var blur = scene.Add<BlurEffect>(scene.NewCamera());
                    blur.blurShader = setting == "no shader" ? null : scene.NewShader("Test/Blur", 1);
                    scene.device.imageEffects = setting != "no image effects";
                    if (setting == "unsupported shader")
                        scene.device.unsupported.Add(blur.blurShader);
                    blur.Start();
                    Assert.AreEqual(setting == "supported", blur.enabled, setting);
                    blur.enabled = false;
                }
            }
        }
    }
}
