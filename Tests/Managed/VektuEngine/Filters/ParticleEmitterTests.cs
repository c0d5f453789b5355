using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.Filters
{
    // The legacy emitter seen from scripts: its ranges and flags, its particles as records, and
    // emission on demand.
    public class ParticleEmitterTests
    {
        static void Near(float expected, float actual, string what, float tolerance = 1e-4f)
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= tolerance,
                          what + ": expected " + expected + ", got " + actual);
        }

        // A still ellipsoid emitter at the origin, emitting nothing by itself.
        static ParticleEmitter MakeEmitter(GameObject go)
        {
            go.AddComponent("EllipsoidParticleEmitter");
            ParticleEmitter emitter = go.particleEmitter;
            Assert.IsNotNull(emitter, "the emitter's twin");
            emitter.emit = false;
            emitter.minEmission = 0;
            emitter.maxEmission = 0;
            emitter.minEnergy = 3;
            emitter.maxEnergy = 3;
            emitter.minSize = 0.5f;
            emitter.maxSize = 0.5f;
            emitter.rndVelocity = Vector3.zero;
            emitter.localVelocity = Vector3.zero;
            emitter.useWorldSpace = true;
            return emitter;
        }

        static Particle MakeParticle(float energy)
        {
            var particle = new Particle();
            particle.position = new Vector3(1, 2, 3);
            particle.size = 1;
            particle.energy = energy;
            particle.startEnergy = energy;
            particle.color = Color.white;
            return particle;
        }

        // A value reads back as set, a negative one as 0 where the property clamps, and a
        // non-finite one leaves the value as it was.
        internal static void CheckFloat(string name, Action<float> set, Func<float> get, bool clamps)
        {
            set(90);
            Assert.AreEqual(90f, get(), name);
            set(-1);
            Assert.AreEqual(clamps ? 0f : -1f, get(), name + " negative");
            set(2.5f);
            foreach (float bad in new[] { float.NaN, float.PositiveInfinity, float.NegativeInfinity })
            {
                set(bad);
                Assert.AreEqual(2.5f, get(), name + " " + bad);
            }
        }

        internal static void CheckVector(string name, Action<Vector3> set, Func<Vector3> get)
        {
            set(new Vector3(1, -2, 3));
            Assert.AreEqual(new Vector3(1, -2, 3), get(), name);
            set(new Vector3(0, float.NaN, 0));
            Assert.AreEqual(new Vector3(1, -2, 3), get(), name + " NaN");
            set(new Vector3(float.PositiveInfinity, 0, 0));
            Assert.AreEqual(new Vector3(1, -2, 3), get(), name + " infinite");
        }

        internal static void CheckFlag(string name, Action<bool> set, Func<bool> get)
        {
            set(true);
            Assert.IsTrue(get(), name);
            set(false);
            Assert.IsFalse(get(), name + " off");
        }

        [Test]
        public void SettersClampNegativeRangesAndRefuseNonFiniteValues()
        {
            var go = new GameObject("Emitter");
            ParticleEmitter emitter = MakeEmitter(go);
            try
            {
                CheckFloat("minSize", v => emitter.minSize = v, () => emitter.minSize, true);
                CheckFloat("maxSize", v => emitter.maxSize = v, () => emitter.maxSize, true);
                CheckFloat("minEnergy", v => emitter.minEnergy = v, () => emitter.minEnergy, true);
                CheckFloat("maxEnergy", v => emitter.maxEnergy = v, () => emitter.maxEnergy, true);
                CheckFloat("minEmission", v => emitter.minEmission = v, () => emitter.minEmission, true);
                CheckFloat("maxEmission", v => emitter.maxEmission = v, () => emitter.maxEmission, true);
                CheckFloat("rndAngularVelocity", v => emitter.rndAngularVelocity = v,
                           () => emitter.rndAngularVelocity, true);
                CheckFloat("emitterVelocityScale", v => emitter.emitterVelocityScale = v,
                           () => emitter.emitterVelocityScale, false);
                CheckFloat("angularVelocity", v => emitter.angularVelocity = v,
                           () => emitter.angularVelocity, false);

                CheckVector("worldVelocity", v => emitter.worldVelocity = v, () => emitter.worldVelocity);
                CheckVector("localVelocity", v => emitter.localVelocity = v, () => emitter.localVelocity);
                CheckVector("rndVelocity", v => emitter.rndVelocity = v, () => emitter.rndVelocity);

                CheckFlag("emit", b => emitter.emit = b, () => emitter.emit);
                CheckFlag("useWorldSpace", b => emitter.useWorldSpace = b, () => emitter.useWorldSpace);
                CheckFlag("rndRotation", b => emitter.rndRotation = b, () => emitter.rndRotation);
                CheckFlag("enabled", b => emitter.enabled = b, () => emitter.enabled);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void ParticlesCrossInDegreesAndFloatColoursAndDeadOnesAreDropped()
        {
            var go = new GameObject("Emitter");
            ParticleEmitter emitter = MakeEmitter(go);
            try
            {
                Particle kept = MakeParticle(3);
                kept.startEnergy = 1;
                kept.rotation = 90;
                kept.angularVelocity = 45;
                kept.velocity = new Vector3(0, 1, 0);
                kept.color = new Color(0.3f, 1, 0, 1);
                Particle dead = MakeParticle(0);
                Particle lost = MakeParticle(2);
                lost.position = new Vector3(float.NaN, 0, 0);
                Particle endless = MakeParticle(2);
                endless.velocity = new Vector3(float.PositiveInfinity, 0, 0);
                emitter.particles = new[] { dead, kept, lost, endless, MakeParticle(1) };

                Assert.AreEqual(2, emitter.particleCount, "the dead and the non-finite are dropped");
                Particle[] read = emitter.particles;
                Assert.AreEqual(2, read.Length);
                Assert.AreEqual(new Vector3(1, 2, 3), read[0].position);
                Assert.AreEqual(new Vector3(0, 1, 0), read[0].velocity);
                Near(90, read[0].rotation, "rotation");
                Near(45, read[0].angularVelocity, "angular velocity");
                Assert.AreEqual(3f, read[0].startEnergy, "start energy at least the energy");
                Assert.AreEqual(77f / 255f, read[0].color.r, "0.3 as a byte");
                Assert.AreEqual(1f, read[1].energy);

                emitter.particles = null;
                Assert.AreEqual(0, emitter.particleCount, "null removes every particle");
                Assert.AreEqual(0, emitter.particles.Length);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void AssigningMoreThanTheLimitLogsAndKeepsTheLimit()
        {
            var go = new GameObject("Emitter");
            ParticleEmitter emitter = MakeEmitter(go);
            try
            {
                var many = new Particle[16251];
                for (int i = 0; i < many.Length; ++i)
                    many[i] = MakeParticle(1);
                string console = FiltersProbe.Console(() => emitter.particles = many);
                Assert.IsTrue(console.Contains("You are assigning more than 16250 particles"), console);
                Assert.AreEqual(16250, emitter.particleCount);
                emitter.Emit(MakeParticle(1).position, Vector3.zero, 1, 1, Color.white);
                Assert.AreEqual(16250, emitter.particleCount, "a full emitter emits no more");
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void EmitCountsStartAtThePresentPositionAndStopAtTheLimit()
        {
            var go = new GameObject("Emitter");
            ParticleEmitter emitter = MakeEmitter(go);
            try
            {
                emitter.Emit();
                Assert.AreEqual(0, emitter.particleCount, "an emission range of 0 emits none");
                emitter.Emit(5);
                Assert.AreEqual(5, emitter.particleCount);
                emitter.Emit(-1);
                emitter.Emit(0);
                Assert.AreEqual(5, emitter.particleCount, "a negative count emits none");

                go.transform.position = new Vector3(10, 0, 0);
                emitter.Emit(3);
                Particle[] read = emitter.particles;
                // Inside the emitter's default ellipsoid of radius 1 around where it is now.
                for (int i = 5; i < 8; ++i)
                    Assert.IsTrue((read[i].position - new Vector3(10, 0, 0)).magnitude <= 1.001f,
                                  "particle " + i + " at " + read[i].position);

                emitter.minEmission = 2;
                emitter.maxEmission = 2;
                emitter.Emit();
                Assert.AreEqual(10, emitter.particleCount, "a whole emission of the range");

                var almostFull = new Particle[16245];
                for (int i = 0; i < almostFull.Length; ++i)
                    almostFull[i] = MakeParticle(1);
                emitter.particles = almostFull;
                emitter.Emit(10);
                Assert.AreEqual(16250, emitter.particleCount);

                emitter.ClearParticles();
                Assert.AreEqual(0, emitter.particleCount);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void OneParticleIsEmittedAsGiven()
        {
            var go = new GameObject("Emitter");
            ParticleEmitter emitter = MakeEmitter(go);
            try
            {
                emitter.Emit(new Vector3(1, 2, 3), new Vector3(0, 4, 0), 1, 2, Color.red);
                emitter.Emit(Vector3.zero, Vector3.zero, 0.5f, 1, Color.blue, 30, -90);
                Particle[] read = emitter.particles;
                Assert.AreEqual(2, read.Length);
                Assert.AreEqual(new Vector3(1, 2, 3), read[0].position);
                Assert.AreEqual(new Vector3(0, 4, 0), read[0].velocity);
                Assert.AreEqual(0f, read[0].rotation);
                Assert.AreEqual(2f, read[0].startEnergy);
                Assert.AreEqual(2f, read[0].energy);
                Assert.AreEqual(new Color(1, 0, 0, 1), read[0].color);
                Near(30, read[1].rotation, "rotation");
                Near(-90, read[1].angularVelocity, "angular velocity");

                emitter.Emit(new Vector3(float.NaN, 0, 0), Vector3.zero, 1, 1, Color.red);
                emitter.Emit(Vector3.zero, Vector3.zero, float.PositiveInfinity, 1, Color.red);
                Assert.AreEqual(2, emitter.particleCount, "non-finite values emit nothing");
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void SimulateRunsOneUpdateEvenWhilePausedAndRefusesBadSteps()
        {
            var go = new GameObject("Emitter");
            ParticleEmitter emitter = MakeEmitter(go);
            ParticleProbe.SetPaused(true);
            try
            {
                emitter.minEmission = 10.5f;
                emitter.maxEmission = 10.5f;
                emitter.emit = true;
                emitter.Simulate(1);
                Assert.AreEqual(10, emitter.particleCount, "half a particle carried");
                emitter.Simulate(1);
                Assert.AreEqual(21, emitter.particleCount);

                Particle[] before = emitter.particles;
                foreach (float bad in new[] { -1f, float.NaN, float.PositiveInfinity, float.NegativeInfinity })
                {
                    emitter.Simulate(bad);
                    Assert.AreEqual(21, emitter.particleCount, "step " + bad);
                }
                Assert.AreSequenceEqual(before, emitter.particles, "particles untouched");

                emitter.enabled = false;
                emitter.Simulate(1);
                Assert.AreEqual(21, emitter.particleCount, "a disabled emitter does not update");
            }
            finally
            {
                ParticleProbe.SetPaused(false);
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void AFramePassedMovesAndAgesEmittedParticles()
        {
            var go = new GameObject("Emitter");
            ParticleEmitter emitter = MakeEmitter(go);
            var animator = (ParticleAnimator)go.AddComponent(typeof(ParticleAnimator));
            try
            {
                animator.force = new Vector3(0, -10, 0);
                emitter.Emit(new Vector3(0, 5, 0), new Vector3(1, 0, 0), 1, 2, Color.white);
                ParticleProbe.Frame(0.1f);
                Particle[] read = emitter.particles;
                Assert.AreEqual(1, read.Length);
                Near(1.9f, read[0].energy, "aged by the frame");
                Near(2f, read[0].startEnergy, "start energy kept");
                Near(-1f, read[0].velocity.y, "pushed by the force");
                Assert.IsTrue(read[0].position.x > 0.05f, "moved along x: " + read[0].position.x);
                Assert.IsTrue(read[0].position.y < 5, "fallen: " + read[0].position.y);
            }
            finally
            {
                Object.DestroyImmediate(go);
            }
        }

        [Test]
        public void EveryMemberOfADestroyedEmitterRaisesTheEmptyNullReference()
        {
            var go = new GameObject("Emitter");
            ParticleEmitter emitter = MakeEmitter(go);
            Object.DestroyImmediate(go);
            Action[] calls = {
                () => { bool b = emitter.emit; }, () => emitter.emit = true,
                () => { float f = emitter.minSize; }, () => emitter.maxEnergy = 1,
                () => { Vector3 v = emitter.worldVelocity; }, () => emitter.rndVelocity = Vector3.one,
                () => { Particle[] p = emitter.particles; }, () => emitter.particles = null,
                () => { int n = emitter.particleCount; }, () => emitter.ClearParticles(),
                () => emitter.Emit(1), () => emitter.Emit(Vector3.zero, Vector3.zero, 1, 1, Color.red),
                () => emitter.Simulate(1), () => { bool b = emitter.enabled; },
            };
            for (int i = 0; i < calls.Length; ++i)
            {
                var e = Assert.Throws<NullReferenceException>(calls[i], "call " + i);
                Assert.AreEqual("", e.Message, "call " + i);
            }
        }
    }
}
