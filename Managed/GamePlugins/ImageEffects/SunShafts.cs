using VektuEngine;

// Light shafts radiating from the sun's place on screen: a low-resolution mask of the sky near
// the sun, smeared radially towards it in blur steps of growing length, blended over the image in
// the sun's colour.
public class SunShafts : PostEffectsBase
{
    internal const string kBlurRadiusProperty = "_BlurRadius4";
    internal const string kSunPositionProperty = "_SunPosition";
    internal const string kSkyProperty = "_NoSkyBoxMask";
    internal const string kSkyboxProperty = "_Skybox";
    internal const string kSunColorProperty = "_SunColor";
    internal const string kColorBufferProperty = "_ColorBuffer";
    internal const int kMinBlurIterations = 1;
    internal const int kMaxBlurIterations = 4;
    // Passes of the sun shafts shader.
    const int kScreenPass = 0;
    const int kRadialBlurPass = 1;
    const int kDepthMaskPass = 2;
    const int kSkyboxMaskPass = 3;
    const int kAddPass = 4;
    const float kRadiusUnit = 1.0f / 768.0f;

    public Transform sunTransform;
    public Shader sunShaftsShader;
    private Material sunShaftsMaterial;
    public Shader simpleClearShader;
    private Material simpleClearMaterial;
    public int resolution = 1;
    public int screenBlendMode;
    public int radialBlurIterations = 2;
    public Color sunColor = Color.white;
    public float sunShaftBlurRadius = 2.5f;
    public float sunShaftIntensity = 1.15f;
    public float skyWeight = 0.75f;
    public float maxRadius = 0.75f;
    public bool useDepthTexture = true;

    internal Material SunShaftsMaterial { get { return sunShaftsMaterial; } }
    internal Material SimpleClearMaterial { get { return simpleClearMaterial; } }

    public void Main()
    {
    }

    public override bool CheckResources()
    {
        CheckSupport(useDepthTexture);
        sunShaftsMaterial = CheckShaderAndCreateMaterial(sunShaftsShader, sunShaftsMaterial);
        simpleClearMaterial = CheckShaderAndCreateMaterial(simpleClearShader, simpleClearMaterial);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    public int ClampBlurIterationsToSomethingThatMakesSense(int iterations)
    {
        return Mathf.Clamp(iterations, kMinBlurIterations, kMaxBlurIterations);
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        if (!CheckResources())
        {
            device.Blit(source, destination);
            return;
        }
        Camera own = camera;
        if (useDepthTexture)
            own.depthTextureMode |= DepthTextureMode.Depth;
        int divider = resolution == 1 ? 2 : resolution == 2 ? 1 : 4;
        Vector3 sun = sunTransform != null ? own.WorldToViewportPoint(sunTransform.position) : new Vector3(0.5f, 0.5f, 0.0f);
        RenderTexture blurA = device.GetTemporary(source.width / divider, source.height / divider, 0, RenderTextureFormat.Default);
        RenderTexture blurB = device.GetTemporary(source.width / divider, source.height / divider, 0, RenderTextureFormat.Default);
        Vector4 sunPosition = new Vector4(sun.x, sun.y, sun.z, maxRadius);
        sunShaftsMaterial.SetVector(kBlurRadiusProperty, new Vector4(1.0f, 1.0f, 0.0f, 0.0f) * sunShaftBlurRadius);
        sunShaftsMaterial.SetVector(kSunPositionProperty, sunPosition);
        sunShaftsMaterial.SetFloat(kSkyProperty, 1.0f - skyWeight);
        if (useDepthTexture)
            device.Blit(source, blurB, sunShaftsMaterial, kDepthMaskPass);
        else
            SkyboxMask(source, blurB, own);
        DrawBorder(blurB, simpleClearMaterial);

        radialBlurIterations = ClampBlurIterationsToSomethingThatMakesSense(radialBlurIterations);
        SetBlurRadius(sunShaftBlurRadius * kRadiusUnit);
        sunShaftsMaterial.SetVector(kSunPositionProperty, sunPosition);
        for (int i = 0; i < radialBlurIterations; i++)
        {
            device.Blit(blurB, blurA, sunShaftsMaterial, kRadialBlurPass);
            SetBlurRadius(sunShaftBlurRadius * (i * 2.0f + 1.0f) * 6.0f * kRadiusUnit);
            device.Blit(blurA, blurB, sunShaftsMaterial, kRadialBlurPass);
            SetBlurRadius(sunShaftBlurRadius * (i * 2.0f + 2.0f) * 6.0f * kRadiusUnit);
        }
        // A sun behind the camera casts no shafts.
        sunShaftsMaterial.SetVector(kSunColorProperty, sun.z < 0.0f ? Vector4.zero
                                                                     : new Vector4(sunColor.r, sunColor.g, sunColor.b, sunColor.a) * sunShaftIntensity);
        sunShaftsMaterial.SetTexture(kColorBufferProperty, blurB);
        device.Blit(source, destination, sunShaftsMaterial, screenBlendMode == 0 ? kScreenPass : kAddPass);
        device.ReleaseTemporary(blurB);
        device.ReleaseTemporary(blurA);
    }

    void SetBlurRadius(float radius)
    {
        sunShaftsMaterial.SetVector(kBlurRadiusProperty, new Vector4(radius, radius, 0.0f, 0.0f));
    }

    // The sky from a skybox render of the camera's view.
    void SkyboxMask(RenderTexture source, RenderTexture mask, Camera own)
    {
        EffectDevice device = EffectDevice.Current;
        RenderTexture sky = device.GetTemporary(source.width, source.height, 0, RenderTextureFormat.Default);
        device.Active = sky;
        device.ClearWithSkybox(false, own);
        sunShaftsMaterial.SetTexture(kSkyboxProperty, sky);
        device.Blit(source, mask, sunShaftsMaterial, kSkyboxMaskPass);
        device.ReleaseTemporary(sky);
    }
}
