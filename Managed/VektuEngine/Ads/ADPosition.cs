namespace VektuEngine
{
    // Where an ad banner is laid out: where the script put it, or stuck to the top or bottom.
    public enum ADPosition
    {
        Manual = 0,
        Top = 1,
        Bottom = 2
    }
}
