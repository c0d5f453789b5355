using VektuEngine;

// Darkens and softens the image towards its edges from a blurred quarter-size copy, and adds a
// chromatic aberration.
public class Vignetting : PostEffectsBase
{
    internal const string kBlurProperty = "_Blur";
    internal const string kVignetteTextureProperty = "_VignetteTex";
    internal const string kChromaticAberrationProperty = "_ChromaticAberration";
    const int kBlurRounds = 2;

    public Shader vignetteShader;
    private Material vignetteMaterial;
    public Shader separableBlurShader;
    private Material separableBlurMaterial;
    public Shader chromAberrationShader;
    private Material chromAberrationMaterial;
    public float intensity = 0.375f;
    public float chromaticAberration = 0.2f;
    public float blur = 0.1f;
    public float blurSpread = 1.5f;

    internal Material VignetteMaterial { get { return vignetteMaterial; } }
    internal Material SeparableBlurMaterial { get { return separableBlurMaterial; } }
    internal Material ChromAberrationMaterial { get { return chromAberrationMaterial; } }

    public void Main()
    {
    }

    public override bool CheckResources()
    {
        CheckSupport(false);
        vignetteMaterial = CheckShaderAndCreateMaterial(vignetteShader, vignetteMaterial);
        separableBlurMaterial = CheckShaderAndCreateMaterial(separableBlurShader, separableBlurMaterial);
        chromAberrationMaterial = CheckShaderAndCreateMaterial(chromAberrationShader, chromAberrationMaterial);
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
        RenderTexture full = device.GetTemporary(width, height, 0, RenderTextureFormat.Default);
        RenderTexture half = device.GetTemporary(width / 2, height / 2, 0, RenderTextureFormat.Default);
        RenderTexture quarter1 = device.GetTemporary(width / 4, height / 4, 0, RenderTextureFormat.Default);
        RenderTexture quarter2 = device.GetTemporary(width / 4, height / 4, 0, RenderTextureFormat.Default);
        device.Blit(source, half, chromAberrationMaterial, 0);
        device.Blit(half, quarter1);
        for (int i = 0; i < kBlurRounds; i++)
        {
            separableBlurMaterial.SetVector(EffectProperties.kOffsets, new Vector4(0.0f, blurSpread / 512.0f, 0.0f, 0.0f));
            device.Blit(quarter1, quarter2, separableBlurMaterial);
            separableBlurMaterial.SetVector(EffectProperties.kOffsets, new Vector4(blurSpread / 512.0f / aspect, 0.0f, 0.0f, 0.0f));
            device.Blit(quarter2, quarter1, separableBlurMaterial);
        }
        vignetteMaterial.SetFloat(EffectProperties.kIntensity, intensity);
        vignetteMaterial.SetFloat(kBlurProperty, blur);
        vignetteMaterial.SetTexture(kVignetteTextureProperty, quarter1);
        device.Blit(source, full, vignetteMaterial);
        chromAberrationMaterial.SetFloat(kChromaticAberrationProperty, chromaticAberration);
        device.Blit(full, destination, chromAberrationMaterial, 1);
        device.ReleaseTemporary(full);
        device.ReleaseTemporary(half);
        device.ReleaseTemporary(quarter1);
        device.ReleaseTemporary(quarter2);
    }
}
