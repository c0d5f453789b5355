using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the engine's collider base. The rest of its script API lands with its module;
    // the sibling accessors of components and game objects need its place in the class tree.
    public class Collider : Component
    {
        // The rigid body whose actor holds the collider's shape; null for a static collider and
        // for one without a shape (a disabled one).
        public extern Rigidbody attachedRigidbody
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
