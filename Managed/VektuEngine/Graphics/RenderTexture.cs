namespace VektuEngine
{
    // The twin of the engine's render texture. Its script API lands with its module; cameras
    // take it as their target and render cube maps into it, and image filters hand their source
    // and destination to OnRenderImage as this class.
    public class RenderTexture : Texture
    {
    }
}
