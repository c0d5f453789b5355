using VektuEngine;

// Marks the image's edges; the shader compares against the squared threshold.
public class EdgeDetectEffect : ImageEffectBase
{
    internal const string kThresholdProperty = "_Threshold";

    public float edgeThreshold = 0.2f;

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        material.SetFloat(kThresholdProperty, edgeThreshold * edgeThreshold);
        EffectDevice.Current.Blit(source, destination, material);
    }
}
