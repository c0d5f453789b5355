namespace VektuEngine
{
    // On a script's OnRenderImage: the image effect runs after the opaque objects, before the
    // transparent ones. On anything else it does nothing.
    public sealed class ImageEffectOpaque : System.Attribute
    {
    }
}
