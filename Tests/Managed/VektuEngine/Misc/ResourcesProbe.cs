using System.Runtime.CompilerServices;

namespace VektuTests.Misc
{
    // Internal calls of the resources tests; their native side is in ResourcesProbes.cpp.
    static class ResourcesProbe
    {
        // A resource table listing each object under the lower-case path beside it; null takes
        // the table away.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseResources(string[] paths, VektuEngine.Object[] objects);
        // The class becomes a script that CreateInstance can make.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(System.Type type);
    }
}
