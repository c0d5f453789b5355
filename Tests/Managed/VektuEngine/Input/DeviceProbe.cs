using System.Runtime.CompilerServices;

namespace VektuTests.Devices
{
    // A headless shell that the tests drive frame by frame, with their own location service and
    // motion sensors (DeviceProbes.cpp). Touch positions are view points from the top left of a
    // portrait screen of 320 x 480.
    static class DeviceProbe
    {
        // Everything afresh: the shell, no touches, the location service stopped with the test's
        // service behind it, the gyroscope off, the keyboard put away.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Restart();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UseNoLocationService();
        // Delivers what was injected and closes the frame's input.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Frame();
        // The player loop's input step: the virtual axes follow the keys.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ProcessInput();
        // Runs the shell's run loop: the system's answers arrive.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Deliver();

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchDown(int finger, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchMove(int finger, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TouchUp(int finger, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Sample(float x, float y, float z, double timestamp);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetKey(int key, bool pressed);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TypeText(string text);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void PressReturn();

        // The orientation the screen manager shows, as the app shell reports a rotation.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void TurnScreen(int orientation);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ScreenWidth();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int ScreenHeight();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int RequestedOrientation();

        // Queued for the next Deliver.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FeedFix(double latitude, double longitude, double timestamp);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FeedHeading(double magnetic, double trueHeading);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FeedError();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int LocationStartCount();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double LastStartAccuracy();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern double LastStartDistanceFilter();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetHeadingAvailable(bool available);

        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
    }
}
