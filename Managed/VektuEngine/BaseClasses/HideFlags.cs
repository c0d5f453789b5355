namespace VektuEngine
{
    // How an object is shown and whether it is kept: the flags of Object.hideFlags.
    public enum HideFlags
    {
        HideInHierarchy = 1,
        HideInInspector = 2,
        // Survives level loads and is kept by the unused-asset collection.
        DontSave = 4,
        NotEditable = 8,
        HideAndDontSave = 13,
    }
}
