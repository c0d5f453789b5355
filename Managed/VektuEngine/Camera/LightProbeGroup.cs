using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the light probe group component. The group keeps no probe positions at run
    // time: they read as an empty array, and assigned ones are dropped.
    public class LightProbeGroup : Component
    {
        public extern Vector3[] probePositions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
