using System.Collections.Generic;
using System.Text;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class DepthOfFieldScatterTests
    {
        static DepthOfFieldScatter NewScatter(EffectScene scene)
        {
            GameObject holder = scene.NewCamera();
            Camera camera = holder.GetComponent<Camera>();
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100.0f;
            var scatter = scene.Add<DepthOfFieldScatter>(holder);
            scatter.scatterShader = scene.NewShader("Test/Scatter", 16, DepthOfFieldScatter.kForegroundOverlapProperty,
                                                    DepthOfFieldScatter.kLowResolutionProperty);
            scene.device.formats.Add(RenderTextureFormat.Depth);
            scene.device.watchedVectors.Add(EffectProperties.kOffsets);
            scene.device.watchedTextures.Add(DepthOfFieldScatter.kForegroundOverlapProperty);
            scene.device.watchedTextures.Add(DepthOfFieldScatter.kLowResolutionProperty);
            return scatter;
        }

        // The blits as "pass from>to", textures named S, D and by the order they were taken.
        static string Blits(EffectScene scene, RenderTexture source, RenderTexture destination, params string[] taken)
        {
            var names = new Dictionary<Texture, string> { { source, "S" }, { destination, "D" } };
            int next = 0;
            var text = new StringBuilder();
            foreach (EffectCall call in scene.device.calls)
            {
                if (call.name == "GetTemporary")
                    names[call.destination] = taken[next++];
                if (call.name != "BlitPass")
                    continue;
                if (text.Length != 0)
                    text.Append("; ");
                text.Append(call.text + " " + names[call.source] + ">" + names[call.destination]);
            }
            return text.ToString();
        }

        [Test]
        public void FullAndHalfResolutionTakeTheirTexturesAndGatherPasses()
        {
            foreach (int mode in new[] { 0, 1 })
            {
                using (var scene = new EffectScene())
                {
                    DepthOfFieldScatter scatter = NewScatter(scene);
                    scatter.resolutionMode = mode;
                    scatter.maxBlurSize = 3.0f;
                    RenderTexture source = scene.NewTexture(480, 320);
                    RenderTexture destination = scene.NewTexture(480, 320);
                    scatter.OnRenderImage(source, destination);
                    var taken = scene.device.Named("GetTemporary").ConvertAll(call => call.text);
                    if (mode == 0)
                    {
                        Assert.AreSequenceEqual(new[] { "240x160 depth 0 ARGB32", "240x160 depth 0 ARGB32", "480x320 depth 0 ARGB32" }, taken);
                        Assert.AreEqual("0 S>M; 6 M>C; 8 C>M; 11 M>D", Blits(scene, source, destination, "B", "C", "M"));
                    }
                    else
                    {
                        Assert.AreSequenceEqual(new[] { "240x160 depth 0 ARGB32", "120x80 depth 0 ARGB32", "120x80 depth 0 ARGB32",
                                                        "480x320 depth 0 ARGB32" }, taken);
                        Assert.AreEqual("0 S>M; 6 M>A; 6 A>C; 8 C>A; 12 M>D", Blits(scene, source, destination, "A", "B", "C", "M"));
                    }
                    for (int i = 0; i < scene.device.temporaries.Count - 1; i++)
                        Assert.AreEqual(FilterMode.Bilinear, scene.device.temporaries[i].filterMode, "mode " + mode);
                    EffectCall gather = scene.device.Named("BlitPass").FindLast(call => true);
                    Near.Equal(new Vector4(0.0f, 0.0f, 0.0f, 3.0f), gather.vectors[EffectProperties.kOffsets]);
                    Assert.IsTrue(gather.textures[DepthOfFieldScatter.kLowResolutionProperty] ==
                                  (mode == 0 ? scene.device.temporaries[2] : scene.device.temporaries[0]), "the low source");
                    Assert.AreEqual(scene.device.temporaries.Count, scene.device.released.Count, "every temporary released");
                    scatter.enabled = false;
                }
            }
        }

        // (blur type, full resolution?) -> gather pass.
        [Test]
        public void TheBlurTypeChoosesTheGatherAndAnyOtherLogsAndFallsBack()
        {
            int[,] cases = { { 0, 0, 10 }, { 0, 1, 13 }, { 1, 0, 11 }, { 1, 1, 12 }, { 2, 0, 14 }, { 2, 1, 15 }, { 3, 1, 10 }, { -1, 0, 10 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    DepthOfFieldScatter scatter = NewScatter(scene);
                    scatter.blurType = cases[i, 0];
                    scatter.resolutionMode = cases[i, 1];
                    string console = ConsoleCapture.Of(() => scatter.OnRenderImage(scene.NewTexture(64, 32), null),
                                                       EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    string label = "type " + cases[i, 0] + ", mode " + cases[i, 1];
                    Assert.AreEqual(cases[i, 2].ToString(), scene.device.Named("BlitPass").FindLast(call => true).text, label);
                    bool invalid = cases[i, 0] < 0 || cases[i, 0] > 2;
                    Assert.AreSequenceEqual(invalid ? new[] { "DepthOfFieldScatter: blur type " + cases[i, 0] + " is not 0, 1 or 2; pass 10 is used." }
                                                    : new string[0], Logged.Messages(console), label);
                    scatter.enabled = false;
                }
            }
        }

        [Test]
        public void TheClampsAreStoredAndTheCurveCarriesTheFocus()
        {
            using (var scene = new EffectScene())
            {
                DepthOfFieldScatter scatter = NewScatter(scene);
                scatter.maxBlurSize = -1.0f;
                scatter.focalSize = 0.5f;
                scatter.aperture = -3.0f;
                scatter.focalLength = 10.0f;
                scatter.OnRenderImage(scene.NewTexture(64, 32), null);
                Assert.AreSequenceEqual(new[] { 0.0f, 0.3f, 0.0f }, new[] { scatter.maxBlurSize, scatter.focalSize, scatter.aperture });
                Near.Equal(9.7f / 99.7f, scatter.focalDistance01, "10 m ahead, from the near plane");
                Near.Equal(new Vector4(0.0f, 0.3f, 0.0f, 9.7f / 99.7f), scatter.ScatterMaterial.GetVector(DepthOfFieldScatter.kCurveProperty));
                Near.Equal(new Vector4(0.0f, 0.0f, 0.0f, 0.0f), scene.device.Named("BlitPass").FindLast(call => true).vectors[EffectProperties.kOffsets],
                           "the gather's spread is the clamped 0");

                var target = new GameObject("Focus");
                target.transform.position = new Vector3(0.0f, 0.0f, 20.0f);
                scatter.focusTarget = target.transform;
                scatter.aperture = 20.0f;
                scatter.OnRenderImage(scene.NewTexture(64, 32), null);
                Near.Equal(20.0f / 100.0f, scatter.focalDistance01, "the target's depth over the far plane");
                Near.Equal(2.0f, scatter.ScatterMaterial.GetVector(DepthOfFieldScatter.kCurveProperty).z);
                Object.DestroyImmediate(target);
                scatter.enabled = false;
            }
        }

        [Test]
        public void TheForegroundIsWidenedDownAndAcrossIntoTheSourcesAlpha()
        {
            using (var scene = new EffectScene())
            {
                DepthOfFieldScatter scatter = NewScatter(scene);
                scatter.foregroundBlur = true;
                scatter.maxBlurSize = 2.0f;
                scatter.foregroundOverlap = 0.5f;
                RenderTexture source = scene.NewTexture(64, 32);
                RenderTexture destination = scene.NewTexture(64, 32);
                scatter.OnRenderImage(source, destination);
                Assert.AreEqual("4 S>C; 2 C>F; 2 F>B; 7 B>S; 3 S>M; 6 M>A; 6 A>C; 8 C>A; 12 M>D",
                                Blits(scene, source, destination, "A", "B", "C", "F", "M"));
                var passes = scene.device.Named("BlitPass");
                float k = 2.0f * 0.5f * 0.225f;
                Assert.IsTrue(passes[1].textures[DepthOfFieldScatter.kForegroundOverlapProperty] == scene.device.temporaries[2]);
                Near.Equal(new Vector4(0.0f, k, 0.0f, k), passes[1].vectors[EffectProperties.kOffsets], "down");
                Near.Equal(new Vector4(k, 0.0f, 0.0f, k), passes[2].vectors[EffectProperties.kOffsets], "across");
                Assert.IsTrue(passes[3].textures[DepthOfFieldScatter.kForegroundOverlapProperty] == null, "no overlap texture for the alpha");
                Assert.IsTrue(scene.device.released.Contains(scene.device.temporaries[3]), "the widening's texture is released");
                Assert.AreEqual(5, scene.device.released.Count);
                scatter.enabled = false;
            }
        }
    }
}
