using VektuEngine;

// Maps the image's colours through a ramp texture.
public class ColorCorrectionEffect : ImageEffectBase
{
    internal const string kRampProperty = "_RampTex";

    public Texture rampTexture;

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        material.SetTexture(kRampProperty, rampTexture);
        EffectDevice.Current.Blit(source, destination, material);
    }
}
