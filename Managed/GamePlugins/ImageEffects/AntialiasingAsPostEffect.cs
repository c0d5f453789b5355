using VektuEngine;

// Smooths jagged edges with one of seven screen-space antialiasing shaders, chosen by mode. Only
// the mode 5 shader decides whether the whole effect can run.
public class AntialiasingAsPostEffect : PostEffectsBase
{
    internal const string kEdgeThresholdMinProperty = "_EdgeThresholdMin";
    internal const string kEdgeThresholdProperty = "_EdgeThreshold";
    internal const string kEdgeSharpnessProperty = "_EdgeSharpness";
    internal const string kOffsetScaleProperty = "_OffsetScale";
    internal const string kBlurRadiusProperty = "_BlurRadius";
    // Mode 2 filters its source anisotropically for its one blit.
    const int kMode2AnisoLevel = 4;

    public Shader mode5Shader;
    private Material mode5Material;
    public Shader mode6Shader;
    private Material mode6Material;
    public Shader mode4Shader;
    private Material mode4Material;
    public Shader mode2Shader;
    private Material mode2Material;
    public Shader mode3Shader;
    private Material mode3Material;
    public Shader mode0Shader;
    private Material mode0Material;
    public Shader mode1Shader;
    private Material mode1Material;
    public int mode = 1;
    public bool showEdgeNormals;
    public float normalOffsetScale = 0.2f;
    public float normalBlurRadius = 18.0f;
    public float edgeThresholdMin = 0.05f;
    public float edgeThreshold = 0.2f;
    public float edgeSharpness = 4.0f;
    public bool sharperVariant;

    public Material CurrentAAMaterial()
    {
        switch (mode)
        {
            case 0: return mode0Material;
            case 1: return mode1Material;
            case 2: return mode2Material;
            case 3: return mode3Material;
            case 4: return mode4Material;
            case 5: return mode5Material;
            case 6: return mode6Material;
            default: return null;
        }
    }

    public override bool CheckResources()
    {
        CheckSupport(false);
        mode2Material = CreateMaterial(mode2Shader, mode2Material);
        mode3Material = CreateMaterial(mode3Shader, mode3Material);
        mode0Material = CreateMaterial(mode0Shader, mode0Material);
        mode1Material = CreateMaterial(mode1Shader, mode1Material);
        mode4Material = CreateMaterial(mode4Shader, mode4Material);
        mode5Material = CreateMaterial(mode5Shader, mode5Material);
        mode6Material = CreateMaterial(mode6Shader, mode6Material);
        if (mode5Shader == null || !EffectDevice.Current.IsSupported(mode5Shader))
        {
            NotSupported();
            ReportAutoDisable();
        }
        return effectSupported;
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        Material chosen = CheckResources() ? CurrentAAMaterial() : null;
        if (chosen == null)
        {
            device.Blit(source, destination);
            return;
        }
        switch (mode)
        {
            case 1:
                chosen.SetFloat(kEdgeThresholdMinProperty, edgeThresholdMin);
                chosen.SetFloat(kEdgeThresholdProperty, edgeThreshold);
                chosen.SetFloat(kEdgeSharpnessProperty, edgeSharpness);
                device.Blit(source, destination, chosen);
                break;
            case 2:
                source.anisoLevel = kMode2AnisoLevel;
                device.Blit(source, destination, chosen);
                source.anisoLevel = 0;
                break;
            case 6:
                source.anisoLevel = 0;
                RenderTexture first = device.GetTemporary(source.width, source.height, 0, RenderTextureFormat.Default);
                device.Blit(source, first, chosen, 0);
                device.Blit(first, destination, chosen, sharperVariant ? 2 : 1);
                device.ReleaseTemporary(first);
                break;
            case 4:
                source.anisoLevel = 0;
                chosen.SetFloat(kOffsetScaleProperty, normalOffsetScale);
                chosen.SetFloat(kBlurRadiusProperty, normalBlurRadius);
                device.Blit(source, destination, chosen, showEdgeNormals ? 1 : 0);
                break;
            default:
                device.Blit(source, destination, chosen);
                break;
        }
    }
}
