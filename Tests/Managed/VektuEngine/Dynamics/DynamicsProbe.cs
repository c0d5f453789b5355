using System;
using System.Runtime.CompilerServices;
using VektuEngine;

namespace VektuTests.Dynamics
{
    // The physics kit's side of a physic material, and the physics manager the queries need
    // (DynamicsProbes.cpp).
    static class DynamicsProbe
    {
        // -1 while the material has no kit material.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern int KitMaterialIndex(PhysicMaterial material);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float KitRestitution(PhysicMaterial material);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern float KitDynamicFriction(PhysicMaterial material);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool KitIsAnisotropic(PhysicMaterial material);
        // Puts a physics manager in its slot, as the main data file would, unless one is there.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void UsePhysicsManager();
        // Fixed steps of 0.02 s of the physics manager, its messages sent at the end of each.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void FixedSteps(int count);
        // The delayed-call pass after Update, which destroys what Destroy marked.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunFrameEndDestruction();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();

        // Everything the action wrote to the engine console.
        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }
    }
}
