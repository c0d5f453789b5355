using VektuEngine;
using VektuTesting;
using VektuTests.ImageEffects;

namespace ImageEffectTests
{
    public class TiltShiftTests
    {
        static TiltShift NewTiltShift(EffectScene scene)
        {
            GameObject holder = scene.NewCamera();
            holder.GetComponent<Camera>().farClipPlane = 1000.0f;
            var tilt = scene.Add<TiltShift>(holder);
            tilt.tiltShiftShader = scene.NewShader("Test/TiltShift", 8, TiltShift.kForegroundProperty, TiltShift.kBlurredProperty);
            scene.device.formats.Add(RenderTextureFormat.Depth);
            scene.device.watchedVectors.Add(EffectProperties.kOffsets);
            scene.device.watchedTextures.Add(TiltShift.kForegroundProperty);
            return tilt;
        }

        [Test]
        public void TheFocusGivesTheCurveAndTheClampsAreStored()
        {
            using (var scene = new EffectScene())
            {
                TiltShift tilt = NewTiltShift(scene);
                tilt.downsample = 0;
                tilt.blurIterations = -3;
                tilt.foregroundBlurIterations = 1000000;
                tilt.OnRenderImage(scene.NewTexture(64, 32), null);
                Near.Equal(0.03f, tilt.focalPoint01);
                Assert.AreSequenceEqual(new[] { 0.0f, 1.0f }, new[] { tilt.start01, tilt.end01 });
                Near.Equal(0.0495f, tilt.curve);
                Near.Equal(new Vector4(0.0f, 0.03f, 1.0f, 0.0495f), tilt.TiltShiftMaterial.GetVector(TiltShift.kCurveProperty));
                Assert.AreSequenceEqual(new[] { 1, 0, TiltShift.kMaxForegroundBlurIterations },
                                        new[] { tilt.downsample, tilt.blurIterations, tilt.foregroundBlurIterations });
                tilt.downsample = 9;
                tilt.blurIterations = 6;
                tilt.focalPoint = 2000.0f;
                tilt.OnRenderImage(scene.NewTexture(64, 32), null);
                Assert.AreSequenceEqual(new[] { 4, 4 }, new[] { tilt.downsample, tilt.blurIterations });
                Near.Equal(2.0f, tilt.focalPoint01, "past the far clip");
                Assert.IsTrue(tilt.end01 >= tilt.focalPoint01 && tilt.end01 > 1.0f);
                tilt.enabled = false;
            }
        }

        // downsample -> the blur textures' size.
        [Test]
        public void WithForegroundBlurTheMaskIsBlurredApartBeforeTheBackground()
        {
            foreach (int downsample in new[] { 2, 3 })
            {
                using (var scene = new EffectScene())
                {
                    TiltShift tilt = NewTiltShift(scene);
                    tilt.downsample = downsample;
                    tilt.foregroundBlurIterations = 1;
                    tilt.blurIterations = 1;
                    RenderTexture source = scene.NewTexture(1024, 768);
                    RenderTexture destination = scene.NewTexture(1024, 768);
                    tilt.OnRenderImage(source, destination);
                    string low = downsample == 2 ? "512x384" : "341x256";
                    Assert.AreEqual("GetTemporary 1024x768 depth 0 Default; GetTemporary 1024x768 depth 0 Default; GetTemporary " + low +
                                    " depth 0 Default; GetTemporary " + low + " depth 0 Default; BlitPass 0; Blit; BlitPass 3; BlitPass 3; " +
                                    "BlitPass 7; BlitPass 5; Blit; BlitPass 6; BlitPass 6; BlitPass 1; ReleaseTemporary; ReleaseTemporary; " +
                                    "ReleaseTemporary; ReleaseTemporary", scene.device.Sequence(), "downsample " + downsample);
                    RenderTexture m1 = scene.device.temporaries[0], m2 = scene.device.temporaries[1];
                    RenderTexture l1 = scene.device.temporaries[2], l2 = scene.device.temporaries[3];
                    var passes = scene.device.Named("BlitPass");
                    Assert.AreEqual(0.002197265625f, passes[1].vectors[EffectProperties.kOffsets].y, "the foreground's vertical step");
                    Assert.IsTrue(passes[3].source == l1 && passes[3].destination == m2);
                    Assert.IsTrue(passes[4].destination == m1 && passes[4].textures[TiltShift.kForegroundProperty] == m2,
                                  "the mask pass reads the blurred foreground");
                    Near.Equal(new Vector4(1.5f / (1024.0f / 768.0f) / 512.0f, 0.0f, 0.0f, 0.0f), passes[6].vectors[EffectProperties.kOffsets]);
                    Assert.IsTrue(passes[7].source == source && passes[7].destination == destination);
                    Assert.IsTrue(tilt.TiltShiftMaterial.GetTexture(TiltShift.kBlurredProperty) == l2);
                    tilt.enabled = false;
                }
            }
        }

        [Test]
        public void WithoutForegroundBlurTheMaskPassReadsAClearedTextureItDoesNotWrite()
        {
            using (var scene = new EffectScene())
            {
                TiltShift tilt = NewTiltShift(scene);
                tilt.enableForegroundBlur = false;
                tilt.visualize = true;
                tilt.blurIterations = 0;
                tilt.OnRenderImage(scene.NewTexture(64, 32), null);
                Assert.AreEqual("Active; Clear colour " + Color.black + "; BlitPass 5; Blit; BlitPass 4",
                                RecordingEffectDevice.Sequence(scene.device.calls.GetRange(4, 5)));
                RenderTexture m1 = scene.device.temporaries[0], m2 = scene.device.temporaries[1];
                EffectCall mask = scene.device.Named("BlitPass")[0];
                Assert.IsTrue(scene.device.calls[4].destination == m2 && mask.destination == m1 &&
                              mask.textures[TiltShift.kForegroundProperty] == m2);
                tilt.enabled = false;
            }
        }
    }
}
