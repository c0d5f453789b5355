using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the component that stands for one off-mesh link of the level's navigation mesh:
    // it switches the link, tells whether an agent is crossing it and overrides its cost.
    public class OffMeshLink : Component
    {
        public extern bool activated
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // An agent is crossing the link now.
        public extern bool occupied
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // The cost of crossing in place of the link's layer cost; negative for none.
        public extern float costOverride
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
