using System;

namespace VektuEngine
{
    // What changed in a terrain data asset, as its "OnTerrainChanged" message reports it.
    [Flags]
    public enum TerrainChangedFlags
    {
        HeightsChanged = 1,
        TreesChanged = 2,
        HeightsChangedDelayed = 4,
        FlushImmediately = 8,
        DetailsChanged = 16,
        DataDestroyed = 256,
    }
}
