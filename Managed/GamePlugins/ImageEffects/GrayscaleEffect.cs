using VektuEngine;

// Maps the image's luminance, shifted, through a ramp texture.
public class GrayscaleEffect : ImageEffectBase
{
    internal const string kRampOffsetProperty = "_RampOffset";

    public Texture rampTexture;
    public float rampShift = 0.0f;

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        material.SetTexture(ColorCorrectionEffect.kRampProperty, rampTexture);
        material.SetFloat(kRampOffsetProperty, rampShift);
        EffectDevice.Current.Blit(source, destination, material);
    }
}
