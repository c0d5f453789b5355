namespace VektuEngine
{
    // The global anisotropic filtering mode: off, each texture's own level, or at least 9 for all.
    public enum AnisotropicFiltering
    {
        Off = 0,
        PerTexture = 1,
        ForAllTextures = 2,
    }
}
