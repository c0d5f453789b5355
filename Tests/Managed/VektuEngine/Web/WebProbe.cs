using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Web
{
    // Internal calls of the web tests; their native sides are in WebProbes.cpp.
    static class WebProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        // The loopback server's URL of the path; "/form" answers a posted form's fields as
        // "name=value" lines, "/files/text.txt" is "plain text".
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string URL(string path);
        // Pumps the URL loader until the download is done; false when it took too long.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PumpUntilDone(WWW www);
        // The game's web service's base URL joined with the path (no leading '/'), and how many
        // screenshots it took; it answers from its shipped fixtures.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string GameWebURL(string path);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int GameWebScreenshotCount();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool PumpUntilNoConnection();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ConnectionCount();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastRequestMethod();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern byte[] LastRequestBody();
        // Null when the last request did not carry it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastRequestHeader(string name);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RequestCount(string path);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void MakeRestrictedDownload(WWW www, string url);
        // The main thread's end of frame: releases queued by other threads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndFrame();
        // "<width>x<height> format <code> readable", "not readable" instead once made so, then
        // " no pixels" when it has given them up, " read denied" without read access and
        // " screen denied" while reading the screen is refused. "/files/image.png" is 3 x 2 RGB
        // (red, green, blue over black, grey, white), "/files/image.jpg" 16 x 8 of grey 200.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TextureInfo(Texture2D texture);
        // "r g b a" of the texel, y from the top.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string TexturePixel(Texture2D texture, int x, int y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void AllowScreenReading();
    }
}
