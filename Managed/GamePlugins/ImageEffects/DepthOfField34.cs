using VektuEngine;

// Blurs the image by distance from a focal plane from the camera's depth texture: the background
// at reduced size with hexagon-like separable passes, optionally the foreground apart, and
// optionally bokeh, bright spots of the blurred image drawn as sprites over the point-quad grids.
public class DepthOfField34 : PostEffectsBase
{
    internal const string kForegroundExtrudeProperty = "_ForegroundBlurExtrude";
    internal const string kCurveProperty = "_CurveParams";
    internal const string kInverseSizeProperty = "_InvRenderTargetSize";
    internal const string kThresholdProperty = "_Threshhold";
    internal const string kLowTapProperty = "_TapLow";
    internal const string kMediumTapProperty = "_TapMedium";
    internal const string kHighTapProperty = "_TapHigh";
    internal const string kBackgroundLowTapProperty = "_TapLowBackground";
    internal const string kForegroundLowTapProperty = "_TapLowForeground";
    internal const string kBokehSourceProperty = "_Source";
    internal const string kAspectScaleProperty = "_ArScale";
    // Passes of the depth-of-field shader.
    internal const int kCompositePass = 0;
    internal const int kForegroundCompositePass = 4;
    internal const int kVisualizePass = 2;
    internal const int kForegroundVisualizePass = 1;
    internal const int kMarkPass = 3;
    internal const int kForegroundMarkPass = 5;
    internal const int kSmoothDownsamplePass = 6;
    internal const int kAddBokehPass = 8;
    internal const int kBokehExtractPass = 11;
    // Passes of the blur shader.
    internal const int kBackgroundBlurPass = 0;
    internal const int kForegroundBlurPass = 1;
    internal const int kForegroundPreBlurPass = 2;
    internal const int kDefocusPass = 3;
    internal const int kMediumPreBlurPass = 4;
    const float kBokehExtraBlur = 2.0f;
    const float kMinSmoothness = 0.1f;
    const float kUnit = 1.0f / 512.0f;
    // Bits of bokehTarget.
    const int kBackgroundBokeh = 1;
    const int kForegroundBokeh = 2;

    public Transform focusTarget;
    public Shader dofBlurShader;
    private Material dofBlurMaterial;
    public Shader dofShader;
    private Material dofMaterial;
    public Shader bokehShader;
    public Texture2D bokehTexture;
    private Material bokehMaterial;
    private RenderTexture foregroundTexture;
    private RenderTexture mediumTexture;
    private RenderTexture finalDefocusTexture;
    private RenderTexture lowTexture;
    private RenderTexture bokehSourceTexture;
    private RenderTexture bokehSourceTexture2;
    public int blurQuality = 1;
    public int resolution = 4;
    public bool simpleMode = true;
    public float focalDistance = 1.0f;
    public float smoothness = 0.5f;
    public float focalDistanceAdvanced;
    public float focalStartCurve = 1.0f;
    public float focalEndCurve = 1.0f;
    public float nearCurveUsed = 2.0f;
    public float farCurveUsed = 2.0f;
    public float focalDistance01 = 0.1f;
    public float focalSize;
    public DofBlurriness blurriness = DofBlurriness.Medium;
    public float maxBlurSpread = 1.75f;
    public float foregroundBlurExtrude = 1.15f;
    public bool visualizeFocus;
    public int bokehTarget = 1;
    public float aspect = 1.25f;
    public float unit = kUnit;
    public bool bokehOn;
    public bool bokehSupported = true;
    public float bokehScale = 2.4f;
    public float bokehStrength = 0.15f;
    public float bokehThresholdContrast = 0.1f;
    public float bokehThresholdLuminance = 0.55f;
    public int bokehDownsample = 1;

    internal Material DofMaterial { get { return dofMaterial; } }
    internal Material DofBlurMaterial { get { return dofBlurMaterial; } }
    internal Material BokehMaterial { get { return bokehMaterial; } }

