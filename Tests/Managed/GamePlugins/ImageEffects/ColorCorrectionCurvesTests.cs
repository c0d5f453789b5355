using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class ColorCorrectionCurvesTests
    {
        static readonly string[] kLookups = { ColorCorrectionCurves.kRgbLookupProperty, ColorCorrectionCurves.kDepthCurveProperty,
                                              ColorCorrectionCurves.kRgbDepthLookupProperty };

        static ColorCorrectionCurves NewCurves(EffectScene scene)
        {
            var curves = scene.Add<ColorCorrectionCurves>(scene.NewCamera());
            curves.curvesShader = scene.NewShader("Test/Curves", 1, kLookups);
            curves.depthCurvesShader = scene.NewShader("Test/DepthCurves", 1, kLookups);
            curves.selectiveShader = scene.NewShader("Test/Selective", 1);
            curves.redCurve = Identity();
            curves.greenCurve = Identity();
            curves.blueCurve = Identity();
            curves.depthCurve = Identity();
            curves.depthRedCurve = Identity();
            curves.depthGreenCurve = Identity();
            curves.depthBlueCurve = Identity();
            foreach (string property in kLookups)
                scene.device.watchedTextures.Add(property);
            scene.device.formats.Add(RenderTextureFormat.Depth);
            return curves;
        }

        static AnimationCurve Identity()
        {
            return AnimationCurve.Linear(0.0f, 0.0f, 1.0f, 1.0f);
        }

        static AnimationCurve Constant(float value)
        {
            return AnimationCurve.Linear(0.0f, value, 1.0f, value);
        }

        static void DestroyLookups(ColorCorrectionCurves curves)
        {
            Object.DestroyImmediate(curves.rgbLookup);
            Object.DestroyImmediate(curves.rgbDepthLookup);
            Object.DestroyImmediate(curves.depthLookup);
        }

        // The lookup's red at (x, row), in 8-bit steps.
        static int At(Texture2D lookup, int x, int row)
        {
            return Mathf.RoundToInt(lookup.GetPixel(x, row).r * 255.0f);
        }

        [Test]
        public void TheResourceCheckMakesTheThreeLookupsOnceAndClampsThemEveryCall()
        {
            using (var scene = new EffectScene())
            {
                ColorCorrectionCurves curves = NewCurves(scene);
                Assert.IsTrue(curves.CheckResources());
                Texture2D[] made = { curves.rgbLookup, curves.rgbDepthLookup, curves.depthLookup };
                int[] rows = { 4, 4, 1 };
                for (int i = 0; i < made.Length; i++)
                {
                    Assert.IsTrue(made[i].width == 256 && made[i].height == rows[i], "lookup " + i);
                    Assert.AreEqual(TextureFormat.ARGB32, made[i].format, "lookup " + i);
                    Assert.AreEqual(1, made[i].mipmapCount, "no mipmaps, lookup " + i);
                    made[i].hideFlags = (HideFlags)0;
                    made[i].wrapMode = TextureWrapMode.Repeat;
                }
                curves.CheckResources();
                Texture2D[] again = { curves.rgbLookup, curves.rgbDepthLookup, curves.depthLookup };
                for (int i = 0; i < made.Length; i++)
                {
                    Assert.IsTrue(ReferenceEquals(made[i], again[i]), "made once, lookup " + i);
                    Assert.AreEqual(HideFlags.NotSaved, made[i].hideFlags, "lookup " + i);
                    Assert.AreEqual(TextureWrapMode.Clamp, made[i].wrapMode, "lookup " + i);
                }
                curves.enabled = false;
                DestroyLookups(curves);
            }
        }

        [Test]
        public void IdentityCurvesBakeARampInEveryColumnAndRow()
        {
            using (var scene = new EffectScene())
            {
                ColorCorrectionCurves curves = NewCurves(scene);
                curves.CheckResources();
                curves.UpdateParameters();
                for (int x = 0; x < 256; x++)
                {
                    for (int row = 0; row < 3; row++)
                    {
                        Assert.AreEqual(x, At(curves.rgbLookup, x, row), "column " + x + ", row " + row);
                        Assert.AreEqual(x, At(curves.rgbDepthLookup, x, row), "far, column " + x + ", row " + row);
                    }
                    Assert.AreEqual(x, At(curves.depthLookup, x, 0), "depth, column " + x);
                }
                Color pixel = curves.rgbLookup.GetPixel(128, 1);
                Assert.IsTrue(pixel.r == pixel.g && pixel.g == pixel.b && pixel.a == 1.0f, "grey, opaque: " + pixel);
                curves.enabled = false;
                DestroyLookups(curves);
            }
        }

        // Red runs from -1 to 2: 0 up to a third, 3t - 1 between, 1 past two thirds.
        [Test]
        public void CurvesOutsideTheUnitRangeAreClampedInTheLookup()
        {
            using (var scene = new EffectScene())
            {
                ColorCorrectionCurves curves = NewCurves(scene);
                curves.redCurve = AnimationCurve.Linear(0.0f, -1.0f, 1.0f, 2.0f);
                curves.greenCurve = Constant(1.5f);
                curves.depthCurve = Constant(-0.5f);
                curves.CheckResources();
                curves.UpdateParameters();
                Assert.AreSequenceEqual(new[] { 0, 0, 129, 255, 255 },
                                        new[] { At(curves.rgbLookup, 0, 0), At(curves.rgbLookup, 63, 0), At(curves.rgbLookup, 128, 0),
                                                At(curves.rgbLookup, 191, 0), At(curves.rgbLookup, 255, 0) });
                Assert.AreEqual(255, At(curves.rgbLookup, 10, 1));
                Assert.AreEqual(0, At(curves.depthLookup, 200, 0));
                curves.enabled = false;
                DestroyLookups(curves);
            }
        }

        // A missing channel curve skips the bake; a missing depth or far curve only its rows.
        [Test]
        public void MissingCurvesKeepTheLookupsTheyWouldHaveWritten()
        {
            string[] cases = { "red", "green", "blue", "depth", "far red", "far blue" };
            foreach (string missing in cases)
            {
                using (var scene = new EffectScene())
                {
                    ColorCorrectionCurves curves = NewCurves(scene);
                    curves.CheckResources();
                    curves.redCurve = Constant(0.2f);
                    curves.greenCurve = Constant(0.2f);
                    curves.blueCurve = Constant(0.2f);
                    curves.depthCurve = Constant(0.2f);
                    curves.depthRedCurve = Constant(0.2f);
                    curves.depthGreenCurve = Constant(0.2f);
                    curves.depthBlueCurve = Constant(0.2f);
                    curves.UpdateParameters();
                    curves.redCurve = Constant(0.6f);
                    curves.greenCurve = Constant(0.6f);
                    curves.blueCurve = Constant(0.6f);
                    curves.depthCurve = Constant(0.6f);
                    curves.depthRedCurve = Constant(0.6f);
                    curves.depthGreenCurve = Constant(0.6f);
                    curves.depthBlueCurve = Constant(0.6f);
                    var fields = new Dictionary<string, string> {
                        { "red", "redCurve" }, { "green", "greenCurve" }, { "blue", "blueCurve" }, { "depth", "depthCurve" },
                        { "far red", "depthRedCurve" }, { "far blue", "depthBlueCurve" } };
                    typeof(ColorCorrectionCurves).GetField(fields[missing]).SetValue(curves, null);
                    string console = ConsoleCapture.Of(curves.UpdateParameters, EffectProbe.BeginConsole, EffectProbe.EndConsole);
                    Assert.AreEqual("", console, missing);
                    bool channelMissing = missing == "red" || missing == "green" || missing == "blue";
                    int old = Mathf.RoundToInt(0.2f * 255.0f), baked = Mathf.RoundToInt(0.6f * 255.0f);
                    Assert.AreEqual(channelMissing ? old : baked, At(curves.rgbLookup, 7, 2), missing);
                    Assert.AreEqual(channelMissing || missing == "depth" ? old : baked, At(curves.depthLookup, 7, 0), missing);
                    Assert.AreEqual(channelMissing || missing == "far red" ? old : baked, At(curves.rgbDepthLookup, 7, 0), missing);
                    Assert.AreEqual(channelMissing || missing == "far blue" ? old : baked, At(curves.rgbDepthLookup, 7, 2), missing);
                    curves.enabled = false;
                    DestroyLookups(curves);
                }
            }
        }

        [Test]
        public void TheFirstFrameAfterStartBakesOnceAndDrawsThroughThePlainCurves()
        {
            using (var scene = new EffectScene())
            {
                ColorCorrectionCurves curves = NewCurves(scene);
                curves.refreshPending = false;
                curves.Start();
                Assert.IsTrue(curves.refreshPending, "Start asks for a bake");
                RenderTexture source = scene.NewTexture(16, 8);
                RenderTexture destination = scene.NewTexture(16, 8);
                curves.OnRenderImage(source, destination);
                Assert.IsFalse(curves.refreshPending);
                Assert.AreEqual(100, At(curves.rgbLookup, 100, 0), "baked");
                curves.redCurve = Constant(0.0f);
                curves.OnRenderImage(source, destination);
                Assert.AreEqual(100, At(curves.rgbLookup, 100, 0), "not baked again until asked");
                curves.UpdateTextures();
                Assert.AreEqual(0, At(curves.rgbLookup, 100, 0), "UpdateTextures bakes");
                Assert.AreEqual("BlitMaterial; BlitMaterial", scene.device.Sequence());
                EffectCall blit = scene.device.calls[0];
                Assert.IsTrue(blit.material == curves.CurvesMaterial && blit.source == source && blit.destination == destination);
                Assert.IsTrue(blit.textures[ColorCorrectionCurves.kRgbLookupProperty] == curves.rgbLookup);
                Assert.AreEqual(DepthTextureMode.None, curves.camera.depthTextureMode);
                curves.enabled = false;
                DestroyLookups(curves);
            }
        }

        [Test]
        public void DepthAddsTheDepthBitAndBindsThreeLookupsAndSelectiveAddsASecondBlit()
        {
            foreach (bool selective in new[] { false, true })
            {
                using (var scene = new EffectScene())
                {
                    ColorCorrectionCurves curves = NewCurves(scene);
                    curves.useDepth = true;
                    curves.selective = selective;
                    curves.selectiveFromColor = Color.red;
                    curves.selectiveToColor = Color.blue;
                    RenderTexture source = scene.NewTexture(16, 8);
                    RenderTexture destination = scene.NewTexture(16, 8);
                    curves.OnRenderImage(source, destination);
                    Assert.AreEqual(DepthTextureMode.Depth, curves.camera.depthTextureMode);
                    Assert.AreEqual(selective ? "GetTemporary 16x8 depth 0 Default; BlitMaterial; BlitMaterial; ReleaseTemporary" : "BlitMaterial",
                                    scene.device.Sequence(), "selective " + selective);
                    EffectCall depth = scene.device.Named("BlitMaterial")[0];
                    Assert.IsTrue(depth.material == curves.DepthCurvesMaterial);
                    Assert.IsTrue(depth.textures[ColorCorrectionCurves.kRgbLookupProperty] == curves.rgbLookup &&
                                  depth.textures[ColorCorrectionCurves.kDepthCurveProperty] == curves.depthLookup &&
                                  depth.textures[ColorCorrectionCurves.kRgbDepthLookupProperty] == curves.rgbDepthLookup);
                    if (selective)
                    {
                        RenderTexture between = scene.device.temporaries[0];
                        EffectCall replace = scene.device.Named("BlitMaterial")[1];
                        Assert.IsTrue(depth.destination == between && replace.source == between && replace.destination == destination);
                        Assert.IsTrue(replace.material == curves.SelectiveMaterial);
                        Assert.AreEqual(Color.red, curves.SelectiveMaterial.GetColor(ColorCorrectionCurves.kFromColorProperty));
                        Assert.AreEqual(Color.blue, curves.SelectiveMaterial.GetColor(ColorCorrectionCurves.kToColorProperty));
                        Assert.IsTrue(scene.device.released[0] == between);
                    }
                    else
                        Assert.IsTrue(depth.source == source && depth.destination == destination);
                    curves.enabled = false;
                    DestroyLookups(curves);
                }
            }
        }
    }
}
