using System;
using System.Runtime.CompilerServices;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.BaseClasses
{
    // Internal calls of the base class tests; their native sides are in BaseClassProbes.cpp.
    static class BaseClassProbe
    {
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginConsole();
        // Everything written to the engine console since BeginConsole.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern string EndConsole();
        // The delayed-call pass after Update, which destroys what Destroy marked for this frame.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RunFrameEndDestruction();
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern Transform MakeUnattachedTransform();
        // Deletes the native object without any of the script API's checks.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void DestroyNative(Object target);
        // Puts the game object into the state its destruction starts with.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void BeginDestroying(GameObject target);
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void SetTagNumber(GameObject target, int tag);
        // Whether the level loader keeps the object through level loads.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern bool SurvivesLevelLoads(Object target);
        // Makes the class known as a script of the project.
        [MethodImpl(MethodImplOptions.InternalCall)]
        public static extern void RegisterRuntimeScript(Type type);

        // The console output of the action.
        public static string Console(Action action)
        {
            return VektuTesting.ConsoleCapture.Of(action, BeginConsole, EndConsole);
        }

        // The exception of the action, which must be a NullReferenceException with the empty
        // message of the bindings.
        public static void ThrowsEmptyNullReference(Action action, string what)
        {
            var exception = Assert.Throws<NullReferenceException>(action, what);
            Assert.AreEqual("", exception.Message, what);
        }

        public static void ThrowsEngineException(string message, Action action, string what)
        {
            Assert.AreEqual(message, Assert.Throws<VektuException>(action, what).Message, what);
        }
    }
}
