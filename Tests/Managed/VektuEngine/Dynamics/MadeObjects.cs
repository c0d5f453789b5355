using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Dynamics
{
    // The game objects a physics test makes as scripts make them, under a physics manager, and
    // destroyed at once when the test ends whatever it did.
    static class MadeObjects
    {
        static readonly List<GameObject> s_Made = new List<GameObject>();

        public static GameObject Make(string name, Vector3 position, params Type[] components)
        {
            DynamicsProbe.UsePhysicsManager();
            var made = new GameObject(name);
            made.transform.position = position;
            foreach (Type component in components)
                made.AddComponent(component);
            s_Made.Add(made);
            return made;
        }

        // Runs the test between two calls of clear, then destroys what it made.
        public static void Run(Action test, Action clear)
        {
            clear();
            try
            {
                test();
            }
            finally
            {
                foreach (GameObject made in s_Made)
                    if (made != null)
                        Object.DestroyImmediate(made);
                s_Made.Clear();
                clear();
            }
        }

        public static void Near(Vector3 expected, Vector3 actual, float tolerance, string what)
        {
            Assert.IsTrue((expected - actual).magnitude <= tolerance, what + ": expected " + expected + " but was " + actual);
        }
    }
}
