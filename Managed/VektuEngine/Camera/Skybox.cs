using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the engine's skybox component: the sky material its camera draws in place of
    // the level's; null for none.
    public class Skybox : Behaviour
    {
        public extern Material material
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
