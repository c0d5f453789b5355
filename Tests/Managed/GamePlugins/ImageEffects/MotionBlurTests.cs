using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class MotionBlurTests
    {
        static MotionBlur NewBlur(EffectScene scene)
        {
            var blur = scene.Add<MotionBlur>(scene.NewCamera());
            blur.shader = scene.NewShader("Test/MotionBlur", 1);
            scene.device.watchedFloats.Add(MotionBlur.kBlendProperty);
            return blur;
        }

        [Test]
        public void TheHistoryStartsFromTheFrameAndAgainWhenTheSizeChanges()
        {
            using (var scene = new EffectScene())
            {
                MotionBlur blur = NewBlur(scene);
                RenderTexture source = scene.NewTexture(48, 32);
                RenderTexture destination = scene.NewTexture(48, 32);
                blur.OnRenderImage(source, destination);
                RenderTexture history = blur.accumulationTexture;
                Assert.IsTrue(history != null && history.width == 48 && history.height == 32);
                Assert.AreEqual((HideFlags)13, history.hideFlags);
                Assert.AreEqual("Blit; BlitMaterial; Blit", scene.device.Sequence());
                EffectCall start = scene.device.calls[0], blend = scene.device.calls[1], copy = scene.device.calls[2];
                Assert.IsTrue(start.source == source && start.destination == history, "started from the frame");
                Assert.IsTrue(blend.source == source && blend.destination == history && blend.material == blur.material);
                Assert.IsTrue(copy.source == history && copy.destination == destination, "the plain copy out");
                Near.Equal(0.2f, blend.floats[MotionBlur.kBlendProperty]);

                scene.device.calls.Clear();
                blur.OnRenderImage(source, destination);
                Assert.AreEqual("BlitMaterial; Blit", scene.device.Sequence(), "the same size keeps the history");
                Assert.IsTrue(ReferenceEquals(history, blur.accumulationTexture));

                scene.device.calls.Clear();
                RenderTexture taller = scene.NewTexture(48, 40);
                blur.OnRenderImage(taller, null);
                Assert.IsTrue(history == null, "the old history is destroyed");
                Assert.IsTrue(blur.accumulationTexture.width == 48 && blur.accumulationTexture.height == 40);
                Assert.AreEqual("Blit; BlitMaterial; Blit", scene.device.Sequence());
                Assert.IsTrue(scene.device.calls[0].source == taller && scene.device.calls[0].destination == blur.accumulationTexture);

                RenderTexture last = blur.accumulationTexture;
                Material material = blur.material;
                blur.enabled = false;
                Assert.IsTrue(last == null && material == null, "disabling destroys the history and the material");
            }
        }

        [Test]
        public void ExtraSofteningRoundTripsTheHistoryThroughAQuarterSizeTemporary()
        {
            using (var scene = new EffectScene())
            {
                MotionBlur blur = NewBlur(scene);
                blur.extraSoftening = true;
                RenderTexture source = scene.NewTexture(30, 17);
                blur.OnRenderImage(source, null);
                Assert.AreEqual("Blit; GetTemporary 7x4 depth 0 Default; Blit; Blit; ReleaseTemporary; BlitMaterial; Blit",
                                scene.device.Sequence());
                RenderTexture quarter = scene.device.temporaries[0];
                RenderTexture history = blur.accumulationTexture;
                Assert.IsTrue(scene.device.calls[2].source == history && scene.device.calls[2].destination == quarter);
                Assert.IsTrue(scene.device.calls[3].source == quarter && scene.device.calls[3].destination == history);
                Assert.IsTrue(scene.device.released[0] == quarter);
                blur.enabled = false;
            }
        }

        // trail amount -> stored, blend weight of the new frame.
        [Test]
        public void TheTrailIsClampedAndStoredAndTheNewFrameWeighsOneMinusIt()
        {
            float[,] cases = { { 0.8f, 0.8f, 0.2f }, { 1.0f, 0.92f, 0.08f }, { 0.95f, 0.92f, 0.08f },
                               { -0.5f, 0.0f, 1.0f }, { 0.0f, 0.0f, 1.0f } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    MotionBlur blur = NewBlur(scene);
                    blur.trailAmount = cases[i, 0];
                    blur.OnRenderImage(scene.NewTexture(8, 8), null);
                    Assert.AreEqual(cases[i, 1], blur.trailAmount, "trail " + cases[i, 0]);
                    Near.Equal(cases[i, 2], scene.device.Named("BlitMaterial")[0].floats[MotionBlur.kBlendProperty],
                                    "trail " + cases[i, 0]);
                    blur.enabled = false;
                }
            }
        }

        [Test]
        public void StartNeedsRenderTexturesBeforeTheBaseCheck()
        {
            string[] cases = { "supported", "no render textures", "no image effects", "no shader", "unsupported shader" };
            foreach (string setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    MotionBlur blur = NewBlur(scene);
                    scene.device.renderTextures = setting != "no render textures";
                    scene.device.imageEffects = setting != "no image effects";
                    if (setting == "unsupported shader")
                        scene.device.unsupported.Add(blur.shader);
                    if (setting == "no shader")
                        blur.shader = null;
                    string console = ConsoleCapture.Of(blur.Start, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreEqual(setting == "supported", blur.enabled, setting);
                    Assert.AreEqual("", console, setting);
                    blur.enabled = false;
                }
            }
        }
    }
}
