using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the cloth renderer, which draws an interactive cloth's simulated mesh.
    public class ClothRenderer : Renderer
    {
        // Whether the cloth pauses while no camera sees it; setting it pauses or resumes
        // nothing by itself.
        public extern bool pauseWhenNotVisible
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }
    }
}
