using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // Finding and loading the engine's objects by type, by resource path and among the
    // built-in resources.
    public sealed class Resources
    {
        // Every loaded object of the type: assets, scene objects, and objects that are not saved.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] FindObjectsOfTypeAll(Type type);

        // The first object under the path (case ignored) in the project's Resources folders that
        // is of the type, or a component of the type on a game object there; what it needs is
        // loaded with it. Null when there is none.
        public static Object Load(string path)
        {
            return Load(path, typeof(Object));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object Load(string path, Type systemTypeInstance);

        // Every such object in the folder (case ignored) and below it; an empty folder is every
        // resource.
        public static Object[] LoadAll(string path)
        {
            return LoadAll(path, typeof(Object));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object[] LoadAll(string path, Type systemTypeInstance);

        // A resource built into the player, by class and name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object GetBuiltinResource(Type type, string path);

        // Always null in the player: there are no asset paths.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Object LoadAssetAtPath(string assetPath, Type type);

        // Deletes the asset from memory; it is read again from its file when next needed.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UnloadAsset(Object assetToUnload);

        // Starts deleting the assets nothing refers to any more, between loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AsyncOperation UnloadUnusedAssets();
    }
}
