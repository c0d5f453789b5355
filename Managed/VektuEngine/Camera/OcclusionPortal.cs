using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the engine's occlusion portal: a door or window of the level's occlusion data.
    // Shut, it hides from the cameras what lies behind it (while its game object is active).
    public class OcclusionPortal : Component
    {
        public extern bool open
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
