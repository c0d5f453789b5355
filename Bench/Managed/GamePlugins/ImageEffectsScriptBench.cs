using VektuEngine;

namespace EffectsBench
{
    // One frame of each drawing image effect over a 480 x 320 picture, called from managed code,
    // beside the same Blit and BlitMultiTap calls with the same materials, properties and
    // temporaries written flat. Every frame ends with the same one-pixel read-back.
    public static class ImageEffectsBench
    {
        const int kWidth = 480;
        const int kHeight = 320;

        static RenderTexture source;
        static RenderTexture destination;
        static Texture2D readBack;
        static SepiaToneEffect sepia;
        static BlurEffect blur;
        static GlowEffect glow;
        static MotionBlur motionBlur;
        static Material sepiaMaterial;
        static Material blurMaterial;
        static Material glowComposite;
        static Material glowBlur;
        static Material glowDownsample;
        static Material motionBlurMaterial;
        static RenderTexture motionBlurHistory;
        static ScreenOverlay overlay;
        static Material overlayMaterial;
        static Texture2D overlayTexture;
        static ColorCorrectionCurves curves;
        static AnimationCurve[] bakedCurves;
        static Texture2D[] flatLookups;

        // The effects and the flat side's materials over a picture of one colour; true when each
        // pair reads back the same pixel.
        public static bool Setup(Shader sepiaShader, Shader blurShader, Shader compositeShader,
                                 Shader glowBlurShader, Shader downsampleShader, Shader motionBlurShader,
                                 Shader curvesShader, Shader depthCurvesShader, Shader selectiveShader,
                                 Shader overlayShader)
        {
            source = new RenderTexture(kWidth, kHeight, 0);
            destination = new RenderTexture(kWidth, kHeight, 0);
            readBack = new Texture2D(1, 1);
            RenderTexture.active = source;
            GL.Clear(false, true, new Color(0.4f, 0.3f, 0.2f, 1.0f));
            RenderTexture.active = null;

            var holder = new GameObject("Effects");
            sepia = holder.AddComponent<SepiaToneEffect>();
            sepia.shader = sepiaShader;
            blur = holder.AddComponent<BlurEffect>();
            blur.blurShader = blurShader;
            glow = holder.AddComponent<GlowEffect>();
            glow.compositeShader = compositeShader;
            glow.blurShader = glowBlurShader;
            glow.downsampleShader = downsampleShader;
            glow.glowColor = new Color(1.0f, 1.0f, 1.0f, 1.0f);
            motionBlur = holder.AddComponent<MotionBlur>();
            motionBlur.shader = motionBlurShader;

            sepiaMaterial = new Material(sepiaShader);
            blurMaterial = new Material(blurShader);
            glowComposite = new Material(compositeShader);
            glowBlur = new Material(glowBlurShader);
            glowDownsample = new Material(downsampleShader);
            motionBlurMaterial = new Material(motionBlurShader);
            motionBlurHistory = new RenderTexture(kWidth, kHeight, 0);
            Graphics.Blit(source, motionBlurHistory);
            SetupCurves(holder, curvesShader, depthCurvesShader, selectiveShader);
            overlayTexture = new Texture2D(16, 16);
            overlay = holder.AddComponent<ScreenOverlay>();
            overlay.overlayShader = overlayShader;
            overlay.texture = overlayTexture;
            overlay.intensity = 0.5f;
            overlayMaterial = new Material(overlayShader);
            return EffectSepia() == PlainSepia() && EffectBlur() == PlainBlur() && EffectGlow() == PlainGlow() &&
                   EffectMotionBlur() == PlainMotionBlur() && CurvesAgree() && EffectScreenOverlay() == PlainScreenOverlay();
        }

        static Color ReadBack()
        {
            RenderTexture.active = destination;
            readBack.ReadPixels(new Rect(kWidth / 2, kHeight / 2, 1, 1), 0, 0);
            RenderTexture.active = null;
            return readBack.GetPixel(0, 0);
        }

