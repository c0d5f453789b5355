using VektuEngine;

// Darkens depth discontinuities: the depth fetched into a texture and blurred at half size, the
// difference of sharp and blurred depth darkening the image.
public class Crease : PostEffectsBase
{
    internal const string kFullDepthProperty = "_HrDepthTex";
    internal const string kLowDepthProperty = "_LrDepthTex";
    // The blur count comes from scenes and bundles; more passes than this soften nothing more.
    internal const int kMaxSoftness = 32;
    const float kUnit = 1.0f / 512.0f;

    public Shader creaseBlurShader;
    private Material creaseBlurMaterial;
    public Shader depthFetchShader;
    private Material depthFetchMaterial;
    public Shader creaseApplyShader;
    private Material creaseApplyMaterial;
    public float creaseIntensity = 0.5f;
    public int softness = 1;
    public float creaseSpread = 1.0f;

    internal Material BlurMaterial { get { return creaseBlurMaterial; } }
    internal Material DepthFetchMaterial { get { return depthFetchMaterial; } }
    internal Material ApplyMaterial { get { return creaseApplyMaterial; } }

    public override bool CheckResources()
    {
        CheckSupport(true);
        creaseBlurMaterial = CheckShaderAndCreateMaterial(creaseBlurShader, creaseBlurMaterial);
        depthFetchMaterial = CheckShaderAndCreateMaterial(depthFetchShader, depthFetchMaterial);
        creaseApplyMaterial = CheckShaderAndCreateMaterial(creaseApplyShader, creaseApplyMaterial);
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
        int width = source.width;
        int height = source.height;
        float aspect = (float)width / height;
        RenderTexture depth = device.GetTemporary(width, height, 0, RenderTextureFormat.Default);
        RenderTexture low1 = device.GetTemporary(width / 2, height / 2, 0, RenderTextureFormat.Default);
        RenderTexture low2 = device.GetTemporary(width / 2, height / 2, 0, RenderTextureFormat.Default);
        device.Blit(source, depth, depthFetchMaterial);
        device.Blit(depth, low1);
        softness = Mathf.Clamp(softness, 0, kMaxSoftness);
        for (int i = 0; i < softness; i++)
        {
            creaseBlurMaterial.SetVector(EffectProperties.kOffsets, new Vector4(0.0f, creaseSpread * kUnit, 0.0f, 0.0f));
            device.Blit(low1, low2, creaseBlurMaterial);
            creaseBlurMaterial.SetVector(EffectProperties.kOffsets, new Vector4(creaseSpread * kUnit / aspect, 0.0f, 0.0f, 0.0f));
            device.Blit(low2, low1, creaseBlurMaterial);
        }
        creaseApplyMaterial.SetTexture(kFullDepthProperty, depth);
        creaseApplyMaterial.SetTexture(kLowDepthProperty, low1);
        creaseApplyMaterial.SetFloat(EffectProperties.kIntensity, creaseIntensity);
        device.Blit(source, destination, creaseApplyMaterial);
        device.ReleaseTemporary(depth);
        device.ReleaseTemporary(low1);
        device.ReleaseTemporary(low2);
    }
}
