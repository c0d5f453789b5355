namespace VektuEngine
{
    // The global anisotropic filtering mode: off, each texture's own level, or at least 9 for all.
    public enum AnisotropicFiltering
    {
        Disable = 0,
        Enable = 1,
        ForceEnable = 2,
    }
}