        public static Color EffectSepia()
        {
            sepia.OnRenderImage(source, destination);
            return ReadBack();
        }

        public static Color PlainSepia()
        {
            Graphics.Blit(source, destination, sepiaMaterial);
            return ReadBack();
        }

        public static Color EffectBlur()
        {
            blur.OnRenderImage(source, destination);
            return ReadBack();
        }

        public static Color PlainBlur()
        {
            RenderTexture a = RenderTexture.GetTemporary(kWidth / 4, kHeight / 4, 0, RenderTextureFormat.Default);
            RenderTexture b = RenderTexture.GetTemporary(kWidth / 4, kHeight / 4, 0, RenderTextureFormat.Default);
            Graphics.BlitMultiTap(source, a, blurMaterial, new Vector2(-1.0f, -1.0f), new Vector2(-1.0f, 1.0f),
                                  new Vector2(1.0f, 1.0f), new Vector2(1.0f, -1.0f));
            float o = 0.5f;
            Graphics.BlitMultiTap(a, b, blurMaterial, new Vector2(-o, -o), new Vector2(-o, o), new Vector2(o, o), new Vector2(o, -o));
            o = 0.5f + 0.6f;
            Graphics.BlitMultiTap(b, a, blurMaterial, new Vector2(-o, -o), new Vector2(-o, o), new Vector2(o, o), new Vector2(o, -o));
            o = 0.5f + 2 * 0.6f;
            Graphics.BlitMultiTap(a, b, blurMaterial, new Vector2(-o, -o), new Vector2(-o, o), new Vector2(o, o), new Vector2(o, -o));
            Graphics.Blit(b, destination);
            RenderTexture.ReleaseTemporary(a);
            RenderTexture.ReleaseTemporary(b);
            return ReadBack();
        }

        public static Color EffectGlow()
        {
            glow.OnRenderImage(source, destination);
            return ReadBack();
        }

        public static Color PlainGlow()
        {
            RenderTexture a = RenderTexture.GetTemporary(kWidth / 4, kHeight / 4, 0, RenderTextureFormat.Default);
            RenderTexture b = RenderTexture.GetTemporary(kWidth / 4, kHeight / 4, 0, RenderTextureFormat.Default);
            glowDownsample.color = new Color(1.0f, 1.0f, 1.0f, 0.25f);
            Graphics.Blit(source, a, glowDownsample);
            glowBlur.color = new Color(1.0f, 1.0f, 1.0f, 0.25f + 0.125f);
            float o = 0.5f;
            Graphics.BlitMultiTap(a, b, glowBlur, new Vector2(o, o), new Vector2(-o, o), new Vector2(o, -o), new Vector2(-o, -o));
            o = 0.5f + 0.7f;
            Graphics.BlitMultiTap(b, a, glowBlur, new Vector2(o, o), new Vector2(-o, o), new Vector2(o, -o), new Vector2(-o, -o));
            o = 0.5f + 2 * 0.7f;
            Graphics.BlitMultiTap(a, b, glowBlur, new Vector2(o, o), new Vector2(-o, o), new Vector2(o, -o), new Vector2(-o, -o));
            Graphics.Blit(source, destination);
            glowComposite.color = new Color(1.0f, 1.0f, 1.0f, 1.0f);
            Graphics.Blit(b, destination, glowComposite);
            RenderTexture.ReleaseTemporary(a);
            RenderTexture.ReleaseTemporary(b);
            return ReadBack();
        }

        public static Color EffectMotionBlur()
        {
            motionBlur.OnRenderImage(source, destination);
            return ReadBack();
        }

        public static Color PlainMotionBlur()
        {
            motionBlurMaterial.SetTexture("_MainTex", motionBlurHistory);
            motionBlurMaterial.SetFloat("_AccumOrig", 1.0f - 0.8f);
            Graphics.Blit(source, motionBlurHistory, motionBlurMaterial);
            Graphics.Blit(motionBlurHistory, destination);
            return ReadBack();
        }

