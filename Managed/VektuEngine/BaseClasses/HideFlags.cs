namespace VektuEngine
{
    // How an object is shown and whether it is kept: the flags of Object.hideFlags.
    public enum HideFlags
    {
        Hidden = 1,
        SettingsHidden = 2,
        // Survives level loads and is kept by the unused-asset collection.
        NotSaved = 4,
        ReadOnly = 8,
        // The engine's own objects: hidden, read-only and never saved.
        Internal = 13,
    }
}
