using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Bundles
{
    // Internal calls of the bundle and cache tests; their native sides are in BundleProbes.cpp.
    // The test bundles hold the text assets "Readme" (the main asset, "read me first") and
    // "Notes", and the physic material "Ice". Two bundles of one name cannot be loaded at once.
    static class BundleProbe
    {
        public const string ReadmeText = "read me first";

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        // A compressed bundle in memory.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] BundleBytes(string name);
        // A bundle file; its path.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string WriteBundleFile(string name, bool compressed);
        // A compressed bundle on the loopback server; its URL.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string ServeBundle(string name);
        // A moment for the loading thread, then the frame's steps of downloads and the loading
        // queue (which resume coroutines waiting for operations).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LoadingStep();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PumpUntilDone(WWW www);
        // The program's Library folder, which holds the cache root "VektuCache".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LibraryFolder();
        // The caching managers read the cache root again on next use.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseCaches();
        // False when no listed cache has the name.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool AddUsedBytes(string cacheName, long bytes);

        public static bool StepUntil(System.Func<bool> condition)
        {
            for (int step = 0; step < 5000; ++step)
            {
                if (condition())
                    return true;
                LoadingStep();
            }
            return condition();
        }
    }
}
