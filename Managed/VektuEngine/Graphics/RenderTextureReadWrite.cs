namespace VektuEngine
{
    // How a render texture's colour is read and written: Default follows the active colour space.
    public enum RenderTextureReadWrite
    {
        Default = 0,
        Linear = 1,
        sRGB = 2,
    }
}
