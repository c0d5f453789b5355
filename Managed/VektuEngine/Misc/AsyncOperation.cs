using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The handle of an engine operation that finishes later (a level load, the unloading of
    // unused assets): scripts poll it, change its loading priority, or yield it from a coroutine
    // to wait for it. The engine makes the handle with one reference to the operation, which the
    // finalizer gives up. A handle made with new holds no operation: it reads as done.
    [StructLayout(LayoutKind.Sequential)]
    public class AsyncOperation : YieldInstruction
    {
        internal IntPtr m_Ptr;

        public extern bool isDone
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // 0 to 1.
        public extern float progress
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // Operations that do not use a priority read 0 and ignore what is set.
        public extern int priority
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void InternalDestroy();

        ~AsyncOperation()
        {
            InternalDestroy();
        }
    }
}
