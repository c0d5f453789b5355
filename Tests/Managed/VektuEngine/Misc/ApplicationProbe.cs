using System.Runtime.CompilerServices;

namespace VektuTests.Misc
{
    // Internal calls of the application tests; their native sides are in ApplicationProbes.cpp.
    static class ApplicationProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        // Logs the message as a log message on a thread of its own, which ends afterwards.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LogOnANewThread(string message);
        // The same while every entry of the table of attached threads is taken.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void LogOnANewThreadWhileTheTableIsFull(string message);
        // A handle of an operation at progress 0.5 that never finishes.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern VektuEngine.AsyncOperation MakeHalfwayOperation();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsHalfwayOperationDeleted();
        // The end of the frame: the queued releases of operations.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void EndFrame();
        // Puts an input manager in its slot when there is none.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void ProvideInputManager();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool IsQuitRequested();
    }
}
