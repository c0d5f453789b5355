using System.Runtime.CompilerServices;

namespace VektuTests.GUI
{
    // Scroll-wheel events through the GUI manager (ScrollWheelProbes.cpp).
    static class ScrollWheelProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Wheel(float x, float y, float deltaX, float deltaY);
    }
}
