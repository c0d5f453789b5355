using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class SSAOEffectTests
    {
        static SSAOEffect NewOcclusion(EffectScene scene, int passes = SSAOEffect.kPassCount)
        {
            GameObject holder = scene.NewCamera();
            Camera camera = holder.GetComponent<Camera>();
            camera.fieldOfView = 60.0f;
            camera.farClipPlane = 100.0f;
            camera.aspect = 1.5f;
            var occlusion = scene.Add<SSAOEffect>(holder);
            occlusion.aoShader = scene.NewShader("Test/SSAO", passes, SSAOEffect.kRandomTextureProperty, SSAOEffect.kOcclusionProperty);
            scene.device.formats.Add(RenderTextureFormat.Depth);
            scene.device.watchedVectors.Add(SSAOEffect.kBlurOffsetProperty);
            scene.device.watchedTextures.Add(SSAOEffect.kOcclusionProperty);
            return occlusion;
        }

        [Test]
        public void StartNeedsDepthTexturesAndAShaderOfExactlyFivePassesAndSaysNothing()
        {
            string[] cases = { "supported", "no image effects", "no depth format", "no shader", "unsupported shader",
                               "four passes", "six passes" };
            foreach (string setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    int passes = setting == "four passes" ? 4 : setting == "six passes" ? 6 : SSAOEffect.kPassCount;
                    SSAOEffect occlusion = NewOcclusion(scene, passes);
                    scene.device.imageEffects = setting != "no image effects";
                    if (setting == "no depth format")
                        scene.device.formats.Remove(RenderTextureFormat.Depth);
                    if (setting == "no shader")
                        occlusion.aoShader = null;
                    if (setting == "unsupported shader")
                        scene.device.unsupported.Add(occlusion.aoShader);
                    string console = ConsoleCapture.Of(occlusion.Start, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreEqual(setting == "supported", occlusion.passesOk, setting);
                    Assert.AreEqual(setting == "supported", occlusion.enabled, setting);
                    Assert.AreEqual("", console, setting);
                    occlusion.enabled = false;
                }
            }
        }

        [Test]
        public void EnablingAddsTheDepthAndNormalsBitAndKeepsTheOthers()
        {
            using (var scene = new EffectScene())
            {
                GameObject holder = scene.NewCamera();
                Camera camera = holder.GetComponent<Camera>();
                camera.depthTextureMode = DepthTextureMode.Depth;
                var occlusion = scene.Add<SSAOEffect>(holder);
                Assert.AreEqual(DepthTextureMode.Depth | DepthTextureMode.DepthNormals, camera.depthTextureMode);
                occlusion.enabled = false;
            }
        }

        [Test]
        public void AFrameClampsAndStoresItsParametersIncludingTheSampleQuality()
        {
            // field values in -> stored, low then high.
            using (var scene = new EffectScene())
            {
                SSAOEffect occlusion = NewOcclusion(scene);
                occlusion.Start();
                RenderTexture source = scene.NewTexture(48, 32);
                occlusion.downsampling = 0;
                occlusion.sampleRadius = 0.0f;
                occlusion.minimumDepth = 0.0f;
                occlusion.occlusionStrength = 0.0f;
                occlusion.occlusionFalloff = 0.0f;
                occlusion.blurSize = -2;
                occlusion.sampleQuality = -1;
                occlusion.OnRenderImage(source, null);
                Assert.AreSequenceEqual(new[] { 1.0f, 0.05f, 0.00001f, 0.5f, 0.2f, 0.0f, 0.0f },
                                        new[] { occlusion.downsampling, occlusion.sampleRadius, occlusion.minimumDepth,
                                                occlusion.occlusionStrength, occlusion.occlusionFalloff, occlusion.blurSize,
                                                occlusion.sampleQuality });
                Assert.AreEqual("BlitPass 0", scene.device.Named("BlitPass")[0].name + " " + scene.device.Named("BlitPass")[0].text);
                scene.device.calls.Clear();
                occlusion.downsampling = 9;
                occlusion.sampleRadius = 3.0f;
                occlusion.minimumDepth = 1.0f;
                occlusion.occlusionStrength = 9.0f;
                occlusion.occlusionFalloff = 5.0f;
                occlusion.blurSize = 7;
                occlusion.sampleQuality = 4;
                occlusion.OnRenderImage(source, null);
                Assert.AreSequenceEqual(new[] { 6.0f, 1.0f, 0.5f, 4.0f, 2.0f, 4.0f, 2.0f },
                                        new[] { occlusion.downsampling, occlusion.sampleRadius, occlusion.minimumDepth,
                                                occlusion.occlusionStrength, occlusion.occlusionFalloff, occlusion.blurSize,
                                                occlusion.sampleQuality });
                Assert.AreEqual("2", scene.device.Named("BlitPass")[0].text, "quality 4 runs the richest occlusion, not the combine");
                Near.Equal(new Vector4(1.0f, 0.5f, 0.5f, 4.0f), occlusion.material.GetVector(SSAOEffect.kParamsProperty));
                occlusion.enabled = false;
            }
        }

        [Test]
        public void TheOcclusionSizeFarCornerAndNoiseScale()
        {
            foreach (bool withNoise in new[] { true, false })
            {
                using (var scene = new EffectScene())
                {
                    SSAOEffect occlusion = NewOcclusion(scene);
                    var noise = new Texture2D(4, 8);
                    occlusion.randomTexture = withNoise ? noise : null;
                    occlusion.downsampling = 3;
                    occlusion.Start();
                    occlusion.OnRenderImage(scene.NewTexture(480, 320), null);
                    Assert.AreEqual("GetTemporary 160x106 depth 0 Default", "GetTemporary " + scene.device.calls[0].text);
                    float farY = Mathf.Tan(30.0f * 0.0174532924f) * 100.0f;
                    Near.Equal(new Vector4(farY * 1.5f, farY, 100.0f, 0.0f), occlusion.material.GetVector(SSAOEffect.kFarCornerProperty));
                    Vector4 scale = withNoise ? new Vector4(160.0f / 4.0f, 106.0f / 8.0f, 0.0f, 0.0f) : new Vector4(160.0f, 106.0f, 0.0f, 0.0f);
                    Near.Equal(scale, occlusion.material.GetVector(SSAOEffect.kNoiseScaleProperty), "noise " + withNoise);
                    Assert.IsTrue(occlusion.material.GetTexture(SSAOEffect.kRandomTextureProperty) == occlusion.randomTexture);
                    Near.Equal(new Vector4(0.4f, 0.01f, 1.0f, 1.5f), occlusion.material.GetVector(SSAOEffect.kParamsProperty));
                    occlusion.enabled = false;
                    Object.DestroyImmediate(noise);
                }
            }
        }

        [Test]
        public void WithoutBlurOneReducedOcclusionPassThenTheCombine()
        {
            using (var scene = new EffectScene())
            {
                SSAOEffect occlusion = NewOcclusion(scene);
                occlusion.blurSize = 0;
                occlusion.sampleQuality = 2;
                occlusion.Start();
                RenderTexture source = scene.NewTexture(48, 32);
                RenderTexture destination = scene.NewTexture(48, 32);
                occlusion.OnRenderImage(source, destination);
                Assert.AreEqual("GetTemporary 24x16 depth 0 Default; BlitPass 2; BlitPass 4; ReleaseTemporary", scene.device.Sequence());
                RenderTexture reduced = scene.device.temporaries[0];
                EffectCall term = scene.device.calls[1], combine = scene.device.calls[2];
                Assert.IsTrue(term.source == source && term.destination == reduced && term.material == occlusion.material);
                Assert.IsTrue(combine.source == source && combine.destination == destination);
                Assert.IsTrue(combine.textures[SSAOEffect.kOcclusionProperty] == reduced);
                Assert.IsTrue(scene.device.released[0] == reduced);
                occlusion.enabled = false;
            }
        }

        [Test]
        public void WithBlurTwoFullSizePassesAcrossAndDownBeforeTheCombine()
        {
            using (var scene = new EffectScene())
            {
                SSAOEffect occlusion = NewOcclusion(scene);
                occlusion.blurSize = 3;
                occlusion.Start();
                RenderTexture source = scene.NewTexture(48, 32);
                occlusion.OnRenderImage(source, null);
                Assert.AreEqual("GetTemporary 24x16 depth 0 Default; BlitPass 1; GetTemporary 48x32 depth 0 Default; BlitPass 3; " +
                                "ReleaseTemporary; GetTemporary 48x32 depth 0 Default; BlitPass 3; ReleaseTemporary; BlitPass 4; " +
                                "ReleaseTemporary", scene.device.Sequence());
                RenderTexture reduced = scene.device.temporaries[0], across = scene.device.temporaries[1], down = scene.device.temporaries[2];
                var passes = scene.device.Named("BlitPass");
                Assert.IsTrue(passes[0].source == null && passes[0].destination == reduced, "the occlusion of no input");
                Assert.IsTrue(passes[1].source == null && passes[1].destination == across && passes[1].textures[SSAOEffect.kOcclusionProperty] == reduced);
                Near.Equal(new Vector4(3.0f / 48.0f, 0.0f, 0.0f, 0.0f), passes[1].vectors[SSAOEffect.kBlurOffsetProperty]);
                Assert.IsTrue(passes[2].source == source && passes[2].destination == down && passes[2].textures[SSAOEffect.kOcclusionProperty] == across);
                Near.Equal(new Vector4(0.0f, 3.0f / 32.0f, 0.0f, 0.0f), passes[2].vectors[SSAOEffect.kBlurOffsetProperty]);
                Assert.IsTrue(passes[3].source == source && passes[3].textures[SSAOEffect.kOcclusionProperty] == down);
                Assert.IsTrue(scene.device.released[0] == reduced && scene.device.released[1] == across && scene.device.released[2] == down);
                occlusion.enabled = false;
            }
        }

        [Test]
        public void AShaderThatStopsRunningTurnsTheEffectOffAndTheFrameIsStillCopied()
        {
            foreach (string setting in new[] { "not started", "unsupported later" })
            {
                using (var scene = new EffectScene())
                {
                    SSAOEffect occlusion = NewOcclusion(scene);
                    if (setting == "unsupported later")
                    {
                        occlusion.Start();
                        scene.device.unsupported.Add(occlusion.aoShader);
                    }
                    RenderTexture source = scene.NewTexture(8, 8);
                    RenderTexture destination = scene.NewTexture(8, 8);
                    occlusion.OnRenderImage(source, destination);
                    Assert.IsFalse(occlusion.enabled, setting);
                    Assert.AreEqual("Blit", scene.device.Sequence(), setting);
                    Assert.IsTrue(scene.device.calls[0].source == source && scene.device.calls[0].destination == destination, setting);
                }
            }
        }
    }
}
