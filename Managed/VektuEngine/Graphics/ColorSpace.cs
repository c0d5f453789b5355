namespace VektuEngine
{
    // The colour space the engine renders in.
    public enum ColorSpace
    {
        Unset = -1,
        Gamma = 0,
        Linear = 1,
    }
}
