using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Dynamics
{
    // The kit joint behind a joint component and the hinge's native records (JointProbes.cpp).
    static class JointProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool HasKitJoint(Joint joint);
        // The kit joint ties the own body to that one, or to the world for null.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool KitJointTies(Joint joint, Rigidbody body);
        // In radians.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float KitLowLimit(HingeJoint hinge);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int NativeFreeSpin(HingeJoint hinge);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNativeFreeSpin(HingeJoint hinge, int freeSpin);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float NativeHardness(HingeJoint hinge, bool high);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetNativeHardness(HingeJoint hinge, float low, float high);
    }
}
