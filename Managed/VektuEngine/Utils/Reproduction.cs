using System.Runtime.CompilerServices;

namespace VektuEngineInternal
{
    // Capture for internal development builds, which this player is not.
    public sealed class Reproduction
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void CaptureScreenshot();
    }
}
