using System;
using System.Runtime.CompilerServices;

namespace VektuTests.GameFront
{
    // Internal calls of the front end's tests; their native sides are in FrontProbes.cpp.
    static class FrontProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseScreen(int width, int height);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseGUI();
        // A mouse event (its type as VektuEngine.EventType) at a GUI position, sent at once.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendMouse(int type, float x, float y);
        // One repaint of every behaviour's OnGUI.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Repaint();
        // A key (a VektuEngine.KeyCode) going down or up in this frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetKey(int key, bool pressed);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ReleaseKeys();
        // ngircd on a free loopback port: its port, or 0 when it did not start (the test has failed).
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int StartChatServer();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopChatServer();
        // The echo peer in #vektu: whether it joined.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool StartEchoPeer();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopEchoPeer();
        // The game's web service on its shipped fixtures: its base URL ending in '/', or "".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string StartGameWebService();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopGameWebService();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpWeb(int milliseconds);
        // One more frame, whose time is now and whose time step is delta.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NextFrame(double now, float delta);
    }
}
