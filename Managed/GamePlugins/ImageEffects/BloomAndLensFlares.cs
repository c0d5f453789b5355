using VektuEngine;

// Extracts the image's bright parts at a quarter of its size, blurs them, optionally adds lens
// flares made from them (ghosts, horizontal streaks or both), and blends the result back over the
// image; in high dynamic range when the camera renders so.
public class BloomAndLensFlares : PostEffectsBase
{
    internal const string kOffsetsProperty = EffectProperties.kOffsets;
    internal const string kThresholdProperty = EffectProperties.kThreshold;
    internal const string kAlphaMaskProperty = "_AlphaMask";
    internal const string kIntensityProperty = EffectProperties.kIntensity;
    internal const string kColorBufferProperty = "_ColorBuffer";
    internal const string kTintColorProperty = "_TintColor";
    internal const string kStretchWidthProperty = "_StretchWidth";
    internal static readonly string[] kFlareColorProperties = { "_FlareColorA", "_FlareColorB", "_FlareColorC", "_FlareColorD" };
    // Pass counts come from scenes and bundles; more blur passes than this add nothing visible.
    internal const int kMaxPasses = 16;
    // Passes of the screen blend shader.
    internal const int kScreenPass = 0;
    internal const int kAddPass = 1;
    internal const int kDownsamplePass = 2;
    internal const int kMaskedVignettePass = 3;
    // Passes of the streak shader.
    internal const int kStretchPass = 1;
    internal const int kStreakThresholdPass = 2;
    internal const int kStreakSecondThresholdPass = 3;
    // Offsets are in texels of a 512-wide reference.
    const float kUnit = 1.0f / 512.0f;

    public Texture2D flareVignetteMask;
    public Shader lensFlareShader;
    private Material lensFlareMaterial;
    public Shader vignetteShader;
    private Material vignetteMaterial;
    public Shader separableBlurShader;
    private Material separableBlurMaterial;
    public Shader addShader;
    private Material addMaterial;
    public Shader screenBlendShader;
    private Material screenBlendMaterial;
    public Shader streakShader;
    private Material streakMaterial;
    public Shader brightPassShader;
    private Material brightPassMaterial;
    public int spareMode;
    public int blendMode = 1;
    public int hdrSetting;
    public bool hdrActive;
    public float bloomSpread = 1.5f;
    public float alphaMaskAmount = 0.5f;
    public float bloomStrength = 1.0f;
    public float brightThreshold = 0.5f;
    public int bloomPasses = 2;
    public bool flaresOn;
    public int streakPasses = 2;
    public int flareMode = 1;
    public float streakWidth = 3.5f;
    public float flareStrength = 1.0f;
    public float flareThreshold = 0.3f;
    public Color flareColorA = new Color(0.4f, 0.4f, 0.8f, 0.75f);
    public Color flareColorB = new Color(0.4f, 0.8f, 0.8f, 0.75f);
    public Color flareColorC = new Color(0.8f, 0.4f, 0.8f, 0.75f);
    public Color flareColorD = new Color(0.8f, 0.4f, 0.0f, 0.75f);
    public float spareWidth = 1.0f;

    internal Material ScreenBlendMaterial { get { return screenBlendMaterial; } }
    internal Material LensFlareMaterial { get { return lensFlareMaterial; } }
    internal Material VignetteMaterial { get { return vignetteMaterial; } }
    internal Material SeparableBlurMaterial { get { return separableBlurMaterial; } }
    internal Material AddMaterial { get { return addMaterial; } }
    internal Material StreakMaterial { get { return streakMaterial; } }
    internal Material BrightPassMaterial { get { return brightPassMaterial; } }

    public override bool CheckResources()
    {
        CheckSupport(false);
        screenBlendMaterial = CheckShaderAndCreateMaterial(screenBlendShader, screenBlendMaterial);
        lensFlareMaterial = CheckShaderAndCreateMaterial(lensFlareShader, lensFlareMaterial);
        vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
        separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
        addMaterial = CheckShaderAndCreateMaterial(addShader, addMaterial);
        streakMaterial = CheckShaderAndCreateMaterial(streakShader, streakMaterial);
        brightPassMaterial = CheckShaderAndCreateMaterial(brightPassShader, brightPassMaterial);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    public void AddTo(float intensity, RenderTexture from, RenderTexture to)
    {
        addMaterial.SetFloat(kIntensityProperty, intensity);
        EffectDevice.Current.Blit(from, to, addMaterial);
    }

    public void BlendFlares(RenderTexture from, RenderTexture to)
    {
        Color[] colors = { flareColorA, flareColorB, flareColorC, flareColorD };
        for (int i = 0; i < colors.Length; i++)
            lensFlareMaterial.SetVector(kFlareColorProperties[i], colors[i] * flareStrength);
        EffectDevice.Current.Blit(from, to, lensFlareMaterial);
    }

    public void BrightFilter(float threshold, float alphaMask, RenderTexture from, RenderTexture to)
    {
        float scale = hdrActive ? 1.0f : 1.0f / (1.0f - threshold);
        brightPassMaterial.SetVector(kThresholdProperty, new Vector4(threshold, scale, 0.0f, 0.0f));
        brightPassMaterial.SetFloat(kAlphaMaskProperty, alphaMask);
        EffectDevice.Current.Blit(from, to, brightPassMaterial);
    }

    public void Vignette(float amount, RenderTexture from, RenderTexture to)
    {
        if (flareVignetteMask != null)
        {
            screenBlendMaterial.SetTexture(kColorBufferProperty, flareVignetteMask);
            EffectDevice.Current.Blit(from, to, screenBlendMaterial, kMaskedVignettePass);
            return;
        }
        vignetteMaterial.SetFloat(kIntensityProperty, amount);
        EffectDevice.Current.Blit(from, to, vignetteMaterial);
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources())
        {
            device.Blit(source, destination);
            return;
        }
        hdrActive = HdrWanted(source) && hdrTexturesSupported;
        // A blend mode from the scene outside the two blend passes would draw nothing at all.
        int finalPass = hdrActive ? kAddPass : Mathf.Clamp(blendMode, kScreenPass, kAddPass);
        RenderTextureFormat format = hdrActive ? RenderTextureFormat.ARGBHalf : RenderTextureFormat.Default;
        int width = source.width;
        int height = source.height;
        RenderTexture half = device.GetTemporary(width / 2, height / 2, 0, format);
        RenderTexture quarter1 = device.GetTemporary(width / 4, height / 4, 0, format);
        RenderTexture quarter2 = device.GetTemporary(width / 4, height / 4, 0, format);
        RenderTexture quarter3 = device.GetTemporary(width / 4, height / 4, 0, format);
        float aspect = (float)width / height;

        device.Blit(source, half, screenBlendMaterial, kDownsamplePass);
        device.Blit(half, quarter1, screenBlendMaterial, kDownsamplePass);
        device.ReleaseTemporary(half);
        BrightFilter(brightThreshold, alphaMaskAmount, quarter1, quarter2);
        Bloom(aspect, quarter1, quarter2, quarter3);
        if (flaresOn)
            Flares(aspect, quarter1, quarter2, quarter3);

        screenBlendMaterial.SetFloat(kIntensityProperty, bloomStrength);
        screenBlendMaterial.SetTexture(kColorBufferProperty, source);
        device.Blit(quarter1, destination, screenBlendMaterial, finalPass);
        device.ReleaseTemporary(quarter1);
        device.ReleaseTemporary(quarter2);
        device.ReleaseTemporary(quarter3);
    }