    // Bokeh sources of this size and format, cleared, when bokeh is on.
    public virtual void AllocateTextures(bool blurForeground, RenderTexture source, int divider, int lowDivider)
    {
        EffectDevice device = EffectDevice.Current;
        int width = source.width;
        int height = source.height;
        foregroundTexture = blurForeground ? device.GetTemporary(width, height, 0, RenderTextureFormat.Default) : null;
        mediumTexture = device.GetTemporary(width / divider, height / divider, 0, RenderTextureFormat.Default);
        finalDefocusTexture = device.GetTemporary(width / divider, height / divider, 0, RenderTextureFormat.Default);
        lowTexture = device.GetTemporary(width / lowDivider, height / lowDivider, 0, RenderTextureFormat.Default);
        bokehSourceTexture = null;
        bokehSourceTexture2 = null;
        if (bokehOn)
        {
            int bokehDivider = lowDivider * bokehDownsample;
            int bokehWidth = Mathf.Max(1, width / bokehDivider);
            int bokehHeight = Mathf.Max(1, height / bokehDivider);
            bokehSourceTexture = device.GetTemporary(bokehWidth, bokehHeight, 0, RenderTextureFormat.ARGBHalf);
            bokehSourceTexture2 = device.GetTemporary(bokehWidth, bokehHeight, 0, RenderTextureFormat.ARGBHalf);
            bokehSourceTexture.filterMode = FilterMode.Bilinear;
            bokehSourceTexture2.filterMode = FilterMode.Bilinear;
            device.Active = bokehSourceTexture2;
            device.Clear(false, true, new Color(0.0f, 0.0f, 0.0f, 0.0f));
        }
        source.filterMode = FilterMode.Bilinear;
        finalDefocusTexture.filterMode = FilterMode.Bilinear;
        mediumTexture.filterMode = FilterMode.Bilinear;
        lowTexture.filterMode = FilterMode.Bilinear;
        if (foregroundTexture != null)
            foregroundTexture.filterMode = FilterMode.Bilinear;
    }

    public virtual void ReleaseTextures()
    {
        RenderTexture[] taken = { foregroundTexture, mediumTexture, finalDefocusTexture, lowTexture, bokehSourceTexture,
                                  bokehSourceTexture2 };
        foreach (RenderTexture texture in taken)
        {
            if (texture != null)
                EffectDevice.Current.ReleaseTemporary(texture);
        }
    }

    // Bokeh sprites of the bright spots in bokehInfo, drawn into scratch and added onto target.
    public virtual void AddBokeh(RenderTexture bokehInfo, RenderTexture scratch, RenderTexture target)
    {
        if (bokehMaterial == null)
            return;
        EffectDevice device = EffectDevice.Current;
        Mesh[] meshes = Quads.GetMeshes(scratch.width, scratch.height);
        device.Active = scratch;
        device.Clear(false, true, new Color(0.0f, 0.0f, 0.0f, 0.0f));
        device.PushMatrix();
        device.LoadIdentity();
        bokehInfo.filterMode = FilterMode.Point;
        float ratio = (float)bokehInfo.width / bokehInfo.height;
        float size = 2.0f / bokehInfo.width + bokehScale * maxBlurSpread * kBokehExtraBlur * unit;
        bokehMaterial.SetTexture(kBokehSourceProperty, bokehInfo);
        bokehMaterial.mainTexture = bokehTexture;
        bokehMaterial.SetVector(kAspectScaleProperty, new Vector4(size, size * ratio, 0.5f, 0.5f * ratio));
        bokehMaterial.SetFloat(EffectProperties.kIntensity, bokehStrength);
        device.SetPass(bokehMaterial, 0);
        foreach (Mesh mesh in meshes)
        {
            if (mesh != null)
                device.DrawMeshNow(mesh, Matrix4x4.identity);
        }
        device.PopMatrix();
        device.Blit(scratch, target, dofMaterial, kAddBokehPass);
        bokehInfo.filterMode = FilterMode.Bilinear;
    }

    public virtual void Downsample(RenderTexture from, RenderTexture to)
    {
        dofMaterial.SetVector(kInverseSizeProperty, new Vector4(1.0f / to.width, 1.0f / to.height, 0.0f, 0.0f));
        EffectDevice.Current.Blit(from, to, dofMaterial, kSmoothDownsamplePass);
    }

    public virtual void BlurHex(RenderTexture from, RenderTexture to, int pass, float spread, RenderTexture scratch)
    {
        BlurStep(from, scratch, pass, new Vector4(0.0f, spread * unit, 0.0f, 0.0f));
        BlurStep(scratch, to, pass, new Vector4(spread / aspect * unit, 0.0f, 0.0f, 0.0f));
        BlurStep(to, scratch, pass, new Vector4(spread / aspect * unit, spread * unit, 0.0f, 0.0f));
        BlurStep(scratch, to, pass, new Vector4(spread / aspect * unit, -spread * unit, 0.0f, 0.0f));
    }

