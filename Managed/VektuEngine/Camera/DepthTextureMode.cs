using System;

namespace VektuEngine
{
    // The depth textures a camera renders before the scene, one bit each.
    [Flags]
    public enum DepthTextureMode
    {
        None = 0,
        Depth = 1,
        DepthNormals = 2,
    }
}
