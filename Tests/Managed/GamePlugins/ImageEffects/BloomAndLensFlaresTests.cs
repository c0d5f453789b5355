using System.Collections.Generic;
using System.Text;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class BloomAndLensFlaresTests
    {
        const float kUnit = 1.0f / 512.0f;

        class Bloom
        {
            public BloomAndLensFlares effect;
            public Shader[] shaders;
            public RenderTexture source;
            public RenderTexture destination;
        }

        // The seven shaders in the resource check's order, stand-ins with the real passes.
        static Bloom NewBloom(EffectScene scene, int width = 480, int height = 320,
                              RenderTextureFormat format = RenderTextureFormat.Default)
        {
            var effect = scene.Add<BloomAndLensFlares>(scene.NewCamera());
            string[] textures = { BloomAndLensFlares.kColorBufferProperty };
            var shaders = new[] { scene.NewShader("Test/ScreenBlend", 4, textures), scene.NewShader("Test/LensFlare", 1),
                                  scene.NewShader("Test/Vignette", 1), scene.NewShader("Test/SeparableBlur", 1),
                                  scene.NewShader("Test/Add", 1), scene.NewShader("Test/Streak", 4),
                                  scene.NewShader("Test/BrightPass", 1) };
            effect.screenBlendShader = shaders[0];
            effect.lensFlareShader = shaders[1];
            effect.vignetteShader = shaders[2];
            effect.separableBlurShader = shaders[3];
            effect.addShader = shaders[4];
            effect.streakShader = shaders[5];
            effect.brightPassShader = shaders[6];
            scene.device.watchedVectors.Add(BloomAndLensFlares.kOffsetsProperty);
            scene.device.watchedVectors.Add(BloomAndLensFlares.kThresholdProperty);
            scene.device.watchedVectors.Add(BloomAndLensFlares.kTintColorProperty);
            scene.device.watchedFloats.Add(BloomAndLensFlares.kStretchWidthProperty);
            scene.device.watchedFloats.Add(BloomAndLensFlares.kIntensityProperty);
            scene.device.watchedFloats.Add(BloomAndLensFlares.kAlphaMaskProperty);
            scene.device.watchedTextures.Add(BloomAndLensFlares.kColorBufferProperty);
            var source = new RenderTexture(width, height, 0, format);
            scene.device.temporaries.Add(source);
            return new Bloom { effect = effect, shaders = shaders, source = source, destination = scene.NewTexture(width, height) };
        }

        // The frame's blits as "material[pass] from>to", textures named S, D, H and Q1-Q3 by the
        // order they were taken in.
        static string Blits(EffectScene scene, Bloom bloom)
        {
            BloomAndLensFlares effect = bloom.effect;
            var materials = new Dictionary<Material, string>();
            Material[] made = { effect.ScreenBlendMaterial, effect.LensFlareMaterial, effect.VignetteMaterial, effect.SeparableBlurMaterial,
                                effect.AddMaterial, effect.StreakMaterial, effect.BrightPassMaterial };
            string[] names = { "screen", "flare", "vignette", "blur", "add", "streak", "bright" };
            for (int i = 0; i < made.Length; i++)
            {
                if (made[i] != null)
                    materials[made[i]] = names[i];
            }
            var textures = new Dictionary<Texture, string> { { bloom.source, "S" }, { bloom.destination, "D" } };
            int taken = 0;
            var text = new StringBuilder();
            foreach (EffectCall call in scene.device.calls)
            {
                if (call.name == "GetTemporary")
                    textures[call.destination] = taken++ == 0 ? "H" : "Q" + (taken - 1);
                if (!call.name.StartsWith("Blit"))
                    continue;
                if (text.Length != 0)
                    text.Append("; ");
                text.Append(call.material != null ? materials[call.material] : "copy");
                if (call.name == "BlitPass")
                    text.Append("[" + call.text + "]");
                text.Append(" " + textures[call.source] + ">" + textures[call.destination]);
            }
            return text.ToString();
        }

        [Test]
        public void TheResourceCheckNamesEveryUnsupportedShaderInItsOrderThenTurnsOff()
        {
            using (var scene = new EffectScene())
            {
                Bloom bloom = NewBloom(scene);
                Assert.IsTrue(bloom.effect.CheckResources(), "flares off still needs all seven, and all are here");
                int[] order = { 6, 2, 0 };
                foreach (int i in order)
                    scene.device.unsupported.Add(bloom.shaders[i]);
                string console = ConsoleCapture.Of(() => bloom.effect.OnRenderImage(bloom.source, bloom.destination),
                                                   EffectProbe.BeginConsole, EffectProbe.EndConsole);
                var expected = new List<string>();
                foreach (int i in new[] { 0, 2, 6 })
                    expected.Add("The shader " + bloom.shaders[i].ToString() + " of " + bloom.effect.ToString() +
                                 " cannot run on this device, so the effect turns itself off.");
                expected.Add("The image effect " + bloom.effect.ToString() + " is off: this device does not support it.");
                Assert.AreSequenceEqual(expected, Logged.Messages(console));
                Assert.IsFalse(bloom.effect.enabled);
                Assert.AreEqual("copy S>D", Blits(scene, bloom));
            }
        }

        // (hdr setting, source format, camera hdr, device hdr) -> hdr active.
        [Test]
        public void HighDynamicRangeRunsWhenAskedOrWhenTheCameraRendersSoAndTheDeviceCan()
        {
            var cases = new[] {
                new { setting = 0, format = RenderTextureFormat.Default, cameraHdr = true, deviceHdr = true, active = false },
                new { setting = 0, format = RenderTextureFormat.ARGBHalf, cameraHdr = true, deviceHdr = true, active = true },
                new { setting = 0, format = RenderTextureFormat.ARGBHalf, cameraHdr = false, deviceHdr = true, active = false },
                new { setting = 0, format = RenderTextureFormat.ARGBHalf, cameraHdr = true, deviceHdr = false, active = false },
                new { setting = 1, format = RenderTextureFormat.Default, cameraHdr = false, deviceHdr = true, active = true },
                new { setting = 1, format = RenderTextureFormat.Default, cameraHdr = false, deviceHdr = false, active = false },
                new { setting = 2, format = RenderTextureFormat.ARGBHalf, cameraHdr = true, deviceHdr = true, active = false } };
            foreach (var setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    Bloom bloom = NewBloom(scene, 480, 320, setting.format);
                    string label = setting.ToString();
                    bloom.effect.hdrSetting = setting.setting;
                    bloom.effect.blendMode = 0;
                    scene.device.camerasRenderHdr = setting.cameraHdr;
                    if (setting.deviceHdr)
                        scene.device.formats.Add(RenderTextureFormat.ARGBHalf);
                    bloom.effect.OnRenderImage(bloom.source, bloom.destination);
                    Assert.AreEqual(setting.active, bloom.effect.hdrActive, label);
                    string format = setting.active ? "ARGBHalf" : "Default";
                    foreach (EffectCall taken in scene.device.Named("GetTemporary"))
                        Assert.IsTrue(taken.text.EndsWith(" " + format), label + ": " + taken.text);
                    var passes = scene.device.Named("BlitPass");
                    Assert.AreEqual(setting.active ? "1" : "0", passes[passes.Count - 1].text, label + ": the final blend");
                    EffectCall bright = scene.device.Named("BlitMaterial")[0];
                    Near.Equal(new Vector4(0.5f, setting.active ? 1.0f : 2.0f, 0.0f, 0.0f), bright.vectors[BloomAndLensFlares.kThresholdProperty], label);
                    Assert.AreEqual(0.5f, bright.floats[BloomAndLensFlares.kAlphaMaskProperty], label);
                    bloom.effect.enabled = false;
                }
            }
        }

        [Test]
        public void TheBloomHalvesQuartersAndBlursWiderEachPassThenBlendsOverTheImage()
        {
            using (var scene = new EffectScene())
            {
                Bloom bloom = NewBloom(scene);
                bloom.effect.bloomPasses = 3;
                bloom.effect.bloomStrength = 0.7f;
                bloom.effect.OnRenderImage(bloom.source, bloom.destination);
                var taken = new List<string>();
                foreach (EffectCall call in scene.device.Named("GetTemporary"))
                    taken.Add(call.text);
                Assert.AreSequenceEqual(new[] { "240x160 depth 0 Default", "120x80 depth 0 Default", "120x80 depth 0 Default",
                                                "120x80 depth 0 Default" }, taken);
                Assert.AreEqual("screen[2] S>H; screen[2] H>Q1; bright Q1>Q2; blur Q2>Q3; blur Q3>Q1; blur Q1>Q3; blur Q3>Q1; " +
                                "blur Q1>Q3; blur Q3>Q1; screen[1] Q1>D", Blits(scene, bloom));
                Assert.IsTrue(scene.device.released[0] == scene.device.temporaries[1], "the half-size one goes at once");
                Assert.AreEqual(4, scene.device.released.Count);
                var blurs = scene.device.calls.FindAll(call => call.material == bloom.effect.SeparableBlurMaterial);
                for (int i = 0; i < 3; i++)
                {
                    float spread = (1.0f + 0.5f * i) * 1.5f;
                    Near.Equal(new Vector4(0.0f, spread * kUnit, 0.0f, 0.0f), blurs[2 * i].vectors[BloomAndLensFlares.kOffsetsProperty], "down " + i);
                    Near.Equal(new Vector4(spread / 1.5f * kUnit, 0.0f, 0.0f, 0.0f), blurs[2 * i + 1].vectors[BloomAndLensFlares.kOffsetsProperty], "across " + i);
                }
                EffectCall final = scene.device.calls.FindLast(call => call.name == "BlitPass");
                Assert.AreEqual(0.7f, final.floats[BloomAndLensFlares.kIntensityProperty]);
                Assert.IsTrue(final.textures[BloomAndLensFlares.kColorBufferProperty] == bloom.source);
                bloom.effect.enabled = false;
            }
        }

        // bloom passes in -> stored; streak passes in -> stored.
        [Test]
        public void PassCountsAreKeptBetweenOneOrNoneAndTheCap()
        {
            int[,] cases = { { 0, 1, -3, 0 }, { -5, 1, 0, 0 }, { 4, 4, 5, 5 }, { 1000000, BloomAndLensFlares.kMaxPasses, 1000000, BloomAndLensFlares.kMaxPasses } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    Bloom bloom = NewBloom(scene, 64, 64);
                    bloom.effect.flaresOn = true;
                    bloom.effect.bloomPasses = cases[i, 0];
                    bloom.effect.streakPasses = cases[i, 2];
                    bloom.effect.OnRenderImage(bloom.source, bloom.destination);
                    Assert.AreEqual(cases[i, 1], bloom.effect.bloomPasses, "bloom " + cases[i, 0]);
                    Assert.AreEqual(cases[i, 3], bloom.effect.streakPasses, "streaks " + cases[i, 2]);
                    int blurs = scene.device.calls.FindAll(call => call.material == bloom.effect.SeparableBlurMaterial).Count;
                    Assert.AreEqual(2 * cases[i, 1] + 2 * cases[i, 3], blurs, "case " + i);
                    bloom.effect.enabled = false;
                }
            }
        }

        // flare mode -> the blits after the bloom's one pass, up to the final blend.
        [Test]
        public void EachFlareModeRunsItsSequenceTheStreaksStartingFromTheLastVerticalBlur()
        {
            const string head = "screen[2] S>H; screen[2] H>Q1; bright Q1>Q2; blur Q2>Q3; blur Q3>Q1; ";
            const string streaks = "streak[2] Q3>Q2; streak[3] Q2>Q3; streak[1] Q3>Q2; streak[1] Q2>Q3; streak[1] Q3>Q2; " +
                                   "blur Q2>Q3; blur Q3>Q2; ";
            var cases = new Dictionary<int, string> {
                { 0, "bright Q1>Q3; vignette Q3>Q2; flare Q2>Q1; " },
                { 1, streaks + "add Q2>Q1; " },
                { 2, streaks + "vignette Q2>Q3; flare Q3>Q2; add Q2>Q1; " },
                { 3, "" } };
            foreach (KeyValuePair<int, string> mode in cases)
            {
                using (var scene = new EffectScene())
                {
                    Bloom bloom = NewBloom(scene);
                    BloomAndLensFlares effect = bloom.effect;
                    effect.bloomPasses = 1;
                    effect.streakPasses = 1;
                    effect.flaresOn = true;
                    effect.flareMode = mode.Key;
                    effect.flareStrength = 2.0f;
                    effect.OnRenderImage(bloom.source, bloom.destination);
                    Assert.AreEqual(head + mode.Value + "screen[1] Q1>D", Blits(scene, bloom), "mode " + mode.Key);
                    if (mode.Key == 3)
                        continue;
                    if (mode.Key != 1)
                        Near.Equal(new Vector4(0.8f, 0.4f, 0.0f, 0.75f) * 2.0f,
                                   effect.LensFlareMaterial.GetVector(BloomAndLensFlares.kFlareColorProperties[3]), "mode " + mode.Key);
                    if (mode.Key == 0)
                    {
                        EffectCall flareBright = scene.device.calls.FindAll(call => call.material == effect.BrightPassMaterial)[1];
                        Near.Equal(new Vector4(0.3f, 1.0f / 0.7f, 0.0f, 0.0f), flareBright.vectors[BloomAndLensFlares.kThresholdProperty]);
                        Assert.AreEqual(0.0f, flareBright.floats[BloomAndLensFlares.kAlphaMaskProperty]);
                        Assert.AreEqual(0.975f, scene.device.calls.Find(call => call.material == effect.VignetteMaterial)
                                                    .floats[BloomAndLensFlares.kIntensityProperty]);
                        continue;
                    }
                    var streak = scene.device.calls.FindAll(call => call.material == effect.StreakMaterial);
                    Near.Equal(new Vector4(0.3f, 1.0f / 0.7f, 0.0f, 0.0f), streak[0].vectors[BloomAndLensFlares.kThresholdProperty]);
                    Color tint = new Color(0.4f, 0.4f, 0.8f, 0.75f) * 0.75f * 2.0f;
                    Near.Equal(new Vector4(tint.r, tint.g, tint.b, tint.a), streak[0].vectors[BloomAndLensFlares.kTintColorProperty]);
                    Near.Equal(new Vector4(1.5f / 1.5f * kUnit, 0.0f, 0.0f, 0.0f), streak[2].vectors[BloomAndLensFlares.kOffsetsProperty]);
                    Assert.AreSequenceEqual(new[] { 3.5f, 7.0f, 14.0f },
                                            new[] { streak[2].floats[BloomAndLensFlares.kStretchWidthProperty],
                                                    streak[3].floats[BloomAndLensFlares.kStretchWidthProperty],
                                                    streak[4].floats[BloomAndLensFlares.kStretchWidthProperty] });
                    var blurs = scene.device.calls.FindAll(call => call.material == effect.SeparableBlurMaterial);
                    Near.Equal(new Vector4(2.0f * 3.5f / 1.5f * kUnit, 0.0f, 0.0f, 0.0f), blurs[2].vectors[BloomAndLensFlares.kOffsetsProperty]);
                    Near.Equal(new Vector4(2.0f * 3.5f / 1.5f * kUnit, 0.0f, 0.0f, 0.0f), blurs[3].vectors[BloomAndLensFlares.kOffsetsProperty]);
                    Assert.AreEqual(1.0f, scene.device.calls.Find(call => call.material == effect.AddMaterial)
                                              .floats[BloomAndLensFlares.kIntensityProperty]);
                    effect.enabled = false;
                }
            }
        }

        [Test]
        public void TheVignetteMaskReplacesTheVignetteMaterialWithTheMaskedScreenPass()
        {
            using (var scene = new EffectScene())
            {
                Bloom bloom = NewBloom(scene);
                var mask = new Texture2D(8, 8);
                bloom.effect.flareVignetteMask = mask;
                bloom.effect.flaresOn = true;
                bloom.effect.flareMode = 0;
                bloom.effect.bloomPasses = 1;
                bloom.effect.OnRenderImage(bloom.source, bloom.destination);
                Assert.AreEqual("screen[2] S>H; screen[2] H>Q1; bright Q1>Q2; blur Q2>Q3; blur Q3>Q1; bright Q1>Q3; screen[3] Q3>Q2; " +
                                "flare Q2>Q1; screen[1] Q1>D", Blits(scene, bloom));
                Assert.IsTrue(scene.device.Named("BlitPass")[2].textures[BloomAndLensFlares.kColorBufferProperty] == mask);
                bloom.effect.enabled = false;
                Object.DestroyImmediate(mask);
            }
        }

        // blend mode -> the final pass without high dynamic range.
        [Test]
        public void TheFinalBlendIsTheBlendModeKeptToScreenOrAdd()
        {
            int[,] cases = { { 0, 0 }, { 1, 1 }, { 7, 1 }, { -2, 0 } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    Bloom bloom = NewBloom(scene, 64, 64);
                    bloom.effect.blendMode = cases[i, 0];
                    bloom.effect.OnRenderImage(bloom.source, bloom.destination);
                    Assert.AreEqual(cases[i, 1].ToString(), scene.device.calls.FindLast(call => call.name == "BlitPass").text,
                                    "blend mode " + cases[i, 0]);
                    bloom.effect.enabled = false;
                }
            }
        }
    }
}
