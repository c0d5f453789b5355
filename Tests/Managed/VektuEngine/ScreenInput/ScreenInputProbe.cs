using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.ScreenInput
{
    // The screen, the GUI manager, the simulated mouse and the level switch (ScreenInputProbes.cpp).
    static class ScreenInputProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Init();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetScreen(int width, int height);
        // A GUI event at a point of the GUI's space, y down.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void QueueMouse(int type, float x, float y);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SendQueuedEvents();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Repaint();
        // The mouse at a screen point, y up, with button 0 held or not.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetMouse(float x, float y, bool held);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetMouseButton(int button, bool held);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndFrame();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void Draw(GUILayer layer);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyLevel();
        // Once per class.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterScript(System.Type type);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
    }
}
