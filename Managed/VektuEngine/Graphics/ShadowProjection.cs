namespace VektuEngine
{
    // How the shadow range is fitted around the view.
    public enum ShadowProjection
    {
        CloseFit = 0,
        StableFit = 1,
    }
}