    public virtual void BlurFg(RenderTexture from, RenderTexture to, DofBlurriness iterations, int pass, float spread)
    {
        dofBlurMaterial.SetTexture(kHighTapProperty, from);
        Blur(from, to, iterations, pass, spread);
    }

    public virtual void Blur(RenderTexture from, RenderTexture to, DofBlurriness iterations, int pass, float spread)
    {
        EffectDevice device = EffectDevice.Current;
        RenderTexture scratch = device.GetTemporary(to.width, to.height, 0, RenderTextureFormat.Default);
        if ((int)iterations > 1)
        {
            BlurHex(from, to, pass, spread, scratch);
            if ((int)iterations > 2)
                SeparableBlur(to, to, pass, spread, scratch);
        }
        else
            SeparableBlur(from, to, pass, spread, scratch);
        device.ReleaseTemporary(scratch);
    }

    void SeparableBlur(RenderTexture from, RenderTexture to, int pass, float spread, RenderTexture scratch)
    {
        BlurStep(from, scratch, pass, new Vector4(0.0f, spread * unit, 0.0f, 0.0f));
        BlurStep(scratch, to, pass, new Vector4(spread / aspect * unit, 0.0f, 0.0f, 0.0f));
    }

    void BlurStep(RenderTexture from, RenderTexture to, int pass, Vector4 offsets)
    {
        dofBlurMaterial.SetVector(EffectProperties.kOffsets, offsets);
        EffectDevice.Current.Blit(from, to, dofBlurMaterial, pass);
    }

