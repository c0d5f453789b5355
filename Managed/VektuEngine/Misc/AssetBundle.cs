namespace VektuEngine
{
    // The twin of an engine asset bundle. Its script API lands with the bundle scripting;
    // downloads hand their bundles out as this class.
    public sealed class AssetBundle : Object
    {
    }
}
