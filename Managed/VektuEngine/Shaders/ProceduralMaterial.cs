using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // A material whose textures a procedural generator made. This device shows the baked textures
    // and never runs the generator.
    public sealed class ProceduralMaterial : Material
    {
        // A new material of a shader made from empty text.
        public ProceduralMaterial() : base("")
        {
        }

        // Returns without effect: nothing is ever rebuilt here.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void StopRebuilds();
    }
}
