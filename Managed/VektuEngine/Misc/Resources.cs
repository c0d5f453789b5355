using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // Finding and loading the engine's objects by type and by resource path.
    public sealed class Resources
    {
        // Every loaded object of the type: assets, scene objects, and objects that are not saved.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);

        // Starts deleting the assets nothing refers to any more, between loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();
    }
}
