using System;

namespace VektuEngine
{
    // A colour or depth surface of a render texture (no texture: the screen's), as the engine
    // hands it out; scripts only pass it back. The same fields as the native
    // ScriptingRenderBuffer.
    public struct RenderBuffer
    {
        internal RenderTexture m_RenderTexture;
        internal IntPtr m_BufferPtr;
    }
}
