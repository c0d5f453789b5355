using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the baked light probes asset: its probes' positions and coefficients (27 per
    // probe), its cell count, and the coefficients blended for a position.
    public class LightProbes : Object
    {
        // Fills the 27 elements of coefficients with the blend at position (zeros where the asset
        // has no cells). A given renderer starts the search from the cell its last query ended in
        // and keeps the cell found.
        public void GetInterpolatedLightProbe(Vector3 position, Renderer renderer, float[] coefficients)
        {
            INTERNAL_CALL_GetInterpolatedLightProbe(this, ref position, renderer, coefficients);
        }

        [MethodImpl(MethodImplOptions.InternalCall)]
        static extern void INTERNAL_CALL_GetInterpolatedLightProbe(LightProbes self, ref Vector3 position, Renderer renderer, float[] coefficients);

        public extern Vector3[] positions
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        // count * 27 floats, probe after probe; assigning needs exactly as many.
        public extern float[] coefficients
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern int count
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }

        public extern int cellCount
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
        }
    }
}
