using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class NoiseAndGrainTests
    {
        static NoiseAndGrain NewGrain(EffectScene scene, int noiseSize)
        {
            var grain = scene.Add<NoiseAndGrain>(scene.NewCamera());
            grain.noiseShader = scene.NewShader("Test/Grain", 1, NoiseAndGrain.kNoiseTextureProperty);
            grain.noiseTexture = new Texture2D(noiseSize, noiseSize);
            return grain;
        }

        static void Destroy(NoiseAndGrain grain)
        {
            grain.enabled = false;
            if (grain.noiseTexture != null)
                Object.DestroyImmediate(grain.noiseTexture);
        }

        static float Number(string text)
        {
            return float.Parse(text, System.Globalization.CultureInfo.InvariantCulture);
        }

        [Test]
        public void ASixtyFourTexelNoiseTilesA480By320TargetInEightColumnsOfFiveRows()
        {
            using (var scene = new EffectScene())
            {
                NoiseAndGrain grain = NewGrain(scene, 64);
                grain.noiseFilter = 0;
                grain.channelNoise = new Vector3(1.0f, 0.5f, 0.25f);
                grain.noiseIntensity = 2.0f;
                RenderTexture source = scene.NewTexture(480, 320);
                RenderTexture destination = scene.NewTexture(480, 320);
                Random.seed = 42;
                grain.OnRenderImage(source, destination);
                Assert.AreEqual("Active; PushMatrix; LoadOrtho; SetPass 0; Begin 7",
                                RecordingEffectDevice.Sequence(scene.device.calls.GetRange(0, 5)));
                Assert.IsTrue(scene.device.calls[0].destination == destination && grain.NoiseMaterial.mainTexture == source);
                Assert.AreEqual(1, scene.device.Named("Begin").Count, "one batch");
                var vertices = scene.device.Named("Vertex3");
                Assert.AreEqual(8 * 5 * 4, vertices.Count);
                float right = 0.0f, top = 0.0f;
                foreach (EffectCall vertex in vertices)
                {
                    string[] xyz = vertex.text.Split(' ');
                    Assert.AreEqual(0.1f, Number(xyz[2]), "depth");
                    right = Mathf.Max(right, Number(xyz[0]));
                    top = Mathf.Max(top, Number(xyz[1]));
                }
                Assert.IsTrue(right > 1.0f && top >= 1.0f, "the last column reaches past the edge: " + right + ", " + top);

                Random.seed = 42;
                var units = scene.device.Named("MultiTexCoord2");
                const float d = 1.0f / 64.0f;
                for (int quad = 0; quad < 40; quad++)
                {
                    float u = Mathf.Floor(Random.value * 64.0f) / 64.0f, v = Mathf.Floor(Random.value * 64.0f) / 64.0f;
                    string[] expected = { "0 " + u + " " + v, "1 0 0", "0 " + (u + d) + " " + v, "1 1 0",
                                          "0 " + (u + d) + " " + (v + d), "1 1 1", "0 " + u + " " + (v + d), "1 0 1" };
                    for (int i = 0; i < expected.Length; i++)
                        Assert.AreEqual(expected[i], units[8 * quad + i].text, "quad " + quad + ", coordinate " + i);
                    Assert.AreEqual(0.0f, (u * 64.0f) % 1.0f, "whole texels");
                }
                Assert.AreEqual(FilterMode.Point, grain.noiseTexture.filterMode);
                Near.Equal(new Vector4(1.0f, 0.5f, 0.25f, 0.0f), grain.NoiseMaterial.GetVector(NoiseAndGrain.kChannelNoiseProperty));
                Near.Equal(new Vector4(24.0f, 28.0f, 34.0f, 0.0f), grain.NoiseMaterial.GetVector(NoiseAndGrain.kChannelTilingProperty));
                Near.Equal(new Vector4(2.0f, 1.0f, 1.0f, 0.0f), grain.NoiseMaterial.GetVector(NoiseAndGrain.kAmountProperty));
                Assert.IsTrue(grain.NoiseMaterial.GetTexture(NoiseAndGrain.kNoiseTextureProperty) == grain.noiseTexture);
                Destroy(grain);
            }
        }

        [Test]
        public void ANoiseAsWideAsTheSourceGivesOneColumn()
        {
            using (var scene = new EffectScene())
            {
                NoiseAndGrain grain = NewGrain(scene, 64);
                grain.OnRenderImage(scene.NewTexture(64, 16), null);
                var left = new HashSet<string>();
                foreach (EffectCall vertex in scene.device.Named("Vertex3"))
                    left.Add(vertex.text.Split(' ')[0]);
                Assert.AreEqual(2, left.Count, "x 0 and 1 only");
                Assert.AreEqual(4, scene.device.Named("Vertex3").Count, "a row of aspect 4 covers it");
                Assert.AreEqual(FilterMode.Bilinear, grain.noiseTexture.filterMode);
                Destroy(grain);
            }
        }

        [Test]
        public void WithoutItsNoiseTextureItCopiesTheImageAndSaysSoOnce()
        {
            using (var scene = new EffectScene())
            {
                NoiseAndGrain grain = NewGrain(scene, 64);
                Object.DestroyImmediate(grain.noiseTexture);
                grain.noiseTexture = null;
                RenderTexture source = scene.NewTexture(16, 16);
                string console = ConsoleCapture.Of(() => {
                    grain.OnRenderImage(source, null);
                    grain.OnRenderImage(source, null);
                }, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.AreEqual("Blit; Blit", scene.device.Sequence());
                Assert.AreSequenceEqual(new[] { "NoiseAndGrain has no noise texture, so the image is copied unchanged: " + grain.ToString() },
                                        Logged.Messages(console));
                Destroy(grain);
            }
        }
    }
}
