using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the tree component of a tree placed as a game object. Its creation data has no
    // meaning at run time: it always reads null, and a set is ignored.
    public sealed class Tree : Component
    {
        public extern ScriptableObject data
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