    bool HdrWanted(RenderTexture source)
    {
        if (hdrSetting == 0)
            return source.format == RenderTextureFormat.ARGBHalf && EffectDevice.Current.RendersHdr(camera);
        return hdrSetting == 1;
    }

    // Separable blurs of the bright parts, down then across, wider each pass; ends in quarter1,
    // its last vertical blur left in quarter3.
    void Bloom(float aspect, RenderTexture quarter1, RenderTexture quarter2, RenderTexture quarter3)
    {
        EffectDevice device = EffectDevice.Current;
        bloomPasses = Mathf.Clamp(bloomPasses, 1, kMaxPasses);
        for (int i = 0; i < bloomPasses; i++)
        {
            float spread = (1.0f + i * 0.5f) * bloomSpread;
            separableBlurMaterial.SetVector(kOffsetsProperty, new Vector4(0.0f, spread * kUnit, 0.0f, 0.0f));
            device.Blit(i == 0 ? quarter2 : quarter1, quarter3, separableBlurMaterial);
            separableBlurMaterial.SetVector(kOffsetsProperty, new Vector4(spread / aspect * kUnit, 0.0f, 0.0f, 0.0f));
            device.Blit(quarter3, quarter1, separableBlurMaterial);
        }
    }

    void Flares(float aspect, RenderTexture quarter1, RenderTexture quarter2, RenderTexture quarter3)
    {
        if (flareMode == 0)
        {
            BrightFilter(flareThreshold, 0.0f, quarter1, quarter3);
            Vignette(0.975f, quarter3, quarter2);
            BlendFlares(quarter2, quarter1);
            return;
        }
        if (flareMode != 1 && flareMode != 2)
            return;
        Streaks(aspect, quarter2, quarter3);
        if (flareMode == 2)
        {
            Vignette(1.0f, quarter2, quarter3);
            BlendFlares(quarter3, quarter2);
        }
        AddTo(1.0f, quarter2, quarter1);
    }

    // Horizontal streaks from the bright parts left in quarter3, ending in quarter2.
    void Streaks(float aspect, RenderTexture quarter2, RenderTexture quarter3)
    {
        EffectDevice device = EffectDevice.Current;
        streakMaterial.SetVector(kThresholdProperty, new Vector4(flareThreshold, 1.0f / (1.0f - flareThreshold), 0.0f, 0.0f));
        streakMaterial.SetVector(kTintColorProperty, flareColorA * flareColorA.a * flareStrength);
        device.Blit(quarter3, quarter2, streakMaterial, kStreakThresholdPass);
        device.Blit(quarter2, quarter3, streakMaterial, kStreakSecondThresholdPass);
        streakMaterial.SetVector(kOffsetsProperty, new Vector4(bloomSpread / aspect * kUnit, 0.0f, 0.0f, 0.0f));
        streakMaterial.SetFloat(kStretchWidthProperty, streakWidth);
        device.Blit(quarter3, quarter2, streakMaterial, kStretchPass);
        streakMaterial.SetFloat(kStretchWidthProperty, streakWidth * 2.0f);
        device.Blit(quarter2, quarter3, streakMaterial, kStretchPass);
        streakMaterial.SetFloat(kStretchWidthProperty, streakWidth * 4.0f);
        device.Blit(quarter3, quarter2, streakMaterial, kStretchPass);
        streakPasses = Mathf.Clamp(streakPasses, 0, kMaxPasses);
        Vector4 across = new Vector4(streakWidth * 2.0f / aspect * kUnit, 0.0f, 0.0f, 0.0f);
        for (int j = 0; j < streakPasses; j++)
        {
            separableBlurMaterial.SetVector(kOffsetsProperty, across);
            device.Blit(quarter2, quarter3, separableBlurMaterial);
            separableBlurMaterial.SetVector(kOffsetsProperty, across);
            device.Blit(quarter3, quarter2, separableBlurMaterial);
        }
    }
}
