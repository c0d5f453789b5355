using System;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;
using Object = VektuEngine.Object;

namespace ImageEffectTests
{
    // The effects on the real device: a 64 x 64 camera drawing quads on a background, its picture
    // probed at a few pixels.
    public class ImageEffectDeviceTests
    {
        static readonly Type[] kOffEffects = { typeof(ColorCorrectionEffect), typeof(GrayscaleEffect),
                                               typeof(EdgeDetectEffect), typeof(TwirlEffect), typeof(VortexEffect) };

        public ImageEffectDeviceTests()
        {
            Assert.IsTrue(EffectProbe.NewLevel(), "no headless GL device");
        }

        static Camera Viewer(Color background)
        {
            var viewer = new GameObject("Viewer", typeof(Camera));
            viewer.transform.position = new Vector3(0, 0, -5);
            viewer.camera.clearFlags = CameraClearFlags.SolidColor;
            viewer.camera.backgroundColor = background;
            return viewer.camera;
        }

        static T AddEffect<T>(Camera viewer) where T : Component
        {
            EffectProbe.RegisterRuntimeScript(typeof(T));
            return viewer.gameObject.AddComponent<T>();
        }

        static Color32 Frame(int x, int y)
        {
            EffectProbe.RenderCameras();
            return EffectProbe.ReadPixel(null, x, y);
        }

        [Test]
        public void SepiaTurnsSaturatedRedBrownish()
        {
            Camera viewer = Viewer(Color.red);
            var sepia = AddEffect<SepiaToneEffect>(viewer);
            sepia.shader = EffectProbe.EffectShader("SepiaToneEffect-shader");
            sepia.Start();
            Assert.IsTrue(sepia.enabled, "sepia draws on this device");
            Color32 toned = Frame(32, 32);
            Assert.IsTrue(toned.r > toned.g && toned.g > toned.b && toned.b > 0, toned.ToString());
            Assert.IsTrue(toned.r < 240, toned.ToString());
            Object.DestroyImmediate(viewer.gameObject);
        }

        // A white quad over the left half of a black picture, its edge at the centre column.
        [Test]
        public void BlurSoftensAnEdge()
        {
            Vector3 left = new Vector3(-1.0f, 0.0f, -3.0f);
            Color white = Color.white;
            GameObject quad = EffectProbe.MakeQuad("left", ref left, ref white);
            Camera viewer = Viewer(Color.black);
            int edge = -1;
            bool inQuad = false;
            for (int x = 0; x < 64 && edge < 0; x++)
            {
                bool lit = Frame(x, 32).r >= 128;
                if (inQuad && !lit)
                    edge = x;
                inQuad |= lit;
            }
            Assert.IsTrue(edge > 8 && edge < 56, "the quad's edge is in view: " + edge);
            Assert.IsTrue(Frame(edge - 3, 32).r > 240 && Frame(edge + 2, 32).r < 15, "sharp without the blur");

            var blur = AddEffect<BlurEffect>(viewer);
            blur.blurShader = EffectProbe.EffectShader("BlurEffect-blurShader");
            blur.Start();
            Assert.IsTrue(blur.enabled, "the blur draws on this device");
            Color32 inside = Frame(edge - 3, 32);
            Color32 outside = Frame(edge + 2, 32);
            Assert.IsTrue(inside.r < 240 || outside.r > 15, "softened: " + inside + " " + outside);
            Color32 quadSide = Frame(edge - 10, 32);
            Color32 farSide = Frame(edge + 14, 32);
            Assert.IsTrue(quadSide.r > 150 && farSide.r < 40, "away from the edge: " + quadSide + " " + farSide);
            blur.enabled = false;
            Object.DestroyImmediate(viewer.gameObject);
            Object.DestroyImmediate(quad);
        }

        [Test]
        public void GlowBrightensAroundAWhiteSquare()
        {
            Vector3 centre = Vector3.zero;
            Color white = Color.white;
            GameObject quad = EffectProbe.MakeQuad("square", ref centre, ref white);
            Camera viewer = Viewer(Color.black);
            int edge = -1;
            for (int x = 32; x < 64 && edge < 0; x++)
            {
                if (Frame(x, 32).r < 128)
                    edge = x;
            }
            Assert.IsTrue(edge > 33 && edge < 60, "the square's edge is in view: " + edge);
            int beside = edge + 2;
            Assert.IsTrue(Frame(beside, 32).r < 10, "black beside the square without the glow");

            var glow = AddEffect<GlowEffect>(viewer);
            glow.compositeShader = EffectProbe.EffectShader("GlowEffect-compositeShader");
            glow.blurShader = EffectProbe.EffectShader("GlowEffect-blurShader");
            glow.downsampleShader = EffectProbe.EffectShader("GlowEffect-downsampleShader");
            glow.glowColor = new Color(1, 1, 1, 1);
            glow.Start();
            Assert.IsTrue(glow.enabled, "the glow draws on this device");
            Color32 glowing = Frame(beside, 32);
            Assert.IsTrue(glowing.r > 20, "brighter beside the square: " + glowing);
            Assert.IsTrue(Frame(32, 32).r > 240, "the square stays white");
            Assert.IsTrue(Frame(2, 2).r < 10, "far corners stay black");
            glow.enabled = false;
            Object.DestroyImmediate(viewer.gameObject);
            Object.DestroyImmediate(quad);
        }

