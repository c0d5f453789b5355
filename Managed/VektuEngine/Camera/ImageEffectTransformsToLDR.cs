namespace VektuEngine
{
    // On a script's OnRenderImage: in a high-dynamic-range chain the target turns to low
    // dynamic range before this image effect runs. On anything else it does nothing.
    public sealed class ImageEffectTransformsToLDR : System.Attribute
    {
    }
}
