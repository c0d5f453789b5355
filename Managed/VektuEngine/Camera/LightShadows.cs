namespace VektuEngine
{
    // The shadows a light casts; any value but None casts shadows.
    public enum LightShadows
    {
        None = 0,
        Hard = 1,
        Soft = 2,
    }
}
