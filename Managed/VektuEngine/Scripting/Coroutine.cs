using System;
using System.Runtime.CompilerServices;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // A running coroutine, to yield from another coroutine to wait for its end. It holds the
    // native record, which lives at least as long as this handle.
    [StructLayout(LayoutKind.Sequential)]
    public sealed class Coroutine : YieldInstruction
    {
        internal IntPtr m_Ptr;

        Coroutine()
        {
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void ReleaseCoroutine();

        ~Coroutine()
        {
            ReleaseCoroutine();
        }
    }
}
