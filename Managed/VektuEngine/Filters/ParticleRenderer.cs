using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the engine's legacy particle renderer: one quad per particle of the emitter
    // beside it.
    public sealed class ParticleRenderer : Renderer
    {
        // Stored as given; a value outside the modes draws as a billboard.
        public extern ParticleRenderMode particleRenderMode
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // How much longer a stretched particle is than its size.
        public extern float lengthScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // How much its speed stretches a particle.
        public extern float velocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // How much the camera's motion stretches the particles.
        public extern float cameraVelocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The largest share of the screen's height a particle may cover.
        public extern float maxParticleSize
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Tiles of the texture sheet across and down; below 1 becomes 1.
        public extern int uvAnimationXTile
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int uvAnimationYTile
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // How often a particle runs through the sheet in its life; negative becomes 0.
        public extern float uvAnimationCycles
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // The sheet's frames; assigning replaces them until the tile counts change.
        public extern Rect[] uvTiles
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public int animatedTextureCount
        {
            get { return uvAnimationXTile; }
            set { uvAnimationXTile = value; }
        }

        // So spelt by older scripts.
        public float maxPartileSize
        {
            get { return maxParticleSize; }
            set { maxParticleSize = value; }
        }

        // Not drawn by these particles: always null, and assigning is ignored.
        public AnimationCurve widthCurve
        {
            get { return null; }
            set { }
        }

        public AnimationCurve heightCurve
        {
            get { return null; }
            set { }
        }

        public AnimationCurve rotationCurve
        {
            get { return null; }
            set { }
        }
    }
}