        // A white square stepping right each frame: the column it left keeps most of its
        // brightness (the trail's 0.8), a column it just reached has only the new frame's share.
        [Test]
        public void MotionBlurLeavesATrailBehindAMovingSquare()
        {
            Vector3 place = new Vector3(-1.0f, 0.0f, 0.0f);
            Color white = Color.white;
            GameObject square = EffectProbe.MakeQuad("square", ref place, ref white);
            Camera viewer = Viewer(Color.black);
            int left = -1;
            for (int x = 0; x < 64 && left < 0; x++)
            {
                if (Frame(x, 32).r >= 128)
                    left = x;
            }
            Assert.IsTrue(left > 2 && left < 30, "the square's left edge is in view: " + left);

            var blur = AddEffect<MotionBlur>(viewer);
            blur.shader = EffectProbe.EffectShader("MotionBlur-shader");
            blur.Start();
            Assert.IsTrue(blur.enabled, "motion blur draws on this device");
            Assert.IsTrue(Frame(left + 1, 32).r > 240, "the first frame is the history itself");
            square.transform.position = new Vector3(-0.5f, 0.0f, 0.0f);
            Color32 trail = Frame(left + 1, 32);
            Assert.IsTrue(trail.r > 170 && trail.r < 235, "the pixel left behind keeps part of its brightness: " + trail);
            Assert.IsTrue(Frame(left + 10, 32).r > 240, "inside both squares stays white");
            Assert.IsTrue(Frame(2, 2).r < 10, "the background stays black");
            Color32 faded = trail;
            for (int frame = 0; frame < 8; frame++)
                faded = Frame(left + 1, 32);
            Assert.IsTrue(faded.r < 60, "the trail fades: " + faded);
            blur.enabled = false;
            Object.DestroyImmediate(viewer.gameObject);
            Object.DestroyImmediate(square);
        }

        // Over a mid-grey picture, an overlay of (0.9, 0.1, 0.5) at intensity 0.5 in each pass: per
        // channel, the expected value and whether it moved up or down.
        [Test]
        public void ScreenOverlayBlendsInTheDirectionOfEachPass()
        {
            var picture = new Texture2D(4, 4);
            var colours = new Color[16];
            for (int i = 0; i < colours.Length; i++)
                colours[i] = new Color(0.9f, 0.1f, 0.5f, 1.0f);
            picture.SetPixels(colours);
            picture.Apply();
            float[,] expected = { { 0.95f, 0.55f, 0.75f }, { 0.725f, 0.525f, 0.625f }, { 0.475f, 0.275f, 0.375f },
                                  { 0.7f, 0.3f, 0.5f }, { 0.7f, 0.3f, 0.5f } };
            for (int pass = 0; pass < 5; pass++)
            {
                Camera viewer = Viewer(new Color(0.5f, 0.5f, 0.5f, 1.0f));
                Color32 grey = Frame(32, 32);
                var overlay = AddEffect<ScreenOverlay>(viewer);
                overlay.overlayShader = EffectProbe.EffectShader("ScreenOverlay-overlayShader");
                overlay.texture = picture;
                overlay.intensity = 0.5f;
                overlay.blendMode = pass;
                overlay.Start();
                Assert.IsTrue(overlay.enabled, "the overlay draws on this device");
                Color32 blended = Frame(32, 32);
                byte[] channels = { blended.r, blended.g, blended.b };
                for (int c = 0; c < 3; c++)
                    Assert.IsTrue(Mathf.Abs(channels[c] - expected[pass, c] * 255.0f) <= 6.0f,
                                  "pass " + pass + ", channel " + c + ": " + blended + " over " + grey);
                Object.DestroyImmediate(viewer.gameObject);
            }
            Object.DestroyImmediate(picture);
        }

