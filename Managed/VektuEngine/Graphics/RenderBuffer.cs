using System;
using System.Runtime.InteropServices;

namespace VektuEngine
{
    // A colour or depth surface of a render texture (no texture: the screen's), as the engine
    // hands it out; scripts only pass it back. The same fields as the native
    // ScriptingRenderBuffer; the texture crosses as a pointer.
    [StructLayout(LayoutKind.Sequential)]
    public struct RenderBuffer
    {
        [MarshalAs(UnmanagedType.IUnknown)]
        internal RenderTexture m_RenderTexture;
        internal IntPtr m_BufferPtr;
    }
}
