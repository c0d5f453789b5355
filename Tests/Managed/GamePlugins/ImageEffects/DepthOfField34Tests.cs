using System.Collections.Generic;
using System.Text;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class DepthOfField34Tests
    {
        static DepthOfField34 NewDepthOfField(EffectScene scene)
        {
            GameObject holder = scene.NewCamera();
            Camera camera = holder.GetComponent<Camera>();
            camera.nearClipPlane = 0.3f;
            camera.farClipPlane = 100.0f;
            scene.device.formats.Add(RenderTextureFormat.Depth);
            scene.device.formats.Add(RenderTextureFormat.ARGBHalf);
            var dof = scene.Add<DepthOfField34>(holder);
            dof.dofShader = scene.NewShader("Test/Dof", 12, DepthOfField34.kLowTapProperty, DepthOfField34.kMediumTapProperty,
                                            DepthOfField34.kBackgroundLowTapProperty, DepthOfField34.kForegroundLowTapProperty);
            dof.dofBlurShader = scene.NewShader("Test/DofBlur", 5, DepthOfField34.kLowTapProperty, DepthOfField34.kMediumTapProperty,
                                                DepthOfField34.kHighTapProperty);
            dof.bokehShader = scene.NewShader("Test/Bokeh", 1, DepthOfField34.kBokehSourceProperty);
            scene.device.watchedVectors.Add(EffectProperties.kOffsets);
            scene.device.watchedVectors.Add(DepthOfField34.kAspectScaleProperty);
            return dof;
        }

        // Blits as "material[pass] from>to": S and D, the temporaries by the names given in the
        // order taken and T for any further one; "-" for no input.
        static string Blits(EffectScene scene, DepthOfField34 dof, RenderTexture source, RenderTexture destination, params string[] taken)
        {
            var names = new Dictionary<Texture, string> { { source, "S" }, { destination, "D" } };
            int next = 0;
            var text = new StringBuilder();
            foreach (EffectCall call in scene.device.calls)
            {
                if (call.name == "GetTemporary")
                    names[call.destination] = next < taken.Length ? taken[next++] : "T";
                if (!call.name.StartsWith("Blit"))
                    continue;
                if (text.Length != 0)
                    text.Append("; ");
                string material = call.material == null ? "copy" : call.material == dof.DofMaterial ? "dof" : "blur";
                string pass = call.name == "BlitPass" ? "[" + call.text + "]" : "";
                text.Append(material + pass + " " + (call.source != null ? names[call.source] : "-") + ">" + names[call.destination]);
            }
            return text.ToString();
        }

        const string kMarkAndMedium = "dof[3] S>S'; dof[6] S'>M; blur[4] M>T; blur[4] T>M; ";
        const string kHexagon0 = "blur[0] L>T; blur[0] T>L; blur[0] L>T; blur[0] T>L; ";
        const string kHexagon1 = "blur[1] M>T; blur[1] T>L; blur[1] L>T; blur[1] T>L; ";

        [Test]
        public void TheResolutionDecidesTheWorkSizesAndBokehTakesTwoHdrSources()
        {
            // resolution, bokeh downsample -> medium and final, low, bokeh sources.
            var cases = new[] {
                new { resolution = 2, downsample = 1, medium = "480x320", low = "240x160", bokeh = "240x160" },
                new { resolution = 3, downsample = 1, medium = "240x160", low = "240x160", bokeh = "240x160" },
                new { resolution = 4, downsample = 1, medium = "240x160", low = "120x80", bokeh = "120x80" },
                new { resolution = 4, downsample = 0, medium = "240x160", low = "120x80", bokeh = "120x80" },
                new { resolution = 4, downsample = 2, medium = "240x160", low = "120x80", bokeh = "60x40" } };
            foreach (var setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    DepthOfField34 dof = NewDepthOfField(scene);
                    dof.resolution = setting.resolution;
                    dof.bokehDownsample = setting.downsample;
                    dof.bokehOn = true;
                    dof.OnRenderImage(scene.NewTexture(480, 320), null);
                    var taken = scene.device.Named("GetTemporary").ConvertAll(call => call.text);
                    string label = setting.ToString();
                    Assert.AreSequenceEqual(new[] { setting.medium + " depth 0 Default", setting.medium + " depth 0 Default",
                                                    setting.low + " depth 0 Default", setting.bokeh + " depth 0 ARGBHalf",
                                                    setting.bokeh + " depth 0 ARGBHalf" }, taken.GetRange(0, 5), label);
                    Assert.AreEqual(System.Math.Max(1, setting.downsample), dof.bokehDownsample, label);
                    Assert.AreEqual(scene.device.temporaries.Count, scene.device.released.Count, label + ": every temporary released");
                    dof.enabled = false;
                }
            }
        }

        [Test]
        public void SimpleAndAdvancedFocusFeedTheCurvesAndSmoothnessHasAFloor()
        {
            using (var scene = new EffectScene())
            {
                DepthOfField34 dof = NewDepthOfField(scene);
                dof.focalDistance = 10.0f;
                dof.smoothness = 0.05f;
                dof.focalSize = 9.97f;
                dof.OnRenderImage(scene.NewTexture(64, 32), null);
                Assert.AreEqual(0.1f, dof.smoothness);
                float focus = 9.7f / 99.7f;
                Near.Equal(focus, dof.FocalDistance01(10.0f));
                Near.Equal(focus, dof.focalDistance01);
                Near.Equal(focus * 0.1f, dof.nearCurveUsed);
                Near.Equal(dof.nearCurveUsed, dof.farCurveUsed);
                Near.Equal(new Vector4(1.0f / (focus * 0.1f), 1.0f / (focus * 0.1f), 0.05f, focus),
                           dof.DofMaterial.GetVector(DepthOfField34.kCurveProperty), "simple");
                Assert.AreEqual(2.0f, dof.aspect);

                dof.simpleMode = false;
                dof.focalDistanceAdvanced = 20.0f;
                dof.focalStartCurve = 3.0f;
                dof.focalEndCurve = 5.0f;
                dof.OnRenderImage(scene.NewTexture(64, 32), null);
                Near.Equal(new Vector4(3.0f, 5.0f, 0.05f, 19.7f / 99.7f), dof.DofMaterial.GetVector(DepthOfField34.kCurveProperty), "advanced");

                var target = new GameObject("Focus");
                target.transform.position = new Vector3(0.0f, 0.0f, 50.0f);
                dof.focusTarget = target.transform;
                dof.OnRenderImage(scene.NewTexture(64, 32), null);
                Near.Equal(0.5f, dof.focalDistance01, "the target's depth over the far plane");
                Object.DestroyImmediate(target);
                dof.enabled = false;
            }
        }

        [Test]
        public void TheBackgroundAloneRunsItsPassesInOrder()
        {
            using (var scene = new EffectScene())
            {
                DepthOfField34 dof = NewDepthOfField(scene);
                RenderTexture source = scene.NewTexture(480, 320);
                RenderTexture destination = scene.NewTexture(480, 320);
                dof.OnRenderImage(source, destination);
                Assert.AreEqual(kMarkAndMedium + "dof[6] M>L; " + kHexagon0 + "blur[3] ->X; dof[0] S'>D", Blits(scene, dof, source, destination, "M", "X", "L", "S'"));
                Assert.AreEqual(scene.device.temporaries.Count, scene.device.released.Count);
                dof.enabled = false;
            }
        }

        [Test]
        public void AForegroundAtOrBeforeTheNearPlaneIsNotBlurredApart()
        {
            foreach (float focus in new[] { 5.0f, 0.3f, 0.1f })
            {
                using (var scene = new EffectScene())
                {
                    DepthOfField34 dof = NewDepthOfField(scene);
                    dof.blurQuality = 2;
                    dof.focalDistance = focus;
                    dof.blurriness = DofBlurriness.Strong;
                    RenderTexture source = scene.NewTexture(480, 320);
                    RenderTexture destination = scene.NewTexture(480, 320);
                    dof.OnRenderImage(source, destination);
                    string strong0 = kHexagon0 + "blur[0] L>T; blur[0] T>L; ";
                    string expected = focus > 0.3f
                        ? kMarkAndMedium + "dof[6] M>L; " + strong0 + "blur[3] ->X; dof[0] S'>F; dof[5] F>S'; dof[6] S'>M; " +
                          "blur[2] M>T; blur[2] T>M; " + kHexagon1 + "blur[1] L>T; blur[1] T>L; copy L>X; dof[4] S'>D"
                        : kMarkAndMedium + "dof[6] M>L; " + strong0 + "blur[3] ->X; dof[0] S'>D";
                    string[] names = focus > 0.3f ? new[] { "F", "M", "X", "L", "S'" } : new[] { "M", "X", "L", "S'" };
                    Assert.AreEqual(expected, Blits(scene, dof, source, destination, names), "focus " + focus);
                    Assert.AreEqual(scene.device.temporaries.Count, scene.device.released.Count, "focus " + focus);
                    dof.enabled = false;
                }
            }
        }

        [Test]
        public void BokehOnBothSidesDrawsTheQuadGridsTwice()
        {
            using (var scene = new EffectScene())
            {
                DepthOfField34 dof = NewDepthOfField(scene);
                dof.blurQuality = 2;
                dof.focalDistance = 5.0f;
                dof.bokehOn = true;
                dof.bokehTarget = 3;
                dof.bokehScale = 2.0f;
                dof.maxBlurSpread = 1.5f;
                dof.bokehStrength = 0.3f;
                var sprite = new Texture2D(4, 4);
                dof.bokehTexture = sprite;
                RenderTexture source = scene.NewTexture(480, 320);
                RenderTexture destination = scene.NewTexture(480, 320);
                dof.OnRenderImage(source, destination);
                Assert.AreEqual(kMarkAndMedium + "dof[11] M>K2; copy M>L; " + kHexagon0 + "blur[3] ->X; dof[8] K1>X; dof[0] S'>F; " +
                                "dof[5] F>S'; dof[6] S'>M; blur[2] M>T; blur[2] T>M; dof[11] M>K2; copy M>L; " +
                                "blur[1] L>T; blur[1] T>L; blur[1] L>T; blur[1] T>L; copy L>X; dof[4] S'>D; dof[8] K1>D",
                                Blits(scene, dof, source, destination, "F", "M", "X", "L", "K1", "K2", "S'"));
                Assert.AreEqual(2 * Quads.meshes.Length, scene.device.Named("DrawMeshNow").Count);
                Assert.AreEqual(120 * 80, Quads.currentQuads, "a quad for each texel of the bokeh source");
                Assert.AreEqual(3, scene.device.Named("Clear").Count, "the second source once, the sprites' target twice");
                RenderTexture info = scene.device.temporaries[5];
                float size = 2.0f / 120.0f + 2.0f * 1.5f * 2.0f / 512.0f, ratio = 120.0f / 80.0f;
                Near.Equal(new Vector4(size, size * ratio, 0.5f, 0.5f * ratio), dof.BokehMaterial.GetVector(DepthOfField34.kAspectScaleProperty));
                Assert.AreEqual(0.3f, dof.BokehMaterial.GetFloat(EffectProperties.kIntensity));
                Assert.IsTrue(dof.BokehMaterial.GetTexture(DepthOfField34.kBokehSourceProperty) == info && dof.BokehMaterial.mainTexture == sprite);
                Assert.AreEqual(FilterMode.Bilinear, info.filterMode, "bilinear again after the sprites");
                var blurs = scene.device.calls.FindAll(call => call.material == dof.DofBlurMaterial && call.text == "0");
                Near.Equal(new Vector4(0.0f, 1.5f * 2.0f / 512.0f, 0.0f, 0.0f), blurs[0].vectors[EffectProperties.kOffsets],
                           "bokeh doubles the background's spread");
                Assert.AreEqual(scene.device.temporaries.Count, scene.device.released.Count);
                dof.enabled = false;
                Assert.IsFalse(Quads.HasMeshes(), "disabling cleans the quad grids up");
                Object.DestroyImmediate(sprite);
            }
        }

        [Test]
        public void AnUnsupportedBokehShaderTurnsOnlyTheBokehOff()
        {
            using (var scene = new EffectScene())
            {
                DepthOfField34 dof = NewDepthOfField(scene);
                dof.bokehOn = true;
                scene.device.unsupported.Add(dof.bokehShader);
                string console = ConsoleCapture.Of(() => dof.OnRenderImage(scene.NewTexture(480, 320), null),
                                                   EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.IsFalse(dof.bokehOn || dof.bokehSupported);
                Assert.IsTrue(dof.enabled && dof.effectSupported);
                Assert.AreEqual("", console);
                Assert.AreEqual(0, scene.device.Named("GetTemporary").FindAll(call => call.text.EndsWith("ARGBHalf")).Count, "no bokeh sources");
                Assert.IsTrue((dof.camera.depthTextureMode & DepthTextureMode.Depth) != 0, "enabling asked for depth");
                dof.enabled = false;
            }
        }
    }
}
