using VektuEngine;

// Distortion that swirls the image about a centre, within an ellipse of the radius.
public class VortexEffect : ImageEffectBase
{
    public Vector2 radius = new Vector2(0.4f, 0.4f);
    public float angle = 50.0f;
    public Vector2 center = new Vector2(0.5f, 0.5f);

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        ImageEffects.RenderDistortion(material, source, destination, angle, center, radius);
    }
}
