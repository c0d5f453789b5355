namespace VektuEngine
{
    // Which lightmaps a level's renderers sample: the far ones only, far and near, or directional
    // lightmaps.
    public enum LightmapsMode
    {
        Far = 0,
        FarAndNear = 1,
        Directional = 2,
    }
}
