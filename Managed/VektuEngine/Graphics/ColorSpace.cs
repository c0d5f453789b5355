namespace VektuEngine
{
    // The colour space the engine renders in.
    public enum ColorSpace
    {
        Uninitialized = -1,
        Gamma = 0,
        Linear = 1,
    }
}
