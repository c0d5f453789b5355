using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of a component that can be enabled.
    public class Behaviour : Component
    {
        // An enabled behaviour on an active game object takes part in the frame.
        public extern bool enabled
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
