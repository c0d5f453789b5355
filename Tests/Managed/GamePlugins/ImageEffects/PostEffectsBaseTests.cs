using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class PostEffectsBaseTests
    {
        [Test]
        public void CheckSupportAddsTheDepthBitAndRefusesMissingFormatsAndDevices()
        {
            string[] cases = { "supported", "no image effects", "no render textures", "no depth", "no hdr" };
            foreach (string setting in cases)
            {
                using (var scene = new EffectScene())
                {
                    GameObject holder = scene.NewCamera();
                    Camera camera = holder.GetComponent<Camera>();
                    camera.depthTextureMode = DepthTextureMode.DepthNormals;
                    var effect = scene.Add<PostEffectsBase>(holder);
                    scene.device.imageEffects = setting != "no image effects";
                    scene.device.renderTextures = setting != "no render textures";
                    if (setting != "no depth")
                        scene.device.formats.Add(RenderTextureFormat.Depth);
                    if (setting != "no hdr")
                        scene.device.formats.Add(RenderTextureFormat.ARGBHalf);
                    bool result = effect.CheckSupport(true, true);
                    Assert.AreEqual(setting == "supported", result, setting);
                    Assert.AreEqual(result, effect.enabled, setting);
                    Assert.AreEqual(result, effect.effectSupported, setting);
                    Assert.AreEqual(setting != "no hdr", effect.hdrTexturesSupported, setting);
                    DepthTextureMode expected = setting == "supported" || setting == "no hdr"
                        ? DepthTextureMode.DepthNormals | DepthTextureMode.Depth : DepthTextureMode.DepthNormals;
                    Assert.AreEqual(expected, camera.depthTextureMode, setting);
                    effect.enabled = true;
                    Assert.IsTrue(effect.effectSupported, "OnEnable trusts the effect again");
                }
            }
        }

        [Test]
        public void CheckShaderAndCreateMaterialReusesFitsMakesAnewAndTurnsOffOnFaults()
        {
            using (var scene = new EffectScene())
            {
                var effect = scene.Add<PostEffectsBase>(scene.NewCamera());
                Shader shader = scene.NewShader("Test/Post", 2);
                Shader other = scene.NewShader("Test/OtherPost", 1);
                Material made = effect.CheckShaderAndCreateMaterial(shader, null);
                Assert.IsTrue(made != null && made.shader == shader);
                Assert.AreEqual(HideFlags.NotSaved, made.hideFlags);
                Assert.IsTrue(ReferenceEquals(made, effect.CheckShaderAndCreateMaterial(shader, made)));
                Material another = effect.CheckShaderAndCreateMaterial(other, made);
                Assert.IsTrue(another.shader == other && made != null, "the old material is left alone");

                scene.device.unsupported.Add(other);
                string console = ConsoleCapture.Of(() => Assert.IsNull(effect.CheckShaderAndCreateMaterial(other, another)),
                                                   EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.IsFalse(effect.enabled || effect.effectSupported);
                Assert.IsTrue(console.Contains("The shader " + other.ToString() + " of " + effect.ToString() +
                                               " cannot run on this device, so the effect turns itself off."), console);

                effect.enabled = true;
                console = ConsoleCapture.Of(() => Assert.IsNull(effect.CheckShaderAndCreateMaterial(null, made)),
                                            EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.IsFalse(effect.enabled || effect.effectSupported);
                Assert.IsTrue(console.Contains("An image effect has no shader: " + effect.ToString()), console);
                Object.DestroyImmediate(made);
                Object.DestroyImmediate(another);
            }
        }

        [Test]
        public void CreateMaterialNeverTurnsTheEffectOff()
        {
            using (var scene = new EffectScene())
            {
                var effect = scene.Add<PostEffectsBase>(scene.NewCamera());
                Shader shader = scene.NewShader("Test/Post", 1);
                Material made = effect.CreateMaterial(shader, null);
                Assert.IsTrue(ReferenceEquals(made, effect.CreateMaterial(shader, made)));
                scene.device.unsupported.Add(shader);
                string console = ConsoleCapture.Of(() => Assert.IsNull(effect.CreateMaterial(shader, made)),
                                                   EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.AreEqual("", console);
                console = ConsoleCapture.Of(() => Assert.IsNull(effect.CreateMaterial(null, made)),
                                            EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.IsTrue(console.Contains("An image effect has no shader: "), console);
                Assert.IsTrue(effect.enabled && effect.effectSupported);
                Object.DestroyImmediate(made);
            }
        }

        [Test]
        public void TheBaseResourceCheckWarnsAndReportsItsVerdict()
        {
            using (var scene = new EffectScene())
            {
                var effect = scene.Add<PostEffectsBase>(scene.NewCamera());
                bool result = false;
                string console = ConsoleCapture.Of(() => result = effect.CheckResources(),
                                                   EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.IsTrue(result);
                Assert.IsTrue(console.Contains("CheckResources is not overridden in " + effect.ToString() + "."), console);
                console = ConsoleCapture.Of(effect.ReportAutoDisable, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.IsTrue(console.Contains("The image effect " + effect.ToString() + " is off: this device does not support it."), console);
                effect.NotSupported();
                Assert.IsFalse(effect.enabled || effect.effectSupported);
            }
        }
    }
}
