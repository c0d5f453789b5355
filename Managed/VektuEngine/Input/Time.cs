using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The time manager's clocks as scripts read them.
    public sealed class Time
    {
        // Seconds the current frame (or fixed step, inside one) advanced game time by.
        public static extern float deltaTime
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
