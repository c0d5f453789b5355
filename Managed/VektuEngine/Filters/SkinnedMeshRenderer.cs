using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the skinned mesh renderer: the mesh it deforms, the bones that move it, how many
    // bones each vertex follows and whether it keeps skinning while no camera sees it.
    public class SkinnedMeshRenderer : Renderer
    {
        // One element per bone slot, null where the bone is gone; setting null empties the list.
        public extern Transform[] bones
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Stored as given.
        public extern SkinQuality quality
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern Mesh sharedMesh
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Normals are always skinned.
        public bool skinNormals
        {
            get { return true; }
            set { }
        }

        public extern bool updateWhenOffscreen
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // In the root bone's space: the stored box, or while updating off-screen the one the bones
        // span.
        public Bounds localBounds
        {
            get { Bounds value = new Bounds(); INTERNAL_get_localBounds(ref value); return value; }
            set { INTERNAL_set_localBounds(ref value); }
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_get_localBounds(ref Bounds value);
        [MethodImpl(MethodImplOptions.InternalCall)]
        extern void INTERNAL_set_localBounds(ref Bounds value);
    }
}
