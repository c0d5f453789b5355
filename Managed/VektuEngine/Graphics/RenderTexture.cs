namespace VektuEngine
{
    // The twin of the engine's render texture. Its script API lands with its module; image
    // filters hand their source and destination to OnRenderImage as this class.
    public class RenderTexture : Object
    {
    }
}
