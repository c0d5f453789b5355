using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class AntialiasingAsPostEffectTests
    {
        // The shaders by mode, with the passes of the real ones.
        static Shader[] NewShaders(EffectScene scene)
        {
            int[] passes = { 1, 1, 1, 1, 2, 1, 3 };
            var shaders = new Shader[passes.Length];
            for (int i = 0; i < passes.Length; i++)
                shaders[i] = scene.NewShader("Test/AAMode" + i, passes[i]);
            return shaders;
        }

        static AntialiasingAsPostEffect NewAntialiasing(EffectScene scene, Shader[] shaders)
        {
            var effect = scene.Add<AntialiasingAsPostEffect>(scene.NewCamera());
            effect.mode0Shader = shaders[0];
            effect.mode1Shader = shaders[1];
            effect.mode2Shader = shaders[2];
            effect.mode3Shader = shaders[3];
            effect.mode4Shader = shaders[4];
            effect.mode5Shader = shaders[5];
            effect.mode6Shader = shaders[6];
            foreach (string property in new[] { AntialiasingAsPostEffect.kEdgeThresholdMinProperty, AntialiasingAsPostEffect.kEdgeThresholdProperty,
                                                AntialiasingAsPostEffect.kEdgeSharpnessProperty, AntialiasingAsPostEffect.kOffsetScaleProperty,
                                                AntialiasingAsPostEffect.kBlurRadiusProperty })
                scene.device.watchedFloats.Add(property);
            return effect;
        }

        [Test]
        public void TheResourceCheckMakesTheMaterialsInItsOrderAndEveryModeHasItsOwn()
        {
            using (var scene = new EffectScene())
            {
                Shader[] shaders = NewShaders(scene);
                AntialiasingAsPostEffect effect = NewAntialiasing(scene, shaders);
                scene.device.supportQueries.Clear();
                Assert.IsTrue(effect.CheckResources());
                Assert.AreSequenceEqual(new[] { shaders[2], shaders[3], shaders[0], shaders[1], shaders[4], shaders[5], shaders[6], shaders[5] },
                                        scene.device.supportQueries, "made 2, 3, 0, 1, 4, 5, 6, then mode 5 decides");
                var materials = new List<Material>();
                for (int mode = 0; mode <= 6; mode++)
                {
                    effect.mode = mode;
                    Material material = effect.CurrentAAMaterial();
                    Assert.IsTrue(material != null && material.shader == shaders[mode], "mode " + mode);
                    Assert.AreEqual(HideFlags.NotSaved, material.hideFlags);
                    materials.Add(material);
                }
                effect.CheckResources();
                for (int mode = 0; mode <= 6; mode++)
                {
                    effect.mode = mode;
                    Assert.IsTrue(ReferenceEquals(materials[mode], effect.CurrentAAMaterial()), "kept, mode " + mode);
                }
                foreach (int mode in new[] { 7, -1 })
                {
                    effect.mode = mode;
                    Assert.IsNull(effect.CurrentAAMaterial(), "mode " + mode);
                }
                foreach (Material material in materials)
                    Object.DestroyImmediate(material);
            }
        }

        // mode (and switch) -> the calls its frame makes.
        [Test]
        public void EachModeDrawsItsPassesAndModesOutsideTheTableCopy()
        {
            var cases = new Dictionary<string, string> {
                { "0", "BlitMaterial" }, { "1", "BlitMaterial" }, { "2", "BlitMaterial" }, { "3", "BlitMaterial" },
                { "5", "BlitMaterial" }, { "4", "BlitPass 0" }, { "4 normals", "BlitPass 1" },
                { "6", "GetTemporary 30x20 depth 0 Default; BlitPass 0; BlitPass 1; ReleaseTemporary" },
                { "6 sharper", "GetTemporary 30x20 depth 0 Default; BlitPass 0; BlitPass 2; ReleaseTemporary" },
                { "7", "Blit" }, { "-1", "Blit" } };
            foreach (KeyValuePair<string, string> setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    AntialiasingAsPostEffect effect = NewAntialiasing(scene, NewShaders(scene));
                    effect.mode = int.Parse(setting.Key.Split(' ')[0]);
                    effect.showEdgeNormals = setting.Key == "4 normals";
                    effect.sharperVariant = setting.Key == "6 sharper";
                    RenderTexture source = scene.NewTexture(30, 20);
                    RenderTexture destination = scene.NewTexture(30, 20);
                    source.anisoLevel = 3;
                    effect.OnRenderImage(source, destination);
                    Assert.AreEqual(setting.Value, scene.device.Sequence(), setting.Key);
                    EffectCall first = scene.device.calls[setting.Key.StartsWith("6") ? 1 : 0];
                    EffectCall last = scene.device.calls[setting.Key.StartsWith("6") ? 2 : 0];
                    Assert.IsTrue(first.source == source && last.destination == destination, setting.Key);
                    Assert.IsTrue(first.material == effect.CurrentAAMaterial(), setting.Key);
                    if (setting.Key.StartsWith("6"))
                        Assert.IsTrue(first.destination == scene.device.temporaries[0] && last.source == first.destination &&
                                      scene.device.released[0] == first.destination, setting.Key);
                    int anisoAtBlit = setting.Key == "2" ? 4 : setting.Key.StartsWith("4") || setting.Key.StartsWith("6") ? 0 : 3;
                    Assert.AreEqual(anisoAtBlit, first.sourceAnisoLevel, setting.Key);
                    Assert.AreEqual(setting.Key == "2" ? 0 : anisoAtBlit, source.anisoLevel, setting.Key + ": after");
                    effect.enabled = false;
                }
            }
        }

        [Test]
        public void ModesOneAndFourFeedTheirParameters()
        {
            using (var scene = new EffectScene())
            {
                AntialiasingAsPostEffect effect = NewAntialiasing(scene, NewShaders(scene));
                effect.edgeThresholdMin = 0.1f;
                effect.edgeThreshold = 0.3f;
                effect.edgeSharpness = 6.0f;
                effect.normalOffsetScale = 0.4f;
                effect.normalBlurRadius = 12.0f;
                RenderTexture source = scene.NewTexture(8, 8);
                effect.OnRenderImage(source, null);
                effect.mode = 4;
                effect.OnRenderImage(source, null);
                EffectCall one = scene.device.calls[0], four = scene.device.calls[1];
                Assert.AreEqual(0.1f, one.floats[AntialiasingAsPostEffect.kEdgeThresholdMinProperty]);
                Assert.AreEqual(0.3f, one.floats[AntialiasingAsPostEffect.kEdgeThresholdProperty]);
                Assert.AreEqual(6.0f, one.floats[AntialiasingAsPostEffect.kEdgeSharpnessProperty]);
                Assert.AreEqual(0.4f, four.floats[AntialiasingAsPostEffect.kOffsetScaleProperty]);
                Assert.AreEqual(12.0f, four.floats[AntialiasingAsPostEffect.kBlurRadiusProperty]);
                effect.enabled = false;
            }
        }

        [Test]
        public void AModeWithoutItsMaterialCopiesAndSaysWhyOnlyForAMissingShader()
        {
            foreach (string setting in new[] { "missing", "unsupported" })
            {
                using (var scene = new EffectScene())
                {
                    Shader[] shaders = NewShaders(scene);
                    AntialiasingAsPostEffect effect = NewAntialiasing(scene, shaders);
                    effect.mode = 3;
                    if (setting == "missing")
                        effect.mode3Shader = null;
                    else
                        scene.device.unsupported.Add(shaders[3]);
                    string console = ConsoleCapture.Of(() => effect.OnRenderImage(scene.NewTexture(8, 8), null),
                                                       EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreEqual("Blit", scene.device.Sequence(), setting);
                    Assert.IsTrue(effect.enabled && effect.effectSupported, setting);
                    Assert.AreSequenceEqual(setting == "missing" ? new[] { "An image effect has no shader: " + effect.ToString() } : new string[0],
                                            Logged.Messages(console), setting);
                    effect.enabled = false;
                }
            }
        }

        [Test]
        public void WithoutTheModeFiveShaderTheEffectTurnsOffWhateverModeIsChosen()
        {
            for (int mode = -1; mode <= 7; mode++)
            {
                using (var scene = new EffectScene())
                {
                    Shader[] shaders = NewShaders(scene);
                    AntialiasingAsPostEffect effect = NewAntialiasing(scene, shaders);
                    effect.mode = mode;
                    scene.device.unsupported.Add(shaders[5]);
                    RenderTexture source = scene.NewTexture(8, 8);
                    string console = ConsoleCapture.Of(() => effect.OnRenderImage(source, null),
                                                       EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.IsFalse(effect.enabled || effect.effectSupported, "mode " + mode);
                    Assert.AreEqual("Blit", scene.device.Sequence(), "mode " + mode);
                    Assert.IsTrue(scene.device.calls[0].source == source, "mode " + mode);
                    Assert.AreSequenceEqual(new[] { "The image effect " + effect.ToString() + " is off: this device does not support it." },
                                            Logged.Messages(console), "mode " + mode);
                }
            }
        }
    }
}
