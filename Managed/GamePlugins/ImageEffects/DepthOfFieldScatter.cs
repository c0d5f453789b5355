using VektuEngine;

// A lighter depth of field: the circle of confusion stored in the image's alpha, a reduced blur
// source, and one gather pass chosen by blur type and resolution, optionally after widening the
// near-field blur.
public class DepthOfFieldScatter : PostEffectsBase
{
    internal const string kCurveProperty = "_CurveParams";
    internal const string kForegroundOverlapProperty = "_FgOverlap";
    internal const string kLowResolutionProperty = "_LowRez";
    internal const float kMaxFocalSize = 0.3f;
    // Passes of the scatter shader.
    internal const int kMarkPass = 0;
    internal const int kFocusPass = 1;
    internal const int kForegroundBlurPass = 2;
    internal const int kMarkWithForegroundPass = 3;
    internal const int kForegroundCocPass = 4;
    internal const int kDownsamplePass = 6;
    internal const int kForegroundAlphaPass = 7;
    internal const int kBlurSourcePass = 8;
    internal const int kFallbackGatherPass = 10;

    public Transform focusTarget;
    public Shader scatterShader;
    private Material scatterMaterial;
    public bool showFocus;
    public float focalLength = 10.0f;
    public float focalSize = 0.05f;
    public float aperture = 10.0f;
    public float maxBlurSize = 2.0f;
    public int blurType = 1;
    public int resolutionMode = 1;
    public bool foregroundBlur;
    public float foregroundOverlap = 0.55f;
    public float focalDistance01 = 10.0f;

    internal Material ScatterMaterial { get { return scatterMaterial; } }

    public override bool CheckResources()
    {
        CheckSupport(true);
        scatterMaterial = CheckShaderAndCreateMaterial(scatterShader, scatterMaterial);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    // A world distance in front of the camera in 0..1 depth units.
    public virtual float FocalDistance01(float worldDistance)
    {
        return FocalDistance01Of(camera, worldDistance);
    }

    internal static float FocalDistance01Of(Camera own, float worldDistance)
    {
        Vector3 point = own.transform.position + own.transform.forward * (worldDistance - own.nearClipPlane);
        return own.WorldToViewportPoint(point).z / (own.farClipPlane - own.nearClipPlane);
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources())
        {
            device.Blit(source, destination);
            return;
        }
        int divider = resolutionMode == 0 ? 1 : 2;
        aperture = Mathf.Max(aperture, 0.0f);
        maxBlurSize = Mathf.Max(maxBlurSize, 0.0f);
        focalSize = Mathf.Clamp(focalSize, 0.0f, kMaxFocalSize);
        float blurSize = maxBlurSize;
        focalDistance01 = focusTarget != null
            ? camera.WorldToViewportPoint(focusTarget.position).z / camera.farClipPlane : FocalDistance01(focalLength);

        int width = source.width;
        int height = source.height;
        RenderTextureFormat format = source.format;
        RenderTexture reduced = divider > 1 ? Bilinear(device.GetTemporary(width / divider, height / divider, 0, format)) : null;
        RenderTexture blurB = Bilinear(device.GetTemporary(width / (2 * divider), height / (2 * divider), 0, format));
        RenderTexture blurC = Bilinear(device.GetTemporary(width / (2 * divider), height / (2 * divider), 0, format));
        scatterMaterial.SetVector(kCurveProperty, new Vector4(0.0f, focalSize, aperture / 10.0f, focalDistance01));
        if (foregroundBlur)
            WidenForeground(source, blurB, blurC, blurSize);
        else
            scatterMaterial.SetTexture(kForegroundOverlapProperty, null);

        // Marked into a copy: a texture drawn into itself reads what it is writing.
        RenderTexture marked = device.GetTemporary(width, height, 0, format);
        device.Blit(source, marked, scatterMaterial, foregroundBlur ? kMarkWithForegroundPass : kMarkPass);
        RenderTexture low = marked;
        if (divider > 1)
        {
            device.Blit(marked, reduced, scatterMaterial, kDownsamplePass);
            low = reduced;
        }
        device.Blit(low, blurC, scatterMaterial, kDownsamplePass);
        device.Blit(blurC, low, scatterMaterial, kBlurSourcePass);

        if (showFocus)
            device.Blit(marked, destination, scatterMaterial, kFocusPass);
        else
        {
            scatterMaterial.SetVector(EffectProperties.kOffsets, new Vector4(0.0f, 0.0f, 0.0f, blurSize));
            scatterMaterial.SetTexture(kLowResolutionProperty, low);
            device.Blit(marked, destination, scatterMaterial, GatherPass(divider > 1));
        }
        device.ReleaseTemporary(blurB);
        device.ReleaseTemporary(blurC);
        if (reduced != null)
            device.ReleaseTemporary(reduced);
        device.ReleaseTemporary(marked);
    }

    static RenderTexture Bilinear(RenderTexture texture)
    {
        texture.filterMode = FilterMode.Bilinear;
        return texture;
    }

    // The near field's blur widened down and across, its coverage added to the source's alpha.
    void WidenForeground(RenderTexture source, RenderTexture blurB, RenderTexture blurC, float blurSize)
    {
        EffectDevice device = EffectDevice.Current;
        RenderTexture spread = device.GetTemporary(blurB.width, blurB.height, 0, source.format);
        device.Blit(source, blurC, scatterMaterial, kForegroundCocPass);
        scatterMaterial.SetTexture(kForegroundOverlapProperty, blurC);
        float overlap = blurSize * foregroundOverlap * 0.225f;
        scatterMaterial.SetVector(EffectProperties.kOffsets, new Vector4(0.0f, overlap, 0.0f, overlap));
        device.Blit(blurC, spread, scatterMaterial, kForegroundBlurPass);
        scatterMaterial.SetVector(EffectProperties.kOffsets, new Vector4(overlap, 0.0f, 0.0f, overlap));
        device.Blit(spread, blurB, scatterMaterial, kForegroundBlurPass);
        scatterMaterial.SetTexture(kForegroundOverlapProperty, null);
        device.Blit(blurB, source, scatterMaterial, kForegroundAlphaPass);
        device.ReleaseTemporary(spread);
    }

    int GatherPass(bool reducedResolution)
    {
        switch (blurType)
        {
            case 0: return reducedResolution ? 13 : 10;
            case 1: return reducedResolution ? 12 : 11;
            case 2: return reducedResolution ? 15 : 14;
            default:
                Debug.Log("DepthOfFieldScatter: blur type " + blurType + " is not 0, 1 or 2; pass " + kFallbackGatherPass +
                          " is used.", transform);
                return kFallbackGatherPass;
        }
    }
}
