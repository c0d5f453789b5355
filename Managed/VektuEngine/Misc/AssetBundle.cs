using System;
using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of an engine asset bundle: a collection of assets, downloaded, made from bytes in
    // memory or read in place from an uncompressed bundle file, loaded by name and type.
    public sealed class AssetBundle : Object
    {
        // Null for null bytes. The bytes are copied at once; the request is done when the bundle
        // is extracted (or has failed).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundleCreateRequest CreateFromMemory(byte[] binary);

        // The bundle of an uncompressed bundle file, or null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern AssetBundle CreateFromFile(string path);

        public extern Object mainAsset
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Case is ignored.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern bool Contains(string name);

        public Object Load(string name)
        {
            return Load(name, typeof(Object));
        }

        // The first asset of the name (case ignored) that is of the type, or a game object with a
        // component of the type; null when none is.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object Load(string name, Type type);

        // Starts reading the named asset on the loading thread; the request's asset is then the
        // result of Load with the name and the type.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern AssetBundleRequest LoadAsync(string name, Type type);

        public Object[] LoadAll()
        {
            return LoadAll(typeof(Object));
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern Object[] LoadAll(Type type);

        // Closes the bundle; with true the objects loaded from it are destroyed too, otherwise
        // they stay without their bundle.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void Unload(bool unloadAllLoadedObjects);
    }
}
