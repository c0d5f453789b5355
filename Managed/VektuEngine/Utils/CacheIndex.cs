using System.Runtime.InteropServices;

namespace VektuEngine
{
    // One cache folder of the bundle disk cache, as Caching.index lists it. The native side fills
    // records of this layout in place.
    [StructLayout(LayoutKind.Sequential)]
    public struct CacheIndex
    {
        public string name;
        // The low 32 bits of the bytes the cache uses.
        public int bytesUsed;
        // Seconds since 1970.
        public int expires;
    }
}
