using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class TonemappingTests
    {
        static Tonemapping NewTonemapping(EffectScene scene)
        {
            var tonemapping = scene.Add<Tonemapping>(scene.NewCamera());
            tonemapping.tonemapper = scene.NewShader("Test/Tonemapper", 11, Tonemapping.kCurveProperty, Tonemapping.kSmallTextureProperty);
            scene.device.formats.Add(RenderTextureFormat.ARGBHalf);
            scene.device.watchedFloats.Add(Tonemapping.kExposureProperty);
            scene.device.watchedFloats.Add(Tonemapping.kAdaptionSpeedProperty);
            return tonemapping;
        }

        static void Destroy(Tonemapping tonemapping)
        {
            tonemapping.enabled = false;
            if (tonemapping.curveTex != null)
                Object.DestroyImmediate(tonemapping.curveTex);
            if (tonemapping.adaptationTexture != null)
                Object.DestroyImmediate(tonemapping.adaptationTexture);
        }

        // type -> pass and exposure sent, the exposure field 0 stored as 0.001.
        [Test]
        public void TheFixedOperatorsGetTheirPassAndExposure()
        {
            int[,] passes = { { 0, 6 }, { 2, 5 }, { 3, 8 }, { 4, 7 } };
            for (int i = 0; i < passes.GetLength(0); i++)
            {
                foreach (float exposure in new[] { 2.0f, 0.0f, -1.0f })
                {
                    using (var scene = new EffectScene())
                    {
                        Tonemapping tonemapping = NewTonemapping(scene);
                        tonemapping.tonemapperType = passes[i, 0];
                        tonemapping.exposureAdjustment = exposure;
                        RenderTexture source = scene.NewTexture(16, 16);
                        RenderTexture destination = scene.NewTexture(16, 16);
                        tonemapping.OnRenderImage(source, destination);
                        string label = "type " + passes[i, 0] + ", exposure " + exposure;
                        float stored = exposure > 0.0f ? exposure : 0.001f;
                        Assert.AreEqual(stored, tonemapping.exposureAdjustment, label);
                        Assert.AreEqual("BlitPass " + passes[i, 1], scene.device.Sequence(), label);
                        Assert.IsTrue(scene.device.calls[0].source == source && scene.device.calls[0].destination == destination, label);
                        Assert.AreEqual(passes[i, 0] == 4 ? stored * 0.5f : stored, scene.device.calls[0].floats[Tonemapping.kExposureProperty], label);
                        Destroy(tonemapping);
                    }
                }
            }
        }

        [Test]
        public void TheUserCurveIsBakedOverItsWholeRange()
        {
            foreach (bool withCurve in new[] { false, true })
            {
                using (var scene = new EffectScene())
                {
                    Tonemapping tonemapping = NewTonemapping(scene);
                    tonemapping.tonemapperType = 1;
                    if (withCurve)
                        tonemapping.remapCurve = AnimationCurve.Linear(0.0f, 0.0f, 4.0f, 1.0f);
                    tonemapping.OnRenderImage(scene.NewTexture(16, 16), null);
                    Assert.AreEqual("BlitPass 4", scene.device.Sequence());
                    Texture2D lookup = tonemapping.curveTex;
                    Assert.IsTrue(lookup.width == 256 && lookup.height == 1 && lookup.format == TextureFormat.ARGB32 && lookup.mipmapCount == 1);
                    Assert.AreEqual(HideFlags.NotSaved, lookup.hideFlags);
                    Assert.AreEqual(FilterMode.Bilinear, lookup.filterMode);
                    Assert.AreEqual(TextureWrapMode.Clamp, lookup.wrapMode);
                    Assert.IsTrue(tonemapping.TonemapMaterial.GetTexture(Tonemapping.kCurveProperty) == lookup);
                    Near.Equal(withCurve ? 0.25f : 0.5f, tonemapping.TonemapMaterial.GetFloat(Tonemapping.kRangeScaleProperty), "range scale");
                    Assert.AreEqual(2, tonemapping.remapCurve.length);
                    Assert.AreEqual(withCurve ? 4.0f : 2.0f, tonemapping.remapCurve[1].time);
                    Assert.AreEqual(255, Mathf.RoundToInt(lookup.GetPixel(255, 0).r * 255.0f), "the last pixel is the curve at its last key");
                    Assert.AreEqual(0, Mathf.RoundToInt(lookup.GetPixel(0, 0).r * 255.0f));
                    if (withCurve)
                        Assert.AreEqual(100, Mathf.RoundToInt(lookup.GetPixel(100, 0).g * 255.0f), "a straight curve over its range");
                    Assert.AreEqual(1.0f, lookup.GetPixel(100, 0).a);
                    tonemapping.OnRenderImage(scene.NewTexture(16, 16), null);
                    Assert.IsTrue(ReferenceEquals(lookup, tonemapping.curveTex), "made once");
                    Destroy(tonemapping);
                }
            }
        }

        [Test]
        public void TheAdaptationTextureIsMadeOnceWhiteAndTheActiveTargetIsKept()
        {
            using (var scene = new EffectScene())
            {
                Tonemapping tonemapping = NewTonemapping(scene);
                RenderTexture previous = scene.NewTexture(4, 4);
                scene.device.Active = previous;
                scene.device.calls.Clear();
                Assert.IsTrue(tonemapping.CreateInternalRenderTexture());
                RenderTexture adapted = tonemapping.adaptationTexture;
                Assert.IsTrue(adapted.width == 1 && adapted.height == 1 && adapted.format == RenderTextureFormat.ARGBHalf && adapted.depth == 0);
                Assert.AreEqual(HideFlags.NotSaved, adapted.hideFlags);
                Assert.AreEqual("Active; Clear colour " + Color.white + "; Active", scene.device.Sequence());
                Assert.IsTrue(scene.device.calls[0].destination == adapted && scene.device.calls[2].destination == previous);
                Assert.IsFalse(tonemapping.CreateInternalRenderTexture());
                Assert.IsTrue(ReferenceEquals(adapted, tonemapping.adaptationTexture));
                Destroy(tonemapping);
            }
        }

        // type -> the reduction steps' calls, the final blit and whether it logs.
        [Test]
        public void TheAdaptiveTypesMeasureThroughTheLevelsAndAnUnknownTypeCopies()
        {
            var cases = new[] { new { type = 5, step = "Blit", last = "BlitPass 0", logs = false },
                                new { type = 6, step = "BlitPass 9", last = "BlitPass 10", logs = false },
                                new { type = 7, step = "", last = "Blit", logs = true } };
            foreach (var setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    Tonemapping tonemapping = NewTonemapping(scene);
                    tonemapping.tonemapperType = setting.type;
                    tonemapping.adaptionSpeed = 0.0f;
                    tonemapping.middleGrey = -1.0f;
                    tonemapping.white = 3.0f;
                    tonemapping.CreateInternalRenderTexture();
                    scene.device.calls.Clear();
                    RenderTexture source = scene.NewTexture(64, 32);
                    RenderTexture destination = scene.NewTexture(64, 32);
                    string console = ConsoleCapture.Of(() => tonemapping.OnRenderImage(source, destination),
                                                       EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    string label = "type " + setting.type;
                    var expected = new List<string> { "GetTemporary 256x256 depth 0 ARGBHalf", "Blit" };
                    for (int side = 128; side >= 1; side /= 2)
                        expected.Add("GetTemporary " + side + "x" + side + " depth 0 ARGBHalf");
                    expected.Add("BlitPass 1");
                    for (int i = 0; i < 7 && setting.step.Length != 0; i++)
                        expected.Add(setting.step);
                    expected.Add("BlitPass 2");
                    expected.Add(setting.last);
                    for (int i = 0; i < 9; i++)
                        expected.Add("ReleaseTemporary");
                    Assert.AreEqual(string.Join("; ", expected.ToArray()), scene.device.Sequence(), label);
                    RenderTexture scaled = scene.device.temporaries[0];
                    Assert.IsTrue(scene.device.released[8] == scaled, label + ": the scaled copy goes last");
                    EffectCall adapt = scene.device.Named("BlitPass").Find(call => call.text == "2");
                    Assert.IsTrue(adapt.source == scene.device.temporaries[8] && adapt.destination == tonemapping.adaptationTexture, label);
                    Assert.AreEqual(0.001f, adapt.floats[Tonemapping.kAdaptionSpeedProperty], label);
                    Assert.AreEqual(0.001f, tonemapping.middleGrey, label);
                    Near.Equal(new Vector4(0.001f, 0.001f, 0.001f, 9.0f), tonemapping.TonemapMaterial.GetVector(Tonemapping.kHdrParamsProperty), label);
                    Assert.IsTrue(tonemapping.TonemapMaterial.GetTexture(Tonemapping.kSmallTextureProperty) == tonemapping.adaptationTexture, label);
                    EffectCall last = scene.device.calls[scene.device.calls.Count - 10];
                    Assert.IsTrue(last.source == source && last.destination == destination, label);
                    Assert.AreSequenceEqual(setting.logs ? new[] { "Tonemapping: type 7 has no mapping; the image is copied unchanged." }
                                                         : new string[0], Logged.Messages(console), label);
                    Destroy(tonemapping);
                }
            }
        }

        // adaptive size in -> stored and the levels taken.
        [Test]
        public void TheAdaptiveSizeIsRaisedToTwoAndCapped()
        {
            var cases = new[] { new { size = 1, stored = 2, levels = 1 }, new { size = -5, stored = 2, levels = 1 },
                                new { size = 8, stored = 8, levels = 3 }, new { size = 1 << 20, stored = Tonemapping.kMaxAdaptiveSize, levels = 12 } };
            foreach (var setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    Tonemapping tonemapping = NewTonemapping(scene);
                    tonemapping.tonemapperType = 5;
                    tonemapping.adaptiveTextureSize = setting.size;
                    tonemapping.OnRenderImage(scene.NewTexture(16, 16), null);
                    Assert.AreEqual(setting.stored, tonemapping.adaptiveTextureSize, "size " + setting.size);
                    Assert.AreEqual(1 + setting.levels, scene.device.Named("GetTemporary").Count, "size " + setting.size);
                    Assert.AreEqual("GetTemporary 1x1 depth 0 ARGBHalf", scene.device.Named("GetTemporary").FindLast(call => true).name + " " +
                                    scene.device.Named("GetTemporary").FindLast(call => true).text, "size " + setting.size);
                    Destroy(tonemapping);
                }
            }
        }
    }
}
