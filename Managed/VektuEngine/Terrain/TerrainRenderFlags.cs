using System;

namespace VektuEngine
{
    // The parts of a terrain that are drawn, one bit each.
    [Flags]
    public enum TerrainRenderFlags
    {
        DrawHeightmap = 1,
        DrawTrees = 2,
        DrawDetails = 4,
        DrawAll = 7,
    }
}
