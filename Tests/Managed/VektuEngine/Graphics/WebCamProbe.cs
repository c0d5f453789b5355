using System.Runtime.CompilerServices;

namespace VektuTests.Graphics
{
    // Cameras that the tests feed in place of the device's (WebCamProbes.cpp), and the player
    // loop's update of video textures.
    static class WebCamProbe
    {
        // The cameras listed from now on; bit i of frontFacing marks camera i. No names: none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseCameras(string[] names, int frontFacing);
        // A frame of one colour to the camera running last; false when none runs.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool FeedColor(int width, int height, byte r, byte g, byte b);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UpdateVideoTextures();
        // The last session's index, rate and preset as "index fps preset"; "none" without one.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string LastSession();
    }
}
