namespace VektuEngine
{
    // How a light ranks among the lights of an object.
    public enum LightRenderMode
    {
        Automatic = 0,
        Important = 1,
        NotImportant = 2,
    }
}
