namespace VektuEngine
{
    // How a texture is sampled between its texels and its mip levels.
    public enum FilterMode
    {
        Point = 0,
        Bilinear = 1,
        Trilinear = 2,
    }
}
