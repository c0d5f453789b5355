using VektuEngine;

// Barrel distortion, its horizontal strength scaled by the image's aspect.
public class Fisheye : PostEffectsBase
{
    const float kStrengthScale = 0.15625f;

    public Shader fisheyeShader;
    private Material fisheyeMaterial;
    public float strengthX = 0.05f;
    public float strengthY = 0.05f;

    internal Material FisheyeMaterial { get { return fisheyeMaterial; } }

    public override bool CheckResources()
    {
        CheckSupport(false);
        fisheyeMaterial = CheckShaderAndCreateMaterial(fisheyeShader, fisheyeMaterial);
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
        float aspect = (float)source.width / source.height;
        float across = strengthX * aspect * kStrengthScale;
        float down = strengthY * kStrengthScale;
        fisheyeMaterial.SetVector(EffectProperties.kIntensity, new Vector4(across, down, across, down));
        device.Blit(source, destination, fisheyeMaterial);
    }
}
