using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class NoiseEffectTests
    {
        static NoiseEffect NewNoise(EffectScene scene)
        {
            var noise = scene.Add<NoiseEffect>(scene.NewCamera());
            string[] textures = { NoiseEffect.kGrainTextureProperty, NoiseEffect.kScratchTextureProperty };
            noise.grainShader = scene.NewShader("Test/Grain", 1, textures);
            noise.colorGrainShader = scene.NewShader("Test/ColorGrain", 1, textures);
            noise.grainTexture = scene.NewTexture(16, 8);
            noise.scratchTexture = scene.NewTexture(32, 64);
            scene.device.watchedVectors.Add(NoiseEffect.kGrainOffsetScaleProperty);
            scene.device.watchedVectors.Add(NoiseEffect.kScratchOffsetScaleProperty);
            scene.device.watchedVectors.Add(NoiseEffect.kIntensityProperty);
            return noise;
        }

        [Test]
        public void StartNeedsBothShadersAndTheGrainOneAndFallsBackWithoutTheColouredOne()
        {
            string[] cases = { "supported", "no image effects", "no grain", "no colour grain", "unsupported grain",
                               "unsupported colour grain" };
            foreach (string setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    NoiseEffect noise = NewNoise(scene);
                    scene.device.imageEffects = setting != "no image effects";
                    if (setting == "unsupported grain")
                        scene.device.unsupported.Add(noise.grainShader);
                    if (setting == "unsupported colour grain")
                        scene.device.unsupported.Add(noise.colorGrainShader);
                    if (setting == "no grain")
                        noise.grainShader = null;
                    if (setting == "no colour grain")
                        noise.colorGrainShader = null;
                    string console = ConsoleCapture.Of(noise.Start, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    bool stays = setting == "supported" || setting == "unsupported colour grain";
                    Assert.AreEqual(stays, noise.enabled, setting);
                    Assert.AreEqual(setting == "unsupported colour grain", noise.useFallback, setting);
                    bool missing = setting.StartsWith("no ") && setting != "no image effects";
                    Assert.AreSequenceEqual(missing ? new[] { "NoiseEffect needs both its grain shaders: " + noise.ToString() }
                                                    : new string[0], Logged.Messages(console), setting);
                    noise.enabled = false;
                }
            }
        }

        // (monochrome, fallback) -> whether the coloured material is drawn with.
        [Test]
        public void TheMaterialIsTheColouredOneOnlyWithoutMonochromeAndFallback()
        {
            bool[,] cases = { { true, false, false }, { false, false, true }, { false, true, false }, { true, true, false } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    NoiseEffect noise = NewNoise(scene);
                    noise.monochromeGrain = cases[i, 0];
                    noise.useFallback = cases[i, 1];
                    Material drawn = noise.material;
                    string label = "monochrome " + cases[i, 0] + ", fallback " + cases[i, 1];
                    Assert.IsTrue(drawn.shader == (cases[i, 2] ? noise.colorGrainShader : noise.grainShader), label);
                    Assert.AreEqual((HideFlags)13, drawn.hideFlags, label);
                    noise.OnRenderImage(scene.NewTexture(8, 8), null);
                    Assert.IsTrue(scene.device.Named("BlitMaterial")[0].material == drawn, label);
                    noise.monochromeGrain = false;
                    noise.useFallback = false;
                    Assert.AreEqual(cases[i, 2], ReferenceEquals(noise.material, drawn), label + ": the coloured one is made once");
                    noise.enabled = false;
                    Assert.IsTrue(drawn == null, label + ": disabling destroys it");
                }
            }
        }

        [Test]
        public void SanitizeClampsAndStoresEveryParameter()
        {
            using (var scene = new EffectScene())
            {
                NoiseEffect noise = NewNoise(scene);
                noise.grainIntensityMin = -1.0f;
                noise.grainIntensityMax = 9.0f;
                noise.scratchIntensityMin = -0.5f;
                noise.scratchIntensityMax = 6.0f;
                noise.scratchRate = 0.0f;
                noise.scratchJitter = 2.0f;
                noise.grainSize = 0.0f;
                noise.SanitizeParameters();
                Assert.AreSequenceEqual(new[] { 0.0f, 5.0f, 0.0f, 5.0f, 1.0f, 1.0f, 0.1f },
                                        new[] { noise.grainIntensityMin, noise.grainIntensityMax, noise.scratchIntensityMin,
                                                noise.scratchIntensityMax, noise.scratchRate, noise.scratchJitter, noise.grainSize });
                noise.scratchRate = 45.0f;
                noise.grainSize = 80.0f;
                noise.SanitizeParameters();
                Assert.AreEqual(30.0f, noise.scratchRate);
                Assert.AreEqual(50.0f, noise.grainSize);
                noise.enabled = false;
            }
        }

        // The draws under a fixed seed, replayed in the effect's order: a new scratch place when
        // the timer ran out, then the grain offset, the scratch jitter and the two intensities.
        [Test]
        public void AFrameFeedsTheRandomOffsetsScreenTilingsAndIntensitiesInOrder()
        {
            using (var scene = new EffectScene())
            {
                NoiseEffect noise = NewNoise(scene);
                noise.grainSize = 4.0f;
                noise.scratchRate = 5.0f;
                noise.scratchJitter = 0.5f;
                EffectProbe.SetFrameTime(0.05f);
                RenderTexture source = scene.NewTexture(20, 10);
                RenderTexture destination = scene.NewTexture(20, 10);
                Random.seed = 1234;
                noise.OnRenderImage(source, destination);
                Random.seed = 1234;
                float timer = Random.value * 2.0f / 5.0f, x = Random.value, y = Random.value;
                float gx = Random.value, gy = Random.value, jx = Random.value, jy = Random.value;
                float grain = Random.Range(0.1f, 0.2f), scratch = Random.Range(0.05f, 0.25f);
                Assert.AreEqual(64, Screen.width);
                EffectCall blit = scene.device.Named("BlitMaterial")[0];
                Assert.IsTrue(blit.source == source && blit.destination == destination && blit.material == noise.material);
                Near.Equal(timer - 0.05f, noise.scratchTimeLeft, "the timer");
                Near.Equal(new Vector4(gx, gy, 64.0f / 16.0f / 4.0f, 64.0f / 8.0f / 4.0f),
                           blit.vectors[NoiseEffect.kGrainOffsetScaleProperty], "grain, the screen's size over the texture's");
                Near.Equal(new Vector4(x + jx * 0.5f, y + jy * 0.5f, 64.0f / 32.0f, 64.0f / 64.0f),
                           blit.vectors[NoiseEffect.kScratchOffsetScaleProperty], "scratch");
                Near.Equal(new Vector4(grain, scratch, 0.0f, 0.0f), blit.vectors[NoiseEffect.kIntensityProperty], "intensity");
                Assert.IsTrue(noise.material.GetTexture(NoiseEffect.kGrainTextureProperty) == noise.grainTexture);
                Assert.IsTrue(noise.material.GetTexture(NoiseEffect.kScratchTextureProperty) == noise.scratchTexture);

                // Time is left on the timer (or not, if the first draw was tiny): the scratch
                // stays unless it ran out.
                bool jumps = noise.scratchTimeLeft <= 0.0f;
                float left = noise.scratchTimeLeft;
                Random.seed = 99;
                noise.OnRenderImage(source, destination);
                Random.seed = 99;
                if (jumps)
                {
                    left = Random.value * 2.0f / 5.0f;
                    x = Random.value;
                    y = Random.value;
                }
                gx = Random.value;
                Near.Equal(left - 0.05f, noise.scratchTimeLeft, "the second timer");
                Near.Equal(x, noise.scratchX);
                Near.Equal(gx, scene.device.Named("BlitMaterial")[1].vectors[NoiseEffect.kGrainOffsetScaleProperty].x);
                noise.enabled = false;
            }
        }

        [Test]
        public void WithoutItsTexturesItCopiesTheImageAndSaysSoOnce()
        {
            foreach (string missing in new[] { "grain", "scratch" })
            {
                using (var scene = new EffectScene())
                {
                    NoiseEffect noise = NewNoise(scene);
                    if (missing == "grain")
                        noise.grainTexture = null;
                    else
                        noise.scratchTexture = null;
                    RenderTexture source = scene.NewTexture(8, 8);
                    string console = ConsoleCapture.Of(() => {
                        noise.OnRenderImage(source, null);
                        noise.OnRenderImage(source, null);
                    }, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreSequenceEqual(new[] { "NoiseEffect has no grain or scratch texture, so the image is copied unchanged: " +
                                                    noise.ToString() }, Logged.Messages(console), missing);
                    Assert.AreEqual("Blit; Blit", scene.device.Sequence(), missing);
                    Assert.IsTrue(scene.device.calls[0].source == source && scene.device.calls[0].destination == null);
                    noise.enabled = false;
                }
            }
        }
    }
}
