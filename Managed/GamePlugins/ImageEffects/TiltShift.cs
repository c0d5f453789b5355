using VektuEngine;

// Keeps a band of depth about a focal distance sharp and blurs what lies before and behind it: a
// blur-amount mask from the depth, optionally with a separately blurred foreground, a blurred
// reduced copy, and the two mixed by the mask.
public class TiltShift : PostEffectsBase
{
    internal const string kCurveProperty = "_SimpleDofParams";
    internal const string kForegroundProperty = "_FgCocMask";
    internal const string kBlurredProperty = "_Blurred";
    // The foreground count comes from scenes and bundles; more steps than this blur nothing more.
    internal const int kMaxForegroundBlurIterations = 16;
    // Passes of the tilt-shift shader.
    const int kForegroundMaskPass = 0;
    const int kMixPass = 1;
    const int kForegroundBlurPass = 3;
    const int kVisualizePass = 4;
    const int kMaskPass = 5;
    const int kBackgroundBlurPass = 6;
    const int kForegroundUpPass = 7;
    const float kUnit = 1.0f / 512.0f;

    public Shader tiltShiftShader;
    private Material tiltShiftMaterial;
    public int downsample = 2;
    public int blurIterations = 2;
    public bool enableForegroundBlur = true;
    public int foregroundBlurIterations = 2;
    public float maxBlurSpread = 1.5f;
    public float focalPoint = 30.0f;
    public float smoothness = 1.65f;
    public bool visualize;
    public float start01;
    public float focalPoint01 = 0.2f;
    public float end01 = 1.0f;
    public float curve = 1.0f;

    internal Material TiltShiftMaterial { get { return tiltShiftMaterial; } }

    public void Main()
    {
    }

    public override bool CheckResources()
    {
        CheckSupport(true);
        tiltShiftMaterial = CheckShaderAndCreateMaterial(tiltShiftShader, tiltShiftMaterial);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources())
        {
            device.Blit(source, destination);
            return;
        }
        float aspect = (float)source.width / source.height;
        downsample = Mathf.Clamp(downsample, 1, 4);
        blurIterations = Mathf.Clamp(blurIterations, 0, 4);
        Camera own = camera;
        Vector3 focus = own.transform.position + own.transform.forward * focalPoint;
        focalPoint01 = own.WorldToViewportPoint(focus).z / own.farClipPlane;
        start01 = Mathf.Min(focalPoint01 - 1.17549435e-38f, 0.0f);
        end01 = Mathf.Max(focalPoint01 + 1.17549435e-38f, 1.0f);
        curve = smoothness * focalPoint01;

        RenderTexture mask1 = device.GetTemporary(source.width, source.height, 0, RenderTextureFormat.Default);
        RenderTexture mask2 = device.GetTemporary(source.width, source.height, 0, RenderTextureFormat.Default);
        RenderTexture low1 = device.GetTemporary(source.width / downsample, source.height / downsample, 0, RenderTextureFormat.Default);
        RenderTexture low2 = device.GetTemporary(source.width / downsample, source.height / downsample, 0, RenderTextureFormat.Default);
        tiltShiftMaterial.SetVector(kCurveProperty, new Vector4(start01, focalPoint01, end01, curve));
        tiltShiftMaterial.SetTexture(kForegroundProperty, mask1);
        if (enableForegroundBlur)
            BlurForeground(source, aspect, mask1, mask2, low1, low2);
        else
        {
            // The mask pass writes the first mask, so it reads a cleared second one.
            device.Active = mask2;
            device.Clear(false, true, Color.black);
            tiltShiftMaterial.SetTexture(kForegroundProperty, mask2);
        }
        device.Blit(source, mask1, tiltShiftMaterial, kMaskPass);
        tiltShiftMaterial.SetTexture(kForegroundProperty, mask1);
        device.Blit(source, low2);
        for (int i = 0; i < blurIterations; i++)
        {
            tiltShiftMaterial.SetVector(EffectProperties.kOffsets, new Vector4(0.0f, maxBlurSpread * kUnit, 0.0f, 0.0f));
            device.Blit(low2, low1, tiltShiftMaterial, kBackgroundBlurPass);
            tiltShiftMaterial.SetVector(EffectProperties.kOffsets, new Vector4(maxBlurSpread / aspect * kUnit, 0.0f, 0.0f, 0.0f));
            device.Blit(low1, low2, tiltShiftMaterial, kBackgroundBlurPass);
        }
        tiltShiftMaterial.SetTexture(kBlurredProperty, low2);
        device.Blit(source, destination, tiltShiftMaterial, visualize ? kVisualizePass : kMixPass);
        device.ReleaseTemporary(mask1);
        device.ReleaseTemporary(mask2);
        device.ReleaseTemporary(low1);
        device.ReleaseTemporary(low2);
    }

    void BlurForeground(RenderTexture source, float aspect, RenderTexture mask1, RenderTexture mask2, RenderTexture low1,
                        RenderTexture low2)
    {
        EffectDevice device = EffectDevice.Current;
        device.Blit(source, mask1, tiltShiftMaterial, kForegroundMaskPass);
        device.Blit(mask1, low1);
        foregroundBlurIterations = Mathf.Clamp(foregroundBlurIterations, 0, kMaxForegroundBlurIterations);
        float spread = maxBlurSpread * 0.75f;
        for (int i = 0; i < foregroundBlurIterations; i++)
        {
            tiltShiftMaterial.SetVector(EffectProperties.kOffsets, new Vector4(0.0f, spread * kUnit, 0.0f, 0.0f));
            device.Blit(low1, low2, tiltShiftMaterial, kForegroundBlurPass);
            tiltShiftMaterial.SetVector(EffectProperties.kOffsets, new Vector4(spread / aspect * kUnit, 0.0f, 0.0f, 0.0f));
            device.Blit(low2, low1, tiltShiftMaterial, kForegroundBlurPass);
        }
        device.Blit(low1, mask2, tiltShiftMaterial, kForegroundUpPass);
        tiltShiftMaterial.SetTexture(kForegroundProperty, mask2);
    }
}
