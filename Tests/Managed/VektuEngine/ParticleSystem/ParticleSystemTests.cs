using System;
using System.Reflection;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace VektuTests.ParticleSystems
{
    // The particle system's settings, life cycle, emission and the walks over its child systems.
    public class ParticleSystemTests
    {
        static void AreNear(float expected, float actual, float tolerance, string message)
        {
            Assert.IsTrue(Math.Abs(expected - actual) <= tolerance,
                          message + ": expected " + expected + ", got " + actual);
        }

        struct FloatProperty
        {
            public string name;
            public Func<ParticleSystem, float> get;
            public Action<ParticleSystem, float> set;

            public FloatProperty(string name, Func<ParticleSystem, float> get, Action<ParticleSystem, float> set)
            {
                this.name = name;
                this.get = get;
                this.set = set;
            }
        }

        static readonly FloatProperty[] kFloatProperties = {
            new FloatProperty("startDelay", s => s.startDelay, (s, v) => s.startDelay = v),
            new FloatProperty("playbackSpeed", s => s.playbackSpeed, (s, v) => s.playbackSpeed = v),
            new FloatProperty("emissionRate", s => s.emissionRate, (s, v) => s.emissionRate = v),
            new FloatProperty("startSpeed", s => s.startSpeed, (s, v) => s.startSpeed = v),
            new FloatProperty("startSize", s => s.startSize, (s, v) => s.startSize = v),
            new FloatProperty("startRotation", s => s.startRotation, (s, v) => s.startRotation = v),
            new FloatProperty("startLifetime", s => s.startLifetime, (s, v) => s.startLifetime = v),
            new FloatProperty("gravityModifier", s => s.gravityModifier, (s, v) => s.gravityModifier = v),
        };

        [Test]
        public void SettingsReadBackAsTheyWereSet()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System");
                foreach (FloatProperty property in kFloatProperties)
                    foreach (float value in new[] { 0f, 2.5f, -1.25f, 1e9f })
                    {
                        property.set(system, value);
                        Assert.AreEqual(value, property.get(system), property.name + " " + value);
                    }
                foreach (bool value in new[] { true, false, true })
                {
                    system.loop = value;
                    system.playOnAwake = !value;
                    system.enableEmission = value;
                    Assert.AreEqual(value, system.loop, "loop");
                    Assert.AreEqual(!value, system.playOnAwake, "playOnAwake");
                    Assert.AreEqual(value, system.enableEmission, "enableEmission");
                }
                Assert.IsTrue(system.duration > 0f, "a cycle has a length");
                system.time = 0.75f;
                Assert.AreEqual(0.75f, system.time);
            }
        }

        [Test]
        public void TheStartColourIsKeptAsBytes()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System");
                system.startColor = new Color(0.5f, 0.5f, 0.5f, 2f);
                Color read = system.startColor;
                AreNear(128f / 255f, read.r, 1e-6f, "r");
                AreNear(128f / 255f, read.g, 1e-6f, "g");
                AreNear(128f / 255f, read.b, 1e-6f, "b");
                Assert.AreEqual(1f, read.a, "a clamped");
                system.startColor = new Color(-1f, float.NaN, 0.2f, 0f);
                read = system.startColor;
                Assert.AreEqual(0f, read.r, "below 0");
                Assert.AreEqual(0f, read.g, "NaN");
                AreNear(51f / 255f, read.b, 1e-6f, "b");
            }
        }

        [Test]
        public void PlayPauseStopAndClearFollowTheLifeCycle()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System", null, 20f);
                system.startLifetime = 10f;
                Assert.IsFalse(system.isPlaying, "made stopped");
                Assert.IsFalse(system.IsAlive(), "stopped and empty");
                system.Play();
                Assert.IsTrue(system.isPlaying);
                ParticleSystemProbe.RunFrame(0.5f);
                int emitted = system.particleCount;
                Assert.IsTrue(emitted >= 9 && emitted <= 11, "half a second at 20: " + emitted);
                AreNear(0.5f, system.time, 0.001f, "time");

                system.Pause();
                Assert.IsFalse(system.isPlaying, "paused");
                ParticleSystemProbe.RunFrame(0.5f);
                Assert.AreEqual(emitted, system.particleCount, "nothing emitted while paused");
                system.Play();
                Assert.IsTrue(system.isPlaying, "resumed");
                AreNear(0.5f, system.time, 0.001f, "a resumed system goes on from where it was");

                system.Stop();
                Assert.IsTrue(system.IsAlive(), "stopped, its particles live on");
                ParticleSystemProbe.RunFrame(0.5f);
                Assert.AreEqual(emitted, system.particleCount, "nothing emitted once stopped");
                system.Play();
                Assert.AreEqual(0f, system.time, "a stopped system starts again from 0");

                system.Stop();
                system.Clear();
                Assert.AreEqual(0, system.particleCount, "cleared");
                Assert.IsFalse(system.IsAlive(), "stopped and cleared");
            }
        }

        [Test]
        public void EmittedIntoAStoppedSystemTheParticlesMoveWithTheNextFrames()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System", null, 0f);
                system.startSpeed = 3f;
                system.startLifetime = 2f;
                system.Emit(6);
                Assert.AreEqual(0, system.particleCount, "they appear with the next update");
                ParticleSystemProbe.RunFrame(0.02f);
                Assert.AreEqual(6, system.particleCount);
                Assert.IsFalse(system.isPlaying && system.particleCount > 6, "no emission of its own");

                var before = new ParticleSystem.Particle[6];
                Assert.AreEqual(6, system.GetParticles(before));
                ParticleSystemProbe.RunFrame(0.1f);
                var after = new ParticleSystem.Particle[6];
                Assert.AreEqual(6, system.GetParticles(after));
                for (int i = 0; i < 6; ++i)
                {
                    AreNear(3f, before[i].velocity.magnitude, 1e-4f, "start speed " + i);
                    Vector3 moved = after[i].position - before[i].position;
                    AreNear(0.3f, moved.magnitude, 0.01f, "moved by its velocity " + i);
                    AreNear(before[i].lifetime - 0.1f, after[i].lifetime, 1e-4f, "aged " + i);
                }
                Assert.IsTrue(system.IsAlive(), "stopped with particles left");
            }
        }

        [Test]
        public void HostileCountsTimesAndSpeedsNeitherHangNorPoison()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System", null, 0f);
                system.startLifetime = 5f;
                system.Emit(-5);
                system.Emit(int.MinValue);
                ParticleSystemProbe.RunFrame(0.02f);
                Assert.AreEqual(0, system.particleCount, "negative counts emit nothing");
                system.Emit(4);
                system.Emit(-100);
                ParticleSystemProbe.RunFrame(0.02f);
                Assert.AreEqual(4, system.particleCount, "nor cancel other requests");
                system.Emit(int.MaxValue);
                system.Emit(int.MaxValue);
                ParticleSystemProbe.RunFrame(0.02f);
                Assert.AreEqual(1000, system.particleCount, "huge counts stop at the particle limit");

                system.time = 0.5f;
                foreach (float ignored in new[] { float.NaN, float.PositiveInfinity, float.NegativeInfinity })
                {
                    system.time = ignored;
                    Assert.AreEqual(0.5f, system.time, "time " + ignored + " ignored");
                }
                system.time = -2f;
                Assert.AreEqual(0f, system.time, "a negative time is 0");

                foreach (float nothing in new[] { -1f, float.NaN, float.PositiveInfinity, float.NegativeInfinity })
                {
                    system.Stop();
                    system.Clear();
                    system.emissionRate = 50f;
                    system.Simulate(nothing);
                    Assert.AreEqual(0f, system.time, "Simulate(" + nothing + ")");
                    Assert.AreEqual(0, system.particleCount, "Simulate(" + nothing + ") emits nothing");
                }

                // A speed that is not a number stands the system still; a huge one ends the frame.
                system.Play();
                system.playbackSpeed = float.NaN;
                Assert.IsTrue(float.IsNaN(system.playbackSpeed), "stored unchecked");
                ParticleSystemProbe.RunFrame(0.1f);
                Assert.AreEqual(0f, system.time, "NaN speed");
                system.playbackSpeed = 1e30f;
                ParticleSystemProbe.RunFrame(0.1f);
                Assert.IsFalse(float.IsNaN(system.time), "huge speed");
                Assert.IsTrue(system.time >= 0f && system.time <= system.duration, "huge speed: " + system.time);
            }
        }

        // Root with child A (a system) and child B (none) whose child C has one.
        sealed class Family : IDisposable
        {
            public readonly ParticleScene scene = new ParticleScene();
            public readonly ParticleSystem root;
            public readonly ParticleSystem a;
            public readonly ParticleSystem c;

            public Family()
            {
                root = scene.AddSystem("Root");
                a = scene.AddSystem("A", root.transform);
                GameObject b = scene.Add("B", root.transform);
                c = scene.AddSystem("C", b.transform);
            }

            public void Dispose()
            {
                scene.Dispose();
            }
        }

        [Test]
        public void WithChildrenTheCallsReachTheSystemsBelowThroughSystemsOnly()
        {
            using (var family = new Family())
            {
                family.root.Play();
                Assert.IsTrue(family.root.isPlaying, "root");
                Assert.IsTrue(family.a.isPlaying, "A");
                Assert.IsFalse(family.c.isPlaying, "C is below a child without a system");

                family.c.Play();
                family.root.Pause();
                Assert.IsFalse(family.root.isPlaying || family.a.isPlaying, "paused");
                Assert.IsTrue(family.c.isPlaying, "C not paused");
                family.root.Play(false);
                Assert.IsTrue(family.root.isPlaying, "root alone");
                Assert.IsFalse(family.a.isPlaying, "A left paused");

                family.root.Simulate(1f);
                Assert.IsTrue(family.root.particleCount > 0 && family.a.particleCount > 0, "simulated");
                family.root.Stop();
                family.root.Clear();
                Assert.AreEqual(0, family.root.particleCount + family.a.particleCount, "cleared");
                family.root.Stop(false);
                family.a.Stop(false);
                Assert.IsFalse(family.root.IsAlive(), "root and A stopped and empty");

                family.a.Emit(3);
                ParticleSystemProbe.RunFrame(0.02f);
                family.a.Stop();
                Assert.IsTrue(family.root.IsAlive(), "A's particles keep the family alive");
                Assert.IsFalse(family.root.IsAlive(false), "the root alone is not");
                family.root.Simulate(0.5f, false);
                Assert.AreEqual(3, family.a.particleCount, "A not simulated");
            }
        }

        [Test]
        public void ADestroyedSystemRaisesTheNullReference()
        {
            var scene = new ParticleScene();
            ParticleSystem system = scene.AddSystem("System");
            scene.Dispose();
            Action[] calls = {
                () => system.Play(), () => system.Stop(), () => system.Pause(), () => system.Clear(),
                () => system.Simulate(1f), () => system.IsAlive(),
                () => system.Play(false), () => system.Stop(false), () => system.Pause(false),
                () => system.Clear(false), () => system.Simulate(1f, false), () => system.IsAlive(false),
                () => system.Emit(1), () => system.GetParticles(new ParticleSystem.Particle[1]),
                () => system.SetParticles(new ParticleSystem.Particle[1], 1),
                () => { float f = system.startDelay; }, () => system.startDelay = 1,
                () => { bool b = system.isPlaying; }, () => { bool b = system.loop; }, () => system.loop = true,
                () => { bool b = system.playOnAwake; }, () => system.playOnAwake = true,
                () => { float f = system.time; }, () => system.time = 1, () => { float f = system.duration; },
                () => { float f = system.playbackSpeed; }, () => system.playbackSpeed = 1,
                () => { int n = system.particleCount; }, () => { bool b = system.enableEmission; },
                () => system.enableEmission = true, () => { float f = system.emissionRate; },
                () => system.emissionRate = 1, () => { float f = system.startSpeed; }, () => system.startSpeed = 1,
                () => { float f = system.startSize; }, () => system.startSize = 1,
                () => { Color c = system.startColor; }, () => system.startColor = Color.white,
                () => { float f = system.startRotation; }, () => system.startRotation = 1,
                () => { float f = system.startLifetime; }, () => system.startLifetime = 1,
                () => { float f = system.gravityModifier; }, () => system.gravityModifier = 1,
            };
            for (int i = 0; i < calls.Length; ++i)
                Assert.Throws<NullReferenceException>(calls[i], "call " + i);

            ParticleSystem none = null;
            Assert.Throws<NullReferenceException>(() => none.Play(), "a null reference");
            Assert.Throws<NullReferenceException>(() => none.IsAlive(false), "a null reference alone");
        }

        [Test]
        public void ANullSystemInTheWalkRaisesThereAfterTheSystemsBefore()
        {
            using (var family = new Family())
            {
                BindingFlags flags = BindingFlags.NonPublic | BindingFlags.Static;
                MethodInfo callEach = typeof(ParticleSystem).GetMethod("CallEach", flags);
                object play = typeof(ParticleSystem).GetField("s_Play", flags).GetValue(null);
                var systems = new ParticleSystem[] { family.root, null, family.a };
                var thrown = Assert.Throws<TargetInvocationException>(
                    () => callEach.Invoke(null, new object[] { systems, play }));
                Assert.IsTrue(thrown.InnerException is NullReferenceException, thrown.InnerException.ToString());
                Assert.IsTrue(family.root.isPlaying, "the system before played");
                Assert.IsFalse(family.a.isPlaying, "the system after did not");
            }
        }
    }
}
