namespace VektuEngine
{
    // The size classes of an ad banner.
    public enum ADSizeIdentifier
    {
        Unknown = 0,
        Portrait = 1,
        Landscape = 2
    }
}
