using VektuEngine;

// Blends a fixed texture over the whole image with a selectable blend pass and strength.
public class ScreenOverlay : PostEffectsBase
{
    internal const string kOverlayProperty = "_Overlay";

    public Texture2D texture;
    public Shader overlayShader;
    private Material overlayMaterial;
    public int blendMode = 3;
    public float intensity = 1.0f;

    internal Material OverlayMaterial { get { return overlayMaterial; } }

    public void Main()
    {
    }

    public override bool CheckResources()
    {
        CheckSupport(false);
        overlayMaterial = CheckShaderAndCreateMaterial(overlayShader, overlayMaterial);
        if (!effectSupported)
            ReportAutoDisable();
        return effectSupported;
    }

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice device = EffectDevice.Current;
        // A blend mode from the scene that names no pass of the shader would draw nothing.
        if (!CheckResources() || blendMode < 0 || blendMode >= overlayMaterial.passCount)
        {
            device.Blit(source, destination);
            return;
        }
        overlayMaterial.SetFloat(EffectProperties.kIntensity, intensity);
        overlayMaterial.SetTexture(kOverlayProperty, texture);
        device.Blit(source, destination, overlayMaterial, blendMode);
    }
}
