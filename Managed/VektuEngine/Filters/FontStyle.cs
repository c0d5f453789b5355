namespace VektuEngine
{
    // The style a dynamic font is asked to draw in; bitmap fonts draw only Normal.
    public enum FontStyle
    {
        Normal = 0,
        Heavy = 1,
        Slanted = 2,
        HeavySlanted = 3,
    }
}
