using VektuEngine;

// Stretches the image's contrast to a range that follows the scene's brightness over time: each
// frame reduces the image to a 1 x 1 luminance summary, blends it into the adapted value kept in
// two 1 x 1 textures used in turn, and applies the adapted value.
public class ContrastStretchEffect : MonoBehaviour
{
    internal const string kAdaptTextureProperty = "_AdaptTex";
    internal const string kCurrentLuminanceProperty = "_CurTex";
    internal const string kAdaptParamsProperty = "_AdaptParams";
    // The blend never stops adapting altogether, even for a frame of no time.
    const float kMinimumBlend = 0.01f;

    internal RenderTexture[] adaptTextures = new RenderTexture[2];
    public Shader luminanceShader;
    private Material luminanceMaterialCache;
    public Shader reduceShader;
    private Material reduceMaterialCache;
    public Shader adaptShader;
    private Material adaptMaterialCache;
    public Shader applyShader;
    private Material applyMaterialCache;
    public float adaptationSpeed = 0.02f;
    public float limitMinimum = 0.2f;
    public float limitMaximum = 0.6f;
    internal int currentAdaptIndex;

    public Material materialLum
    {
        get { return ImageEffectBase.Made(ref luminanceMaterialCache, luminanceShader, ImageEffectBase.kRuntimeObjectFlags); }
    }

    public Material materialReduce
    {
        get { return ImageEffectBase.Made(ref reduceMaterialCache, reduceShader, ImageEffectBase.kRuntimeObjectFlags); }
    }

    public Material materialAdapt
    {
        get { return ImageEffectBase.Made(ref adaptMaterialCache, adaptShader, ImageEffectBase.kRuntimeObjectFlags); }
    }

    public Material materialApply
    {
        get { return ImageEffectBase.Made(ref applyMaterialCache, applyShader, ImageEffectBase.kRuntimeObjectFlags); }
    }

    // An empty shader field turns the effect off too: its material would fail every frame.
    public void Start()
    {
        EffectDevice device = EffectDevice.Current;
        if (!device.SupportsImageEffects || !Supported(device, adaptShader) || !Supported(device, applyShader) ||
            !Supported(device, luminanceShader) || !Supported(device, reduceShader))
            enabled = false;
    }

    static bool Supported(EffectDevice device, Shader shader)
    {
        return shader != null && device.IsSupported(shader);
    }

    public void OnEnable()
    {
        for (int i = 0; i < adaptTextures.Length; i++)
        {
            if (adaptTextures[i] == null)
            {
                adaptTextures[i] = new RenderTexture(1, 1, 32);
                adaptTextures[i].hideFlags = ImageEffectBase.kRuntimeObjectFlags;
            }
        }
    }

    public void OnDisable()
    {
        for (int i = 0; i < adaptTextures.Length; i++)
        {
            if (adaptTextures[i] != null)
                DestroyImmediate(adaptTextures[i]);
            adaptTextures[i] = null;
        }
        DestroyLive(luminanceMaterialCache);
        DestroyLive(reduceMaterialCache);
        DestroyLive(adaptMaterialCache);
        DestroyLive(applyMaterialCache);
    }

    static void DestroyLive(Material material)
    {
        if (material != null)
            DestroyImmediate(material);
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        RenderTexture summary = device.GetTemporary(source.width / 1, source.height / 1, 0, RenderTextureFormat.Default);
        device.Blit(source, summary, materialLum);
        while (summary.width > 1 || summary.height > 1)
        {
            RenderTexture half = device.GetTemporary(Mathf.Max(1, summary.width / 2), Mathf.Max(1, summary.height / 2), 0,
                                                     RenderTextureFormat.Default);
            device.Blit(summary, half, materialReduce);
            device.ReleaseTemporary(summary);
            summary = half;
        }
        CalculateAdaptation(summary);
        materialApply.SetTexture(kAdaptTextureProperty, adaptTextures[currentAdaptIndex]);
        device.Blit(source, destination, materialApply);
        device.ReleaseTemporary(summary);
    }

    // Closes the gap by adaptationSpeed every 1/30 s, whatever the frame rate.
    public void CalculateAdaptation(Texture luminanceSummary)
    {
        int previous = currentAdaptIndex;
        currentAdaptIndex = (currentAdaptIndex + 1) % 2;
        float blend = 1.0f - Mathf.Pow(1.0f - adaptationSpeed, 30.0f * Time.deltaTime);
        blend = Mathf.Clamp(blend, kMinimumBlend, 1.0f);
        materialAdapt.SetTexture(kCurrentLuminanceProperty, luminanceSummary);
        materialAdapt.SetVector(kAdaptParamsProperty, new Vector4(blend, limitMinimum, limitMaximum, 0.0f));
        EffectDevice.Current.Blit(adaptTextures[previous], adaptTextures[currentAdaptIndex], materialAdapt);
    }
}
