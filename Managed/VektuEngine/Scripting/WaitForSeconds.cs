using System.Runtime.InteropServices;

namespace VektuEngine
{
    // Goes on after the seconds have passed (game time).
    [StructLayout(LayoutKind.Sequential)]
    public sealed class WaitForSeconds : YieldInstruction
    {
        internal float m_Seconds;

        public WaitForSeconds(float seconds)
        {
            m_Seconds = seconds;
        }
    }
}
