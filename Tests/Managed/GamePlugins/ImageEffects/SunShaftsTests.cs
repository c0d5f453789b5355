using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class SunShaftsTests
    {
        static SunShafts NewShafts(EffectScene scene)
        {
            var shafts = scene.Add<SunShafts>(scene.NewCamera());
            shafts.sunShaftsShader = scene.NewShader("Test/SunShafts", 5, SunShafts.kColorBufferProperty, SunShafts.kSkyboxProperty);
            shafts.simpleClearShader = scene.NewShader("Test/SimpleClear", 1);
            scene.device.formats.Add(RenderTextureFormat.Depth);
            scene.device.watchedVectors.Add(SunShafts.kBlurRadiusProperty);
            scene.device.watchedVectors.Add(SunShafts.kSunPositionProperty);
            return shafts;
        }

        // resolution -> the two blur textures' size.
        [Test]
        public void TheResolutionSetsTheBlurSizeAndTheRadiiGrowEachStep()
        {
            var cases = new[] { new { resolution = 0, size = "256x192" }, new { resolution = 1, size = "512x384" },
                                new { resolution = 2, size = "1024x768" }, new { resolution = 7, size = "256x192" } };
            foreach (var setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    SunShafts shafts = NewShafts(scene);
                    shafts.resolution = setting.resolution;
                    RenderTexture source = scene.NewTexture(1024, 768);
                    RenderTexture destination = scene.NewTexture(1024, 768);
                    shafts.OnRenderImage(source, destination);
                    string label = "resolution " + setting.resolution;
                    var taken = scene.device.Named("GetTemporary");
                    Assert.AreEqual(2, taken.Count, label);
                    Assert.IsTrue(taken[0].text == setting.size + " depth 0 Default" && taken[1].text == taken[0].text, label);
                    RenderTexture a = scene.device.temporaries[0], b = scene.device.temporaries[1];
                    var passes = scene.device.Named("BlitPass");
                    Assert.AreSequenceEqual(new[] { "2", "1", "1", "1", "1", "0" }, passes.ConvertAll(call => call.text), label);
                    Assert.IsTrue(passes[0].source == source && passes[0].destination == b, "the depth mask into B");
                    Assert.IsTrue(passes[1].source == b && passes[1].destination == a && passes[2].source == a && passes[2].destination == b);
                    float[] radii = { 2.5f, 15.0f, 30.0f, 45.0f };
                    for (int i = 0; i < 4; i++)
                        Near.Equal(new Vector4(radii[i] / 768.0f, radii[i] / 768.0f, 0.0f, 0.0f),
                                   passes[1 + i].vectors[SunShafts.kBlurRadiusProperty], label + ", step " + i);
                    Near.Equal(new Vector4(0.5f, 0.5f, 0.0f, 0.75f), passes[0].vectors[SunShafts.kSunPositionProperty], "no sun: the centre");
                    Assert.IsTrue(passes[5].source == source && passes[5].destination == destination);
                    Assert.IsTrue(shafts.SunShaftsMaterial.GetTexture(SunShafts.kColorBufferProperty) == b);
                    Near.Equal(0.25f, shafts.SunShaftsMaterial.GetFloat(SunShafts.kSkyProperty));
                    Assert.IsTrue(scene.device.released[0] == b && scene.device.released[1] == a, "B released before A");
                    Assert.AreEqual(DepthTextureMode.Depth, shafts.camera.depthTextureMode);
                    shafts.enabled = false;
                }
            }
        }

        [Test]
        public void TheMaskGetsABorderAndTheIterationsAreKeptToOneToFour()
        {
            int[,] cases = { { 0, 1 }, { 9, 4 }, { 3, 3 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    SunShafts shafts = NewShafts(scene);
                    shafts.radialBlurIterations = cases[i, 0];
                    shafts.OnRenderImage(scene.NewTexture(64, 32), null);
                    Assert.AreEqual(cases[i, 1], shafts.radialBlurIterations, "iterations " + cases[i, 0]);
                    Assert.AreEqual(2 * cases[i, 1], scene.device.Named("BlitPass").FindAll(call => call.text == "1").Count);
                    EffectCall border = scene.device.calls.Find(call => call.name == "Active");
                    Assert.IsTrue(border.destination == scene.device.temporaries[1], "the border is drawn into B");
                    Assert.AreEqual(16, scene.device.Named("Vertex3").Count, "four one-pixel quads");
                    Assert.IsTrue(scene.device.Named("SetPass")[0].material == shafts.SimpleClearMaterial);
                    shafts.enabled = false;
                }
            }
        }

        [Test]
        public void WithoutDepthTheSkyboxMasksAndASunBehindCastsNoColour()
        {
            using (var scene = new EffectScene())
            {
                SunShafts shafts = NewShafts(scene);
                shafts.useDepthTexture = false;
                shafts.screenBlendMode = 1;
                shafts.sunColor = new Color(1.0f, 0.5f, 0.25f, 1.0f);
                var sun = new GameObject("Sun");
                sun.transform.position = new Vector3(0.0f, 0.0f, -10.0f);
                shafts.sunTransform = sun.transform;
                RenderTexture source = scene.NewTexture(64, 32);
                shafts.OnRenderImage(source, null);
                Assert.AreEqual(DepthTextureMode.None, shafts.camera.depthTextureMode);
                Assert.AreEqual("GetTemporary 32x16 depth 0 Default; GetTemporary 32x16 depth 0 Default; GetTemporary 64x32 depth 0 Default; " +
                                "Active; ClearWithSkybox no depth; BlitPass 3; ReleaseTemporary",
                                RecordingEffectDevice.Sequence(scene.device.calls.GetRange(0, 7)));
                RenderTexture sky = scene.device.temporaries[2];
                Assert.IsTrue(scene.device.calls[3].destination == sky && scene.device.released[0] == sky);
                Assert.IsTrue(shafts.SunShaftsMaterial.GetTexture(SunShafts.kSkyboxProperty) == sky);
                Assert.AreEqual("4", scene.device.Named("BlitPass").FindLast(call => true).text, "the additive composite still runs");
                Near.Equal(Vector4.zero, shafts.SunShaftsMaterial.GetVector(SunShafts.kSunColorProperty), "behind the camera");
                sun.transform.position = new Vector3(0.0f, 0.0f, 10.0f);
                shafts.OnRenderImage(source, null);
                Near.Equal(new Vector4(1.15f, 0.575f, 0.2875f, 1.15f), shafts.SunShaftsMaterial.GetVector(SunShafts.kSunColorProperty));
                Object.DestroyImmediate(sun);
                shafts.enabled = false;
            }
        }
    }
}
