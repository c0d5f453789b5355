using VektuEngine;

// Maps a high-dynamic-range image to displayable colours: four fixed operators by exposure, a
// user curve baked into a lookup, or two adaptive mappings that follow the scene's luminance,
// measured through ever smaller textures, with a 1 x 1 adaptation texture.
public class Tonemapping : PostEffectsBase
{
    internal const string kExposureProperty = "_ExposureAdjustment";
    internal const string kRangeScaleProperty = "_RangeScale";
    internal const string kCurveProperty = "_Curve";
    internal const string kAdaptionSpeedProperty = "_AdaptionSpeed";
    internal const string kHdrParamsProperty = "_HdrParams";
    internal const string kSmallTextureProperty = "_SmallTex";
    internal const int kCurveSize = 256;
    // The luminance chain needs at least one level; the cap keeps a scene's value to sizes a
    // device can make.
    internal const int kMinAdaptiveSize = 2;
    internal const int kMaxAdaptiveSize = 4096;
    const float kMinimum = 0.001f;
    // Passes of the tonemapping shader.
    const int kAdaptivePass = 0;
    const int kLuminancePass = 1;
    const int kAdaptPass = 2;
    const int kCurvePass = 4;
    const int kReducePass = 9;
    const int kAdaptiveReducedPass = 10;
    // Adaptive types: reduced by plain copies, and by the reduction pass.
    const int kAdaptiveCopied = 5;
    const int kAdaptiveReduced = 6;

    public AnimationCurve remapCurve;
    public Texture2D curveTex;
    public Shader tonemapper;
    private Material tonemapMaterial;
    internal RenderTexture adaptationTexture;
    public int tonemapperType;
    public int adaptiveTextureSize = 256;
    public float exposureAdjustment = 1.5f;
    public float middleGrey = 0.4f;
    public float white = 2.0f;
    public float adaptionSpeed = 1.5f;

    internal Material TonemapMaterial { get { return tonemapMaterial; } }

    public void Main()
    {
    }

    public override bool CheckResources()
    {
        CheckSupport(false, true);
        tonemapMaterial = CheckShaderAndCreateMaterial(tonemapper, tonemapMaterial);
        if (curveTex == null && tonemapperType == 1)
        {
            curveTex = new Texture2D(kCurveSize, 1, TextureFormat.ARGB32, false, true);
            curveTex.filterMode = FilterMode.Bilinear;
            curveTex.wrapMode = TextureWrapMode.Clamp;
            curveTex.hideFlags = HideFlags.NotSaved;
        }
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    // Pixel x holds the curve at x/255 of its last key's time; returns 1 over that time.
    public virtual float UpdateCurve()
    {
        float range = 1.0f;
        if (remapCurve == null)
            remapCurve = new AnimationCurve(new Keyframe(0.0f, 0.0f), new Keyframe(2.0f, 1.0f));
        if (remapCurve.length > 0)
            range = remapCurve[remapCurve.length - 1].time;
        for (int x = 0; x < kCurveSize; x++)
        {
            float value = remapCurve.Evaluate(x / (float)(kCurveSize - 1) * range);
            curveTex.SetPixel(x, 0, new Color(value, value, value, 1.0f));
        }
        curveTex.Apply();
        return 1.0f / range;
    }

    // The adapted luminance starts at white.
    public virtual bool CreateInternalRenderTexture()
    {
        if (adaptationTexture != null)
            return false;
        EffectDevice device = EffectDevice.Current;
        adaptationTexture = new RenderTexture(1, 1, 0, RenderTextureFormat.ARGBHalf);
        RenderTexture previous = device.Active;
        device.Active = adaptationTexture;
        device.Clear(false, true, Color.white);
        adaptationTexture.hideFlags = HideFlags.NotSaved;
        device.Active = previous;
        return true;
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources())
        {
            device.Blit(source, destination);
            return;
        }
        exposureAdjustment = Mathf.Max(exposureAdjustment, kMinimum);
        int fixedPass = FixedPass();
        if (fixedPass >= 0)
        {
            if (tonemapperType == 1)
            {
                tonemapMaterial.SetFloat(kRangeScaleProperty, UpdateCurve());
                tonemapMaterial.SetTexture(kCurveProperty, curveTex);
            }
            else
                tonemapMaterial.SetFloat(kExposureProperty, tonemapperType == 4 ? exposureAdjustment * 0.5f : exposureAdjustment);
            device.Blit(source, destination, tonemapMaterial, fixedPass);
            return;
        }
        Adaptive(source, destination);
    }

    // The pass of the types that need no luminance, or -1.
    int FixedPass()
    {
        switch (tonemapperType)
        {
            case 0: return 6;
            case 1: return kCurvePass;
            case 2: return 5;
            case 3: return 8;
            case 4: return 7;
            default: return -1;
        }
    }

    void Adaptive(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        CreateInternalRenderTexture();
        adaptiveTextureSize = Mathf.Clamp(adaptiveTextureSize, kMinAdaptiveSize, kMaxAdaptiveSize);
        RenderTexture scaled = device.GetTemporary(adaptiveTextureSize, adaptiveTextureSize, 0, RenderTextureFormat.ARGBHalf);
        device.Blit(source, scaled);
        int levelCount = Mathf.FloorToInt(Mathf.Log(scaled.width, 2.0f));
        var levels = new RenderTexture[levelCount];
        for (int i = 0; i < levelCount; i++)
        {
            int side = scaled.width >> (i + 1);
            levels[i] = device.GetTemporary(side, side, 0, RenderTextureFormat.ARGBHalf);
        }
        device.Blit(scaled, levels[0], tonemapMaterial, kLuminancePass);
        for (int i = 0; i + 1 < levelCount; i++)
        {
            if (tonemapperType == kAdaptiveReduced)
                device.Blit(levels[i], levels[i + 1], tonemapMaterial, kReducePass);
            else if (tonemapperType == kAdaptiveCopied)
                device.Blit(levels[i], levels[i + 1]);
        }
        RenderTexture luminance = levels[levelCount - 1];
        adaptionSpeed = Mathf.Max(adaptionSpeed, kMinimum);
        tonemapMaterial.SetFloat(kAdaptionSpeedProperty, adaptionSpeed);
        device.Blit(luminance, adaptationTexture, tonemapMaterial, kAdaptPass);
        middleGrey = Mathf.Max(middleGrey, kMinimum);
        tonemapMaterial.SetVector(kHdrParamsProperty, new Vector4(middleGrey, middleGrey, middleGrey, white * white));
        tonemapMaterial.SetTexture(kSmallTextureProperty, adaptationTexture);
        if (tonemapperType == kAdaptiveCopied || tonemapperType == kAdaptiveReduced)
            device.Blit(source, destination, tonemapMaterial,
                        tonemapperType == kAdaptiveCopied ? kAdaptivePass : kAdaptiveReducedPass);
        else
        {
            Debug.LogError("Tonemapping: type " + tonemapperType + " has no mapping; the image is copied unchanged.");
            device.Blit(source, destination);
        }
        foreach (RenderTexture level in levels)
            device.ReleaseTemporary(level);
        device.ReleaseTemporary(scaled);
    }
}
