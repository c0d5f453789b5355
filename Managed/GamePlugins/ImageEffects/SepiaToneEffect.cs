using VektuEngine;

// Tones the image brown as an old photograph.
public class SepiaToneEffect : ImageEffectBase
{
    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        EffectDevice.Current.Blit(source, destination, material);
    }
}
