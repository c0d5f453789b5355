namespace VektuEngine
{
    // The twin of the engine's cube texture. Its script API lands with its module; cameras
    // render their six views into it.
    public class Cubemap : Texture
    {
    }
}
