using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the distortion filter component. Every store is sent to the kit at once.
    public sealed class AudioDistortionFilter : Behaviour
    {
        public extern float distortionLevel
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
