using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class ContrastStretchEffectTests
    {
        static ContrastStretchEffect NewStretch(EffectScene scene)
        {
            var stretch = scene.Add<ContrastStretchEffect>(scene.NewCamera());
            stretch.luminanceShader = scene.NewShader("Test/Luminance", 1);
            stretch.reduceShader = scene.NewShader("Test/Reduce", 1);
            stretch.adaptShader = scene.NewShader("Test/Adapt", 1, ContrastStretchEffect.kCurrentLuminanceProperty);
            stretch.applyShader = scene.NewShader("Test/Apply", 1, ContrastStretchEffect.kAdaptTextureProperty);
            scene.device.watchedVectors.Add(ContrastStretchEffect.kAdaptParamsProperty);
            scene.device.watchedTextures.Add(ContrastStretchEffect.kAdaptTextureProperty);
            scene.device.watchedTextures.Add(ContrastStretchEffect.kCurrentLuminanceProperty);
            return stretch;
        }

        [Test]
        public void AFrameReducesToOneTexelAdaptsAndAppliesReleasingEveryTemporary()
        {
            using (var scene = new EffectScene())
            {
                ContrastStretchEffect stretch = NewStretch(scene);
                RenderTexture source = scene.NewTexture(480, 320);
                RenderTexture destination = scene.NewTexture(480, 320);
                stretch.OnRenderImage(source, destination);
                var sizes = new List<string>();
                foreach (EffectCall call in scene.device.Named("GetTemporary"))
                    sizes.Add(call.text.Split(' ')[0]);
                Assert.AreEqual("480x320 240x160 120x80 60x40 30x20 15x10 7x5 3x2 1x1", string.Join(" ", sizes.ToArray()));
                var blits = scene.device.Named("BlitMaterial");
                Assert.AreEqual(1 + 8 + 2, blits.Count);
                Assert.IsTrue(blits[0].material == stretch.materialLum && blits[0].source == source);
                for (int level = 1; level <= 8; level++)
                {
                    Assert.IsTrue(blits[level].material == stretch.materialReduce, "level " + level);
                    Assert.IsTrue(blits[level].source == scene.device.temporaries[level - 1] &&
                                  blits[level].destination == scene.device.temporaries[level], "level " + level);
                }
                RenderTexture summary = scene.device.temporaries[8];
                EffectCall adapt = blits[9], apply = blits[10];
                Assert.IsTrue(adapt.material == stretch.materialAdapt && adapt.textures[ContrastStretchEffect.kCurrentLuminanceProperty] == summary);
                Assert.IsTrue(apply.material == stretch.materialApply && apply.source == source && apply.destination == destination);
                Assert.AreEqual(9, scene.device.released.Count);
                foreach (RenderTexture temporary in scene.device.temporaries)
                    Assert.IsTrue(scene.device.released.Contains(temporary), "every temporary is released in the frame");
                Assert.IsTrue(scene.device.released[8] == summary && scene.device.calls[scene.device.calls.Count - 1].name == "ReleaseTemporary",
                              "the summary goes last, after the apply");

                scene.device.calls.Clear();
                stretch.OnRenderImage(scene.NewTexture(1, 1), null);
                Assert.AreEqual("GetTemporary 1x1 depth 0 Default; BlitMaterial; BlitMaterial; BlitMaterial; ReleaseTemporary",
                                scene.device.Sequence(), "a 1 x 1 source skips the reduction");
                stretch.enabled = false;
            }
        }

        // (speed, frame time) -> blend factor.
        [Test]
        public void TheBlendClosesTheGapBySpeedPerThirtiethOfASecondAndAtLeastOnePercent()
        {
            float[,] cases = { { 0.02f, 0.0f, 0.01f }, { 1.0f, 0.016f, 1.0f }, { 1.0f, 0.5f, 1.0f },
                               { 0.02f, 1.0f / 30.0f, 0.02f }, { 0.5f, 2.0f / 30.0f, 0.75f }, { 0.3f, 1.0f / 30.0f, 0.3f } };
            for (int i = 0; i < cases.GetLength(0); i++)
            {
                using (var scene = new EffectScene())
                {
                    ContrastStretchEffect stretch = NewStretch(scene);
                    stretch.adaptationSpeed = cases[i, 0];
                    stretch.limitMinimum = 0.1f;
                    stretch.limitMaximum = 0.7f;
                    EffectProbe.SetFrameTime(cases[i, 1]);
                    stretch.CalculateAdaptation(scene.NewTexture(1, 1));
                    string label = "speed " + cases[i, 0] + ", frame " + cases[i, 1];
                    Near.Equal(new Vector4(cases[i, 2], 0.1f, 0.7f, 0.0f),
                               scene.device.calls[0].vectors[ContrastStretchEffect.kAdaptParamsProperty], label);
                    stretch.enabled = false;
                }
            }
        }

        [Test]
        public void TheTwoAdaptTexturesSwapEveryFrame()
        {
            using (var scene = new EffectScene())
            {
                ContrastStretchEffect stretch = NewStretch(scene);
                RenderTexture first = stretch.adaptTextures[0], second = stretch.adaptTextures[1];
                RenderTexture source = scene.NewTexture(2, 2);
                RenderTexture[,] expected = { { first, second }, { second, first }, { first, second } };
                for (int frame = 0; frame < 3; frame++)
                {
                    scene.device.calls.Clear();
                    stretch.OnRenderImage(source, null);
                    var blits = scene.device.Named("BlitMaterial");
                    EffectCall adapt = blits[blits.Count - 2], apply = blits[blits.Count - 1];
                    Assert.IsTrue(adapt.source == expected[frame, 0] && adapt.destination == expected[frame, 1], "frame " + frame);
                    Assert.IsTrue(apply.textures[ContrastStretchEffect.kAdaptTextureProperty] == expected[frame, 1], "frame " + frame);
                    Assert.AreEqual((frame + 1) % 2, stretch.currentAdaptIndex, "frame " + frame);
                }
                stretch.enabled = false;
            }
        }

        [Test]
        public void EnablingMakesTheOneTexelTexturesAndDisablingDestroysThemWithTheMaterials()
        {
            using (var scene = new EffectScene())
            {
                ContrastStretchEffect stretch = NewStretch(scene);
                RenderTexture[] made = { stretch.adaptTextures[0], stretch.adaptTextures[1] };
                foreach (RenderTexture texture in made)
                {
                    Assert.IsTrue(texture != null && texture.width == 1 && texture.height == 1);
                    Assert.AreEqual(24, texture.depth, "32 bits ask for the deepest buffer, of 24 bits");
                    Assert.AreEqual((HideFlags)13, texture.hideFlags);
                }
                Material[] materials = { stretch.materialLum, stretch.materialReduce, stretch.materialAdapt, stretch.materialApply };
                foreach (Material material in materials)
                    Assert.AreEqual((HideFlags)13, material.hideFlags);
                stretch.enabled = false;
                Assert.IsTrue(made[0] == null && made[1] == null, "both textures destroyed");
                Assert.IsTrue(ReferenceEquals(stretch.adaptTextures[0], null) && ReferenceEquals(stretch.adaptTextures[1], null),
                              "the slots are emptied");
                foreach (Material material in materials)
                    Assert.IsTrue(material == null, "every material destroyed");
                stretch.enabled = true;
                Assert.IsTrue(stretch.adaptTextures[0] != null && stretch.adaptTextures[1] != null, "enabling starts again");
                stretch.enabled = false;
            }
        }

        [Test]
        public void StartAsksAdaptApplyLuminanceReduceAndTurnsOffSilentlyForAnyFault()
        {
            string[] cases = { "supported", "no image effects", "unsupported adapt", "unsupported apply", "unsupported luminance",
                               "unsupported reduce", "no adapt", "no apply", "no luminance", "no reduce" };
            foreach (string setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    ContrastStretchEffect stretch = NewStretch(scene);
                    var shaders = new Dictionary<string, Shader> {
                        { "adapt", stretch.adaptShader }, { "apply", stretch.applyShader },
                        { "luminance", stretch.luminanceShader }, { "reduce", stretch.reduceShader } };
                    scene.device.imageEffects = setting != "no image effects";
                    foreach (KeyValuePair<string, Shader> shader in shaders)
                    {
                        if (setting == "unsupported " + shader.Key)
                            scene.device.unsupported.Add(shader.Value);
                    }
                    if (setting == "no adapt")
                        stretch.adaptShader = null;
                    if (setting == "no apply")
                        stretch.applyShader = null;
                    if (setting == "no luminance")
                        stretch.luminanceShader = null;
                    if (setting == "no reduce")
                        stretch.reduceShader = null;
                    string console = ConsoleCapture.Of(stretch.Start, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreEqual(setting == "supported", stretch.enabled, setting);
                    Assert.AreEqual("", console, setting);
                    if (setting == "supported")
                        Assert.AreSequenceEqual(new[] { shaders["adapt"], shaders["apply"], shaders["luminance"], shaders["reduce"] },
                                                scene.device.supportQueries);
                    stretch.enabled = false;
                }
            }
        }
    }
}
