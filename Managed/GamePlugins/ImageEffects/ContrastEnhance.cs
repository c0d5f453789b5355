using VektuEngine;

// Local contrast in the manner of an unsharp mask: a blurred quarter-size copy compared with the
// image by the composite shader.
public class ContrastEnhance : PostEffectsBase
{
    internal const string kBlurredProperty = "_MainTexBlurred";

    private Material blurMaterial2;
    private Material compositeMaterial2;
    public Shader blurShader2;
    public Shader compositeShader2;
    public float contrastIntensity = 0.5f;
    public float contrastThreshold;
    public float contrastBlurSpread = 1.0f;

    internal Material BlurMaterial { get { return blurMaterial2; } }
    internal Material CompositeMaterial { get { return compositeMaterial2; } }

    public override bool CheckResources()
    {
        CheckSupport(false);
        compositeMaterial2 = CheckShaderAndCreateMaterial(compositeShader2, compositeMaterial2);
        blurMaterial2 = CheckShaderAndCreateMaterial(blurShader2, blurMaterial2);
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
        RenderTexture half = device.GetTemporary((int)(width / 2.0f), (int)(height / 2.0f), 0, RenderTextureFormat.Default);
        RenderTexture quarter1 = device.GetTemporary((int)(width / 4.0f), (int)(height / 4.0f), 0, RenderTextureFormat.Default);
        RenderTexture quarter2 = device.GetTemporary((int)(width / 4.0f), (int)(height / 4.0f), 0, RenderTextureFormat.Default);
        device.Blit(source, half);
        device.Blit(half, quarter1);
        blurMaterial2.SetVector(EffectProperties.kOffsets, new Vector4(0.0f, contrastBlurSpread / quarter1.height, 0.0f, 0.0f));
        device.Blit(quarter1, quarter2, blurMaterial2);
        blurMaterial2.SetVector(EffectProperties.kOffsets, new Vector4(contrastBlurSpread / quarter1.width, 0.0f, 0.0f, 0.0f));
        device.Blit(quarter2, quarter1, blurMaterial2);
        compositeMaterial2.SetTexture(kBlurredProperty, quarter1);
        compositeMaterial2.SetFloat(EffectProperties.kIntensity, contrastIntensity);
        compositeMaterial2.SetFloat(EffectProperties.kThreshold, contrastThreshold);
        device.Blit(source, destination, compositeMaterial2);
        device.ReleaseTemporary(half);
        device.ReleaseTemporary(quarter1);
        device.ReleaseTemporary(quarter2);
    }
}
