using System;
using VektuEngine;
using VektuTesting;
using VektuTests.Explosions;
using Object = VektuEngine.Object;
using Random = VektuEngine.Random;

namespace ExplosionTests
{
    // A fresh level for one test with the explosion scripts registered, the random generator
    // seeded and no resources; at the end its objects go and the device supports image effects
    // again.
    sealed class ExplosionScene : IDisposable
    {
        public const int kSeed = 1234;

        static bool s_Registered;

        static readonly Type[] kScripts = {
            typeof(Blaster), typeof(BlasterBurstEmitter), typeof(BlasterFireball), typeof(BlasterSmoke),
            typeof(BlasterSparks), typeof(BlasterShockwave), typeof(BlasterGlow), typeof(BlasterLight),
            typeof(BlasterForce), typeof(BlasterHeatwave), typeof(DetachChildrenAndDestroy),
            typeof(Blaster_Spray_Helper), typeof(AutoDestroy), typeof(RecordingSubEffect),
            typeof(OtherRecordingSubEffect), typeof(RecordingFireball), typeof(BlasterCloudRing), typeof(BlasterSpray), typeof(HitCounter), typeof(BlasterSound),
        };

        public ExplosionScene()
        {
            if (!s_Registered)
            {
                foreach (Type script in kScripts)
                    ExplosionProbe.RegisterRuntimeScript(script);
                s_Registered = true;
            }
            Assert.IsTrue(ExplosionProbe.NewLevel(), "a headless device");
            ExplosionProbe.UseResources(null, null);
            Random.seed = kSeed;
        }

        public void Dispose()
        {
            ExplosionProbe.UseResources(null, null);
            ExplosionProbe.NewLevel();
        }

        public static void Frames(int count, float deltaTime)
        {
            for (int i = 0; i < count; i++)
                ExplosionProbe.Frame(deltaTime);
        }

        public static string Console(Action action)
        {
            return ConsoleCapture.Of(action, ExplosionProbe.BeginConsole, ExplosionProbe.EndConsole);
        }

        public static void Near(float expected, float actual, string what, float tolerance = 1e-4f)
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= tolerance, what + ": expected " + expected + ", got " + actual);
        }

        public static void Near(Color expected, Color actual, string what, float tolerance = 1e-4f)
        {
            Near(expected.r, actual.r, what + " red", tolerance);
            Near(expected.g, actual.g, what + " green", tolerance);
            Near(expected.b, actual.b, what + " blue", tolerance);
            Near(expected.a, actual.a, what + " alpha", tolerance);
        }

        public static void Near(Vector3 expected, Vector3 actual, string what, float tolerance = 1e-4f)
        {
            Near(expected.x, actual.x, what + " x", tolerance);
            Near(expected.y, actual.y, what + " y", tolerance);
            Near(expected.z, actual.z, what + " z", tolerance);
        }
    }
}
