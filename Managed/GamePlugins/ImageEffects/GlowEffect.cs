using VektuEngine;

// Adds a tinted, blurred quarter-size copy of the image on top of it, so bright parts glow.
public class GlowEffect : MonoBehaviour
{
    public Shader compositeShader;
    private Material compositeMaterialCache;
    public Shader blurShader;
    private Material blurMaterialCache;
    public Shader downsampleShader;
    private Material downsampleMaterialCache;
    public float glowStrength = 1.5f;
    public int iterationCount = 3;
    public float spreadStep = 0.7f;
    public Color glowColor = new Color(1.0f, 1.0f, 1.0f, 0.0f);

    public Material compositeMaterial
    {
        get { return ImageEffectBase.Made(ref compositeMaterialCache, compositeShader, ImageEffectBase.kRuntimeObjectFlags); }
    }

    public Material blurMaterial
    {
        get { return ImageEffectBase.Made(ref blurMaterialCache, blurShader, ImageEffectBase.kRuntimeObjectFlags); }
    }

    public Material downsampleMaterial
    {
        get { return ImageEffectBase.Made(ref downsampleMaterialCache, downsampleShader, ImageEffectBase.kRuntimeObjectFlags); }
    }

    public void Start()
    {
        EffectDevice device = EffectDevice.Current;
        if (!device.SupportsImageEffects)
        {
            enabled = false;
            return;
        }
        // Every shader field is tested, not only the downsample one: a material of no shader
        // would fail every frame.
        if (downsampleShader == null || blurShader == null || compositeShader == null)
        {
            Debug.Log(PostEffectsBase.MissingShaderText(this));
            enabled = false;
            return;
        }
        if (!device.IsSupported(blurMaterial.shader))
            enabled = false;
        if (!device.IsSupported(compositeMaterial.shader))
            enabled = false;
        if (!device.IsSupported(downsampleMaterial.shader))
            enabled = false;
    }

    public void OnDisable()
    {
        if (compositeMaterialCache != null)
            DestroyImmediate(compositeMaterialCache);
        if (blurMaterialCache != null)
            DestroyImmediate(blurMaterialCache);
        if (downsampleMaterialCache != null)
            DestroyImmediate(downsampleMaterialCache);
    }

    public void FourTapCone(RenderTexture source, RenderTexture destination, int iteration)
    {
        float o = 0.5f + iteration * spreadStep;
        EffectDevice.Current.BlitMultiTap(source, destination, blurMaterial, new Vector2[] {
            new Vector2(o, o), new Vector2(-o, o), new Vector2(o, -o), new Vector2(-o, -o) });
    }

    public void DownSample4x(RenderTexture source, RenderTexture destination)
    {
        downsampleMaterial.color = new Color(glowColor.r, glowColor.g, glowColor.b, glowColor.a / 4.0f);
        EffectDevice.Current.Blit(source, destination, downsampleMaterial);
    }

    public void BlitGlow(RenderTexture source, RenderTexture destination)
    {
        compositeMaterial.color = new Color(1.0f, 1.0f, 1.0f, Mathf.Clamp01(glowStrength));
        EffectDevice.Current.Blit(source, destination, compositeMaterial);
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        glowStrength = Mathf.Clamp(glowStrength, 0.0f, 10.0f);
        iterationCount = Mathf.Clamp(iterationCount, 0, 30);
        spreadStep = Mathf.Clamp(spreadStep, 0.5f, 1.0f);
        RenderTexture a = BlurEffect.QuarterTemporary(source);
        RenderTexture b = BlurEffect.QuarterTemporary(source);
        DownSample4x(source, a);
        float extra = Mathf.Clamp01((glowStrength - 1.0f) / 4.0f);
        blurMaterial.color = new Color(1.0f, 1.0f, 1.0f, 0.25f + extra);
        for (int i = 0; i < iterationCount; i++)
        {
            if (i % 2 == 0)
                FourTapCone(a, b, i);
            else
                FourTapCone(b, a, i);
        }
        device.Blit(source, destination);
        BlitGlow(iterationCount % 2 == 0 ? a : b, destination);
        device.ReleaseTemporary(a);
        device.ReleaseTemporary(b);
    }
}
