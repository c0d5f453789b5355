namespace VektuEngine
{
    // The twin of the engine's texture base. Its script API lands with its module; lights hand
    // their cookies to scripts as this class.
    public class Texture : Object
    {
    }
}
