using VektuEngine;

// Film grain shifted to a random place every frame and scratches that jump at random intervals,
// drawn over the image.
public class NoiseEffect : MonoBehaviour
{
    internal const string kGrainTextureProperty = "_GrainTex";
    internal const string kScratchTextureProperty = "_ScratchTex";
    internal const string kGrainOffsetScaleProperty = "_GrainOffsetScale";
    internal const string kScratchOffsetScaleProperty = "_ScratchOffsetScale";
    internal const string kIntensityProperty = "_Intensity";

    public Texture grainTexture;
    public Texture scratchTexture;
    public Shader grainShader;
    public Shader colorGrainShader;
    private Material grainMaterialCache;
    private Material colorGrainMaterialCache;
    public bool monochromeGrain = true;
    public bool useFallback;
    public float grainIntensityMin = 0.1f;
    public float grainIntensityMax = 0.2f;
    public float grainSize = 2.0f;
    public float scratchIntensityMin = 0.05f;
    public float scratchIntensityMax = 0.25f;
    public float scratchRate = 10.0f;
    public float scratchJitter = 0.01f;
    internal float scratchTimeLeft;
    internal float scratchX;
    internal float scratchY;
    // The missing texture is named once, not every frame.
    private bool reportedMissingTexture;

    public void Start()
    {
        EffectDevice device = EffectDevice.Current;
        if (!device.SupportsImageEffects)
        {
            enabled = false;
            return;
        }
        if (grainShader == null || colorGrainShader == null)
        {
            Debug.Log("NoiseEffect needs both its grain shaders: " + ToString());
            enabled = false;
            return;
        }
        if (!device.IsSupported(grainShader))
        {
            enabled = false;
            return;
        }
        if (!device.IsSupported(colorGrainShader))
            useFallback = true;
    }

    public Material material
    {
        get
        {
            ImageEffectBase.Made(ref grainMaterialCache, grainShader, ImageEffectBase.kRuntimeObjectFlags);
            if (!useFallback)
                ImageEffectBase.Made(ref colorGrainMaterialCache, colorGrainShader, ImageEffectBase.kRuntimeObjectFlags);
            return useFallback || monochromeGrain ? grainMaterialCache : colorGrainMaterialCache;
        }
    }

    public void OnDisable()
    {
        if (grainMaterialCache != null)
            DestroyImmediate(grainMaterialCache);
        if (colorGrainMaterialCache != null)
            DestroyImmediate(colorGrainMaterialCache);
    }

    public void SanitizeParameters()
    {
        grainIntensityMin = Mathf.Clamp(grainIntensityMin, 0.0f, 5.0f);
        grainIntensityMax = Mathf.Clamp(grainIntensityMax, 0.0f, 5.0f);
        scratchIntensityMin = Mathf.Clamp(scratchIntensityMin, 0.0f, 5.0f);
        scratchIntensityMax = Mathf.Clamp(scratchIntensityMax, 0.0f, 5.0f);
        scratchRate = Mathf.Clamp(scratchRate, 1.0f, 30.0f);
        scratchJitter = Mathf.Clamp(scratchJitter, 0.0f, 1.0f);
        grainSize = Mathf.Clamp(grainSize, 0.1f, 50.0f);
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        if (grainTexture == null || scratchTexture == null)
        {
            CopyWithoutTextures(source, destination);
            return;
        }
        SanitizeParameters();
        if (scratchTimeLeft <= 0.0f)
        {
            scratchTimeLeft = Random.value * 2.0f / scratchRate;
            scratchX = Random.value;
            scratchY = Random.value;
        }
        scratchTimeLeft -= Time.deltaTime;

        Material drawn = material;
        drawn.SetTexture(kGrainTextureProperty, grainTexture);
        drawn.SetTexture(kScratchTextureProperty, scratchTexture);
        float tiling = 1.0f / grainSize;
        float width = Screen.width;
        float height = Screen.height;
        drawn.SetVector(kGrainOffsetScaleProperty, new Vector4(Random.value, Random.value, width / grainTexture.width * tiling,
                                                               height / grainTexture.height * tiling));
        drawn.SetVector(kScratchOffsetScaleProperty,
                        new Vector4(scratchX + Random.value * scratchJitter, scratchY + Random.value * scratchJitter,
                                    width / scratchTexture.width, height / scratchTexture.height));
        drawn.SetVector(kIntensityProperty, new Vector4(Random.Range(grainIntensityMin, grainIntensityMax),
                                                        Random.Range(scratchIntensityMin, scratchIntensityMax), 0.0f, 0.0f));
        EffectDevice.Current.Blit(source, destination, drawn);
    }

    void CopyWithoutTextures(RenderTexture source, RenderTexture destination)
    {
        if (!reportedMissingTexture)
        {
            Debug.LogWarning("NoiseEffect has no grain or scratch texture, so the image is copied unchanged: " + ToString());
            reportedMissingTexture = true;
        }
        EffectDevice.Current.Blit(source, destination);
    }
}
