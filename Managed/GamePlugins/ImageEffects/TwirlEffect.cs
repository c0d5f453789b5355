using VektuEngine;

// Distortion that twists the image about a centre, most at the centre, within an ellipse of the radius.
public class TwirlEffect : ImageEffectBase
{
    public Vector2 radius = new Vector2(0.3f, 0.3f);
    public float angle = 50.0f;
    public Vector2 center = new Vector2(0.5f, 0.5f);

    public void OnRenderImage(RenderTexture source, RenderTexture destination)
    {
        ImageEffects.RenderDistortion(material, source, destination, angle, center, radius);
    }
}
