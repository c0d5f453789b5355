using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the mesh filter: the mesh its game object's renderer draws.
    public sealed class MeshFilter : Component
    {
        // Setting it also hands the mesh to the game object's mesh renderer.
        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The filter's own copy of its mesh (" Instance" appended), made on the first read and
        // kept as the shared mesh; without a mesh a new empty one named after the game object.
        // Setting it stores the mesh as it is.
        public extern Mesh mesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
