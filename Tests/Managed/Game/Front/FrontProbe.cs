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
        // The default tags and these from the first user tag on, for the rest of the program.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseTags(string[] tags);
        // A headless device and the built data's built-in resources (the built-in font and its
        // material) for the rest of the program.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseBuiltinResources();
        // An unconnected network manager and master server interface for the rest of the program.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNetworkManager();
        // A mouse event (its type as VektuEngine.EventType) at a GUI position, sent at once.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendMouse(int type, float x, float y);
        // One repaint of every behaviour's OnGUI.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Repaint();
        // After a repaint: whether some control shows the text.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool ControlShown(string text);
        // After a repaint, a press and release of the last control showing the text, or of the
        // control drawn right after it: whether there was one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool TapControl(string text, bool after);
        // The input manager a script's frame reads keys from.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseInput();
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
        // The same with more map records after the fixture's, one a line.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string StartGameWebServiceWithMaps(string records);
        // The same service serving "maps/<file>" from the folder.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string StartMapWebService(string folder);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopGameWebService();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpWeb(int milliseconds);
        // The same with the player's steps for cached downloads and bundle loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PumpDownloads(int milliseconds);
        // One more frame, whose time is now and whose time step is delta.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void NextFrame(double now, float delta);
    }
}
