using System.Runtime.CompilerServices;

namespace VektuEngine
{
    // The twin of the skinned cloth, which lets a skinned mesh's vertices swing within their
    // distances of the skinned pose.
    public class SkinnedCloth : Cloth
    {
        // One record per simulated (welded) vertex; an array of another length is refused with
        // an error.
        public extern ClothSkinningCoefficient[] coefficients
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float worldVelocityScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        public extern float worldAccelerationScale
        {
            [MethodImpl(MethodImplOptions.InternalCall)]
            get;
            [MethodImpl(MethodImplOptions.InternalCall)]
            set;
        }

        // Fades between the skinned pose and the free cloth over the time; a fade out ends by
        // disabling the component.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public extern void SetEnabledFading(bool enabled, float interpolationTime);

        public void SetEnabledFading(bool enabled)
        {
            SetEnabledFading(enabled, 0.5f);
        }
    }
}
