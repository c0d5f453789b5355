using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The display's size as the screen manager reports it.
    public sealed class Screen
    {
        // Pixels; width and height swap when the screen turns.
        public static extern int width
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public static extern int height
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
