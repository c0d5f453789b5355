using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The baked lighting of the level loaded last: its lightmap slots, their kind, the colour
    // space they were baked in and the level's light probes.
    public sealed class LightmapSettings : Object
    {
        // A new array of new slots on every read; assigning replaces the level's slots with
        // copies of the elements (a null array or element throws and changes nothing).
        public static extern LightmapData[] lightmaps
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Stored as given: nothing is rebuilt.
        public static extern LightmapsMode lightmapsMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The colour space the lightmaps were baked in; stored as given.
        public static extern ColorSpace bakedColorSpace
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // A destroyed asset counts as none.
        public static extern LightProbes lightProbes
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