        [Test]
        public void TheEffectsThatNeedFragmentProgramsTurnOffAndLeaveThePictureAlone()
        {
            foreach (Type type in kOffEffects)
            {
                Camera viewer = Viewer(new Color(0.2f, 0.6f, 0.4f, 1.0f));
                Color32 plain = Frame(20, 40);
                EffectProbe.RegisterRuntimeScript(type);
                var effect = (ImageEffectBase)viewer.gameObject.AddComponent(type);
                effect.shader = EffectProbe.EffectShader(type.Name + "-shader");
                Assert.IsFalse(effect.shader.isSupported, type.Name);
                effect.Start();
                Assert.IsFalse(effect.enabled, type.Name);
                Assert.AreEqual(plain, Frame(20, 40), type.Name);
                Object.DestroyImmediate(viewer.gameObject);
            }
        }

        // An effect that this device cannot run, its shader fields and the data builder's shader
        // files for them, and the lines it logs as it turns itself off.
        class OffEffect
        {
            public Type type;
            public string[] shaderFields;
            public Func<MonoBehaviour, string[]> texts;
            // Depth texture bits the effect asks of its camera when it is enabled.
            public DepthTextureMode asksDepth;
        }

        // In the order of the resource check; before the table that uses them.
        static readonly string[] kBloomShaders = { "screenBlendShader", "lensFlareShader", "vignetteShader", "separableBlurShader",
                                                   "addShader", "streakShader", "brightPassShader" };

        static readonly OffEffect[] kOffAtTheirFirstFrame = {
            new OffEffect { type = typeof(ContrastStretchEffect),
                            shaderFields = new[] { "luminanceShader", "reduceShader", "adaptShader", "applyShader" },
                            texts = effect => new string[0] },
            new OffEffect { type = typeof(NoiseEffect), shaderFields = new[] { "grainShader", "colorGrainShader" },
                            texts = effect => new string[0] },
            new OffEffect { type = typeof(SSAOEffect), shaderFields = new[] { "aoShader" }, texts = effect => new string[0],
                            asksDepth = DepthTextureMode.DepthNormals },
            new OffEffect { type = typeof(AntialiasingAsPostEffect),
                            shaderFields = new[] { "mode5Shader", "mode6Shader", "mode4Shader", "mode2Shader", "mode3Shader",
                                                   "mode0Shader", "mode1Shader" },
                            texts = effect => new[] { TurnedOff(effect) } },
            new OffEffect { type = typeof(BloomAndLensFlares), shaderFields = kBloomShaders,
                            texts = effect => BloomTexts((BloomAndLensFlares)effect) },
            new OffEffect { type = typeof(ColorCorrectionCurves),
                            shaderFields = new[] { "curvesShader", "depthCurvesShader", "selectiveShader" },
                            texts = effect => ShaderTexts(effect, "curvesShader", "depthCurvesShader", "selectiveShader") },
            new OffEffect { type = typeof(ContrastEnhance), shaderFields = new[] { "blurShader2", "compositeShader2" },
                            texts = effect => ShaderTexts(effect, "compositeShader2", "blurShader2") },
            new OffEffect { type = typeof(Crease), shaderFields = new[] { "creaseBlurShader", "depthFetchShader", "creaseApplyShader" },
                            texts = effect => ShaderTexts(effect, "creaseBlurShader", "depthFetchShader", "creaseApplyShader") },
            new OffEffect { type = typeof(EdgeDetectEffectNormals), shaderFields = new[] { "edgeShader" },
                            texts = effect => ShaderTexts(effect, "edgeShader") },
            new OffEffect { type = typeof(Fisheye), shaderFields = new[] { "fisheyeShader" },
                            texts = effect => ShaderTexts(effect, "fisheyeShader") },
            new OffEffect { type = typeof(GlobalFog), shaderFields = new[] { "fogShader" },
                            texts = effect => ShaderTexts(effect, "fogShader") },
            new OffEffect { type = typeof(DepthOfFieldScatter), shaderFields = new[] { "scatterShader" },
                            texts = effect => ShaderTexts(effect, "scatterShader") },
            new OffEffect { type = typeof(DepthOfField34), shaderFields = new[] { "dofBlurShader", "dofShader", "bokehShader" },
                            texts = effect => ShaderTexts(effect, "dofBlurShader", "dofShader") },
            new OffEffect { type = typeof(Vignetting), shaderFields = new[] { "vignetteShader", "separableBlurShader", "chromAberrationShader" },
                            texts = effect => ShaderTexts(effect, "vignetteShader", "separableBlurShader", "chromAberrationShader") },
            new OffEffect { type = typeof(Tonemapping), shaderFields = new[] { "tonemapper" },
                            texts = effect => ShaderTexts(effect, "tonemapper") },
            new OffEffect { type = typeof(SunShafts), shaderFields = new[] { "sunShaftsShader", "simpleClearShader" },
                            texts = effect => ShaderTexts(effect, "sunShaftsShader") },
            new OffEffect { type = typeof(TiltShift), shaderFields = new[] { "tiltShiftShader" },
                            texts = effect => ShaderTexts(effect, "tiltShiftShader") },
            new OffEffect { type = typeof(NoiseAndGrain), shaderFields = new[] { "noiseShader" },
                            texts = effect => ShaderTexts(effect, "noiseShader") },
        };

