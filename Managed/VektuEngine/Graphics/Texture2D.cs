namespace VektuEngine
{
    // The twin of the engine's 2D texture. Its script API lands with its module; downloads hand
    // their images out as this class.
    public class Texture2D : Texture
    {
    }
}
