using System.Runtime.InteropServices;

namespace VektuEngine
{
    // The base of what a coroutine yields to say when it wants to go on.
    [StructLayout(LayoutKind.Sequential)]
    public class YieldInstruction
    {
    }
}
