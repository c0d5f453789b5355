using System;
using System.Runtime.CompilerServices;

namespace VektuTests.GameProps
{
    // Internal calls of the map props' tests; their native sides are in PropsProbes.cpp.
    static class PropsProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetClock(double now, float delta);
        // The loopback web server's base for its files, ending in '/'.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string WebBase();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AddWebFile(string name, byte[] contents);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int WebRequestCount(string path);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpWeb(int milliseconds);
        // A mono tone of that length, as Ogg Vorbis.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] VorbisTone(float seconds);
        // Mixes output frames (44100 a second) between two updates of the audio manager.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MixAudio(int frames);

        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }
    }
}