        public static Color EffectScreenOverlay()
        {
            overlay.OnRenderImage(source, destination);
            return ReadBack();
        }

        public static Color PlainScreenOverlay()
        {
            overlayMaterial.SetFloat("_Intensity", 0.5f);
            overlayMaterial.SetTexture("_Overlay", overlayTexture);
            Graphics.Blit(source, destination, overlayMaterial, 3);
            return ReadBack();
        }

        // Seven curves of four keys each, for the effect and for the flat side's three lookups of
        // the effect's sizes and format.
        static void SetupCurves(GameObject holder, Shader curvesShader, Shader depthCurvesShader, Shader selectiveShader)
        {
            bakedCurves = new AnimationCurve[7];
            for (int i = 0; i < bakedCurves.Length; i++)
                bakedCurves[i] = new AnimationCurve(new Keyframe(0.0f, 0.05f * i), new Keyframe(0.3f, 0.4f),
                                                    new Keyframe(0.7f, 0.9f - 0.05f * i), new Keyframe(1.0f, 1.0f));
            curves = holder.AddComponent<ColorCorrectionCurves>();
            curves.curvesShader = curvesShader;
            curves.depthCurvesShader = depthCurvesShader;
            curves.selectiveShader = selectiveShader;
            curves.redCurve = bakedCurves[0];
            curves.greenCurve = bakedCurves[1];
            curves.blueCurve = bakedCurves[2];
            curves.depthCurve = bakedCurves[3];
            curves.depthRedCurve = bakedCurves[4];
            curves.depthGreenCurve = bakedCurves[5];
            curves.depthBlueCurve = bakedCurves[6];
            // Makes the lookups; the shaders cannot run here, which the bake does not need.
            curves.CheckResources();
            flatLookups = new[] { new Texture2D(256, 4, TextureFormat.ARGB32, false, true),
                                  new Texture2D(256, 4, TextureFormat.ARGB32, false, true),
                                  new Texture2D(256, 1, TextureFormat.ARGB32, false, true) };
            foreach (Texture2D lookup in flatLookups)
            {
                lookup.wrapMode = TextureWrapMode.Clamp;
                lookup.hideFlags = HideFlags.NotSaved;
            }
        }

        static bool CurvesAgree()
        {
            EffectCurvesBake();
            PlainCurvesBake();
            Texture2D[] baked = { curves.rgbLookup, curves.rgbDepthLookup, curves.depthLookup };
            for (int i = 0; i < baked.Length; i++)
            {
                for (int x = 0; x < 256; x += 15)
                {
                    if (baked[i].GetPixel(x, 0) != flatLookups[i].GetPixel(x, 0))
                        return false;
                }
            }
            return baked[0].GetPixel(77, 2) == flatLookups[0].GetPixel(77, 2);
        }

        public static int EffectCurvesBake()
        {
            curves.UpdateParameters();
            return 0;
        }

        public static int PlainCurvesBake()
        {
            Texture2D rgb = flatLookups[0], rgbDepth = flatLookups[1], depth = flatLookups[2];
            for (int x = 0; x < 256; x++)
            {
                float t = x / 255.0f;
                for (int row = 0; row < 3; row++)
                {
                    float near = Mathf.Clamp01(bakedCurves[row].Evaluate(t));
                    rgb.SetPixel(x, row, new Color(near, near, near));
                    float far = Mathf.Clamp01(bakedCurves[4 + row].Evaluate(t));
                    rgbDepth.SetPixel(x, row, new Color(far, far, far));
                }
                float z = Mathf.Clamp01(bakedCurves[3].Evaluate(t));
                depth.SetPixel(x, 0, new Color(z, z, z));
            }
            rgb.Apply();
            rgbDepth.Apply();
            depth.Apply();
            return 0;
        }
    }
}
