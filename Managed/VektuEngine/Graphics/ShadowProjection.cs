namespace VektuEngine
{
    // How the shadow range is laid around the view: fitted to it, or a sphere.
    public enum ShadowProjection
    {
        FittedRange = 0,
        SphericalRange = 1,
    }
}