    public virtual void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources())
        {
            device.Blit(source, destination);
            return;
        }
        Camera own = camera;
        if (smoothness < kMinSmoothness)
            smoothness = kMinSmoothness;
        // The bokeh sources' divider; 0 would divide by zero.
        bokehDownsample = Mathf.Max(bokehDownsample, 1);
        bokehOn = bokehOn && bokehSupported;
        float bokehBlurFactor = bokehOn ? kBokehExtraBlur : 1.0f;
        bool blurForeground = blurQuality > 1;
        float sizeRelative = focalSize / (own.farClipPlane - own.nearClipPlane);
        UpdateFocus(own);
        blurForeground = blurForeground && focalDistance > own.nearClipPlane + 1.17549435e-38f;
        aspect = (float)source.width / source.height;
        unit = kUnit;

        dofMaterial.SetFloat(kForegroundExtrudeProperty, foregroundBlurExtrude);
        dofMaterial.SetVector(kCurveProperty, new Vector4(simpleMode ? 1.0f / nearCurveUsed : nearCurveUsed,
                                                          simpleMode ? 1.0f / farCurveUsed : farCurveUsed, sizeRelative * 0.5f,
                                                          focalDistance01));
        dofMaterial.SetVector(kInverseSizeProperty, new Vector4(1.0f / source.width, 1.0f / source.height, 0.0f, 0.0f));
        int divider = GetDividerBasedOnQuality();
        AllocateTextures(blurForeground, source, divider, GetLowResolutionDividerBasedOnQuality(divider));

        // Marked into a copy: a texture drawn into itself reads what it is writing.
        RenderTexture marked = device.GetTemporary(source.width, source.height, 0, source.format);
        marked.filterMode = FilterMode.Bilinear;
        device.Blit(source, marked, dofMaterial, kMarkPass);
        Downsample(marked, mediumTexture);
        Blur(mediumTexture, mediumTexture, DofBlurriness.Light, kMediumPreBlurPass, maxBlurSpread);

        bool backgroundBokeh = bokehOn && (bokehTarget & kBackgroundBokeh) != 0;
        if (backgroundBokeh)
        {
            dofMaterial.SetVector(kThresholdProperty, new Vector4(bokehThresholdContrast, bokehThresholdLuminance, 0.95f, 0.0f));
            device.Blit(mediumTexture, bokehSourceTexture2, dofMaterial, kBokehExtractPass);
            device.Blit(mediumTexture, lowTexture);
            Blur(lowTexture, lowTexture, blurriness, kBackgroundBlurPass, maxBlurSpread * bokehBlurFactor);
        }
        else
        {
            Downsample(mediumTexture, lowTexture);
            Blur(lowTexture, lowTexture, blurriness, kBackgroundBlurPass, maxBlurSpread);
        }
        dofBlurMaterial.SetTexture(kLowTapProperty, lowTexture);
        dofBlurMaterial.SetTexture(kMediumTapProperty, mediumTexture);
        device.Blit(null, finalDefocusTexture, dofBlurMaterial, kDefocusPass);
        if (backgroundBokeh)
            AddBokeh(bokehSourceTexture2, bokehSourceTexture, finalDefocusTexture);

        dofMaterial.SetTexture(kBackgroundLowTapProperty, finalDefocusTexture);
        dofMaterial.SetTexture(kMediumTapProperty, mediumTexture);
        device.Blit(marked, blurForeground ? foregroundTexture : destination, dofMaterial,
                    visualizeFocus ? kVisualizePass : kCompositePass);
        if (blurForeground)
            BlurForeground(marked, destination, bokehBlurFactor);
        ReleaseTextures();
        device.ReleaseTemporary(marked);
    }

    void UpdateFocus(Camera own)
    {
        float distance = simpleMode ? focalDistance : focalDistanceAdvanced;
        focalDistance01 = focusTarget != null ? own.WorldToViewportPoint(focusTarget.position).z / own.farClipPlane
                                              : FocalDistance01(distance);
        nearCurveUsed = simpleMode ? focalDistance01 * smoothness : focalStartCurve;
        farCurveUsed = simpleMode ? nearCurveUsed : focalEndCurve;
    }

    // The near field blurred apart from the composite in foregroundTexture and laid over it.
    void BlurForeground(RenderTexture marked, RenderTexture destination, float bokehBlurFactor)
    {
        EffectDevice device = EffectDevice.Current;
        device.Blit(foregroundTexture, marked, dofMaterial, kForegroundMarkPass);
        Downsample(marked, mediumTexture);
        BlurFg(mediumTexture, mediumTexture, DofBlurriness.Light, kForegroundPreBlurPass, maxBlurSpread);
        bool foregroundBokeh = bokehOn && (bokehTarget & kForegroundBokeh) != 0;
        if (foregroundBokeh)
        {
            dofMaterial.SetVector(kThresholdProperty, new Vector4(bokehThresholdContrast * 0.5f, bokehThresholdLuminance, 0.0f, 0.0f));
            device.Blit(mediumTexture, bokehSourceTexture2, dofMaterial, kBokehExtractPass);
            device.Blit(mediumTexture, lowTexture);
            BlurFg(lowTexture, lowTexture, blurriness, kForegroundBlurPass, maxBlurSpread * bokehBlurFactor);
        }
        else
            BlurFg(mediumTexture, lowTexture, blurriness, kForegroundBlurPass, maxBlurSpread);
        device.Blit(lowTexture, finalDefocusTexture);
        dofMaterial.SetTexture(kForegroundLowTapProperty, finalDefocusTexture);
        device.Blit(marked, destination, dofMaterial, visualizeFocus ? kForegroundVisualizePass : kForegroundCompositePass);
        if (foregroundBokeh)
            AddBokeh(bokehSourceTexture2, bokehSourceTexture, destination);
    }

    // Resolution 2 works at full and half size, 3 at half and half, 4 at half and quarter.
    public virtual int GetLowResolutionDividerBasedOnQuality(int baseDivider)
    {
        return resolution == 2 || resolution == 4 ? baseDivider * 2 : baseDivider;
    }

    public virtual int GetDividerBasedOnQuality()
    {
        return resolution == 3 || resolution == 4 ? 2 : 1;
    }

    public virtual float FocalDistance01(float worldDistance)
    {
        return DepthOfFieldScatter.FocalDistance01Of(camera, worldDistance);
    }

    public virtual void OnDisable()
    {
        Quads.Cleanup();
    }

    public virtual void CreateMaterials()
    {
        dofBlurMaterial = CheckShaderAndCreateMaterial(dofBlurShader, dofBlurMaterial);
        dofMaterial = CheckShaderAndCreateMaterial(dofShader, dofMaterial);
        bokehSupported = bokehShader != null && EffectDevice.Current.IsSupported(bokehShader);
        if (bokehOn && bokehSupported && bokehShader != null)
            bokehMaterial = CheckShaderAndCreateMaterial(bokehShader, bokehMaterial);
    }

    public override bool CheckResources()
    {
        CheckSupport(true);
        CreateMaterials();
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    // A device without depth textures is not asked to render one for an effect that cannot run.
    public override void OnEnable()
    {
        base.OnEnable();
        if (EffectDevice.Current.SupportsRenderTextureFormat(RenderTextureFormat.Depth))
            camera.depthTextureMode |= DepthTextureMode.Depth;
    }
}
