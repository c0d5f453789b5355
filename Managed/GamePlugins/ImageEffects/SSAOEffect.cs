using VektuEngine;

// Darkens creases and corners from the camera's depth-and-normals texture: an occlusion term at
// reduced size, optionally blurred in two separable passes, multiplied into the image.
public class SSAOEffect : MonoBehaviour
{
    internal const string kRandomTextureProperty = "_RandomTexture";
    internal const string kFarCornerProperty = "_FarCorner";
    internal const string kNoiseScaleProperty = "_NoiseScale";
    internal const string kParamsProperty = "_Params";
    internal const string kBlurOffsetProperty = "_TexelOffsetScale";
    internal const string kOcclusionProperty = "_SSAO";
    // Passes of the shader: 0-2 the occlusion by sample count, then the blur and the combine.
    internal const int kPassCount = 5;
    internal const int kBlurPass = 3;
    internal const int kCombinePass = 4;
    const int kMostSamplesPass = 2;

    public Shader aoShader;
    private Material aoMaterial;
    public Texture2D randomTexture;
    public float sampleRadius = 0.4f;
    public int sampleQuality = 1;
    public float occlusionStrength = 1.5f;
    public int blurSize = 2;
    public int downsampling = 2;
    public float occlusionFalloff = 1.0f;
    public float minimumDepth = 0.01f;
    internal bool passesOk;

    internal Material material { get { return aoMaterial; } }

    public void Start()
    {
        EffectDevice device = EffectDevice.Current;
        if (device.SupportsImageEffects && device.SupportsRenderTextureFormat(RenderTextureFormat.Depth))
        {
            CreateMaterials();
            if (aoMaterial != null && aoMaterial.passCount == kPassCount)
            {
                passesOk = true;
                return;
            }
        }
        passesOk = false;
        enabled = false;
    }

    public void OnEnable()
    {
        camera.depthTextureMode |= DepthTextureMode.DepthNormals;
    }

    public void OnDisable()
    {
        DestroyMaterial(aoMaterial);
    }

    public void CreateMaterials()
    {
        if (aoMaterial != null || aoShader == null || !EffectDevice.Current.IsSupported(aoShader))
            return;
        aoMaterial = CreateMaterial(aoShader);
        aoMaterial.SetTexture(kRandomTextureProperty, randomTexture);
    }

    public static Material CreateMaterial(Shader shader)
    {
        if (shader == null)
            return null;
        var made = new Material(shader);
        made.hideFlags = ImageEffectBase.kRuntimeObjectFlags;
        return made;
    }

    public static void DestroyMaterial(Material material)
    {
        if (material != null)
            DestroyImmediate(material);
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!passesOk || aoShader == null || !device.IsSupported(aoShader))
        {
            // The frame in which it turns off still shows the image.
            enabled = false;
            device.Blit(source, destination);
            return;
        }
        CreateMaterials();
        ClampParameters();

        RenderTexture occlusion = device.GetTemporary(source.width / downsampling, source.height / downsampling, 0,
                                                      RenderTextureFormat.Default);
        Camera own = camera;
        float farY = Mathf.Tan(own.fieldOfView * 0.0174532924f * 0.5f) * own.farClipPlane;
        aoMaterial.SetVector(kFarCornerProperty, new Vector4(farY * own.aspect, farY, own.farClipPlane, 0.0f));
        float noiseWidth = randomTexture != null ? randomTexture.width : 1.0f;
        float noiseHeight = randomTexture != null ? randomTexture.height : 1.0f;
        aoMaterial.SetVector(kNoiseScaleProperty,
                             new Vector4(occlusion.width / noiseWidth, occlusion.height / noiseHeight, 0.0f, 0.0f));
        aoMaterial.SetVector(kParamsProperty,
                             new Vector4(sampleRadius, minimumDepth, 1.0f / occlusionFalloff, occlusionStrength));

        bool blurring = blurSize > 0;
        device.Blit(blurring ? null : source, occlusion, aoMaterial, sampleQuality);
        if (blurring)
            occlusion = Blurred(source, occlusion);
        aoMaterial.SetTexture(kOcclusionProperty, occlusion);
        device.Blit(source, destination, aoMaterial, kCombinePass);
        device.ReleaseTemporary(occlusion);
    }

    // Stored back, so a clamped value stays clamped. The sample quality picks a pass, so it is
    // kept to the occlusion passes: past them it would run the blur or the combine instead.
    void ClampParameters()
    {
        downsampling = Mathf.Clamp(downsampling, 1, 6);
        sampleRadius = Mathf.Clamp(sampleRadius, 0.05f, 1.0f);
        minimumDepth = Mathf.Clamp(minimumDepth, 0.00001f, 0.5f);
        occlusionStrength = Mathf.Clamp(occlusionStrength, 0.5f, 4.0f);
        occlusionFalloff = Mathf.Clamp(occlusionFalloff, 0.2f, 2.0f);
        blurSize = Mathf.Clamp(blurSize, 0, 4);
        sampleQuality = Mathf.Clamp(sampleQuality, 0, kMostSamplesPass);
    }

    // The occlusion blurred across, then down, at the source's full size; the reduced one is
    // released.
    RenderTexture Blurred(RenderTexture source, RenderTexture occlusion)
    {
        EffectDevice device = EffectDevice.Current;
        RenderTexture across = device.GetTemporary(source.width, source.height, 0, RenderTextureFormat.Default);
        aoMaterial.SetVector(kBlurOffsetProperty, new Vector4((float)blurSize / source.width, 0.0f, 0.0f, 0.0f));
        aoMaterial.SetTexture(kOcclusionProperty, occlusion);
        device.Blit(null, across, aoMaterial, kBlurPass);
        device.ReleaseTemporary(occlusion);
        RenderTexture down = device.GetTemporary(source.width, source.height, 0, RenderTextureFormat.Default);
        aoMaterial.SetVector(kBlurOffsetProperty, new Vector4(0.0f, (float)blurSize / source.height, 0.0f, 0.0f));
        aoMaterial.SetTexture(kOcclusionProperty, across);
        device.Blit(source, down, aoMaterial, kBlurPass);
        device.ReleaseTemporary(across);
        return down;
    }
}
