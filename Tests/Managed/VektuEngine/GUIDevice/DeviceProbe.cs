using System.Runtime.CompilerServices;

namespace VektuTests.GUIDevice
{
    // A headless device of 128 x 64 pixels with the built data's default skin (GUIDeviceProbes.cpp).
    static class DeviceProbe
    {
        // Queues a mouse event of the type at the GUI position and sends it through the GUI manager.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Mouse(int type, float x, float y);
        // Clears the frame and repaints every OnGUI behaviour into it.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Repaint();
        // The pixel at GUI (x, y) from the top left as 0xRRGGBB.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int Pixel(int x, int y);
        // Registers the engine script class so that scriptable objects of it can be made.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterScript(System.Type type);
    }
}