        static string[] BloomTexts(BloomAndLensFlares effect)
        {
            return ShaderTexts(effect, kBloomShaders);
        }

        // One line for each shader, in the order given, then the turn-off.
        static string[] ShaderTexts(MonoBehaviour effect, params string[] shaderFields)
        {
            var texts = new System.Collections.Generic.List<string>();
            foreach (string field in shaderFields)
                texts.Add("The shader " + effect.GetType().GetField(field).GetValue(effect).ToString() + " of " +
                          effect.ToString() + " cannot run on this device, so the effect turns itself off.");
            texts.Add(TurnedOff(effect));
            return texts.ToArray();
        }

        static string TurnedOff(MonoBehaviour effect)
        {
            return "The image effect " + effect.ToString() + " is off: this device does not support it.";
        }

        // Started and through their first frame, each is off, has logged exactly its texts and has
        // left the picture as it was.
        [Test]
        public void TheSecondBatchThatCannotRunHereTurnsOffInItsFirstFrameWithItsTexts()
        {
            foreach (OffEffect off in kOffAtTheirFirstFrame)
            {
                Camera viewer = Viewer(new Color(0.2f, 0.6f, 0.4f, 1.0f));
                Color32 plain = Frame(20, 40);
                DepthTextureMode depthMode = viewer.depthTextureMode;
                EffectProbe.RegisterRuntimeScript(off.type);
                var effect = (MonoBehaviour)viewer.gameObject.AddComponent(off.type);
                foreach (string field in off.shaderFields)
                    off.type.GetField(field).SetValue(effect, EffectProbe.EffectShader(off.type.Name + "-" + field));
                Color32 framed = plain;
                string console = ConsoleCapture.Of(() => {
                    off.type.GetMethod("Start").Invoke(effect, null);
                    framed = Frame(20, 40);
                }, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                Assert.IsFalse(effect.enabled, off.type.Name);
                Assert.AreEqual(plain, framed, off.type.Name);
                Assert.AreEqual(depthMode | off.asksDepth, viewer.depthTextureMode, off.type.Name);
                Assert.AreSequenceEqual(off.texts(effect), Logged.Messages(console), off.type.Name + ": " + console);
                Object.DestroyImmediate(viewer.gameObject);
            }
        }

        [Test]
        public void WithoutRenderTexturesAllEightTurnOff()
        {
            Camera viewer = Viewer(Color.red);
            var sepia = AddEffect<SepiaToneEffect>(viewer);
            sepia.shader = EffectProbe.EffectShader("SepiaToneEffect-shader");
            var blur = AddEffect<BlurEffect>(viewer);
            blur.blurShader = EffectProbe.EffectShader("BlurEffect-blurShader");
            var glow = AddEffect<GlowEffect>(viewer);
            glow.compositeShader = EffectProbe.EffectShader("GlowEffect-compositeShader");
            glow.blurShader = EffectProbe.EffectShader("GlowEffect-blurShader");
            glow.downsampleShader = EffectProbe.EffectShader("GlowEffect-downsampleShader");
            var others = new ImageEffectBase[kOffEffects.Length];
            for (int i = 0; i < kOffEffects.Length; i++)
            {
                EffectProbe.RegisterRuntimeScript(kOffEffects[i]);
                others[i] = (ImageEffectBase)viewer.gameObject.AddComponent(kOffEffects[i]);
                others[i].shader = EffectProbe.EffectShader(kOffEffects[i].Name + "-shader");
            }
            RenderTexture.enabled = false;
            try
            {
                sepia.Start();
                blur.Start();
                glow.Start();
                foreach (ImageEffectBase other in others)
                    other.Start();
                Assert.IsFalse(sepia.enabled || blur.enabled || glow.enabled);
                foreach (ImageEffectBase other in others)
                    Assert.IsFalse(other.enabled, other.GetType().Name);
            }
            finally
            {
                RenderTexture.enabled = true;
            }
            Color32 plain = Frame(32, 32);
            Assert.AreEqual(new Color32(255, 0, 0, 255), new Color32(plain.r, plain.g, plain.b, 255));
            Object.DestroyImmediate(viewer.gameObject);
        }
    }
}
