using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.ParticleSystems
{
    // The particle record and its exchange with a system: its layout, its degrees, and how many
    // records GetParticles and SetParticles copy.
    public class ParticleSystemParticleTests
    {
        static readonly string[] kFields = {
            "m_Position", "m_Velocity", "m_AnimatedVelocity", "m_AxisOfRotation", "m_Rotation",
            "m_AngularVelocity", "m_Size", "m_Color", "m_RandomValue", "m_Lifetime", "m_StartLifetime",
            "m_EmitAccumulator",
        };

        static ParticleSystem.Particle Live(float x)
        {
            var particle = new ParticleSystem.Particle();
            particle.position = new Vector3(x, 0f, 0f);
            particle.size = 1f;
            particle.lifetime = 3f;
            particle.startLifetime = 3f;
            return particle;
        }

        static ParticleSystem.Particle[] Records(int count)
        {
            var records = new ParticleSystem.Particle[count];
            for (int i = 0; i < count; ++i)
                records[i] = Live(i);
            return records;
        }

        [Test]
        public void TheRecordIsTheEnginesEightyBytes()
        {
            Type type = typeof(ParticleSystem.Particle);
            int[] native = ParticleSystemProbe.NativeParticleFigures();
            Assert.AreEqual(80, native[0], "the engine's record");
            Assert.AreSequenceEqual(native, ParticleSystemProbe.ManagedRecordFigures(type, kFields), "in arrays");
            Assert.AreEqual(80, Marshal.SizeOf(type), "marshalled");
            for (int i = 0; i < kFields.Length; ++i)
                Assert.AreEqual(native[i + 1], (int)Marshal.OffsetOf(type, kFields[i]), kFields[i]);
            Assert.AreEqual(60, (int)Marshal.OffsetOf(type, "m_Color"), "the colour's bytes");
        }

        [Test]
        public void RotationsAreDegreesOverRadians()
        {
            var particle = new ParticleSystem.Particle();
            particle.rotation = 90f;
            particle.angularVelocity = -180f;
            Assert.IsTrue(Math.Abs(particle.rotation - 90f) < 1e-4f, "rotation reads " + particle.rotation);
            Assert.IsTrue(Math.Abs(particle.angularVelocity + 180f) < 1e-4f,
                          "angular velocity reads " + particle.angularVelocity);
            particle.color = new Color32(1, 2, 3, 4);
            particle.randomValue = 0.25f;
            Assert.AreEqual(new Color32(1, 2, 3, 4), particle.color);
            Assert.AreEqual(0.25f, particle.randomValue);

            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System", null, 0f);
                particle.lifetime = 1f;
                particle.startLifetime = 1f;
                system.SetParticles(new[] { particle }, 1);
                Vector2 stored = ParticleSystemProbe.StoredRotation(system, 0);
                Assert.AreEqual(1.5707964f, stored.x, "stored in radians");
                Assert.AreEqual(-3.1415927f, stored.y, "radians per second");
            }
        }

        [Test]
        public void GetParticlesCopiesWhatBothHold()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System", null, 0f);
                system.SetParticles(Records(25), 25);
                Assert.AreEqual(25, system.particleCount);

                var ten = new ParticleSystem.Particle[10];
                Assert.AreEqual(10, system.GetParticles(ten), "an array of 10");
                for (int i = 0; i < 10; ++i)
                    Assert.AreEqual((float)i, ten[i].position.x, "the first ten, " + i);

                var forty = new ParticleSystem.Particle[40];
                for (int i = 0; i < forty.Length; ++i)
                    forty[i].lifetime = -7f;
                Assert.AreEqual(25, system.GetParticles(forty), "an array of 40");
                for (int i = 0; i < 25; ++i)
                    Assert.AreEqual((float)i, forty[i].position.x, "filled " + i);
                for (int i = 25; i < 40; ++i)
                    Assert.AreEqual(-7f, forty[i].lifetime, "left as it was " + i);

                Assert.AreEqual(0, system.GetParticles(null), "a null array");
                Assert.AreEqual(0, system.GetParticles(new ParticleSystem.Particle[0]), "an empty array");
            }
        }

        struct SetCase
        {
            public int length;
            public int size;
            public int expected;

            public SetCase(int length, int size, int expected)
            {
                this.length = length;
                this.size = size;
                this.expected = expected;
            }
        }

        [Test]
        public void SetParticlesTakesTheSizeWithinTheArray()
        {
            SetCase[] cases = {
                new SetCase(5, 8, 5), new SetCase(5, -1, 5), new SetCase(5, 3, 3), new SetCase(5, 1000, 5),
                new SetCase(5, int.MinValue, 5), new SetCase(5, 0, 0), new SetCase(0, 4, 0),
            };
            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System", null, 0f);
                foreach (SetCase row in cases)
                {
                    system.SetParticles(Records(row.length), row.size);
                    Assert.AreEqual(row.expected, system.particleCount, row.length + ", " + row.size);
                }
                system.SetParticles(Records(4), 4);
                system.SetParticles(null, 3);
                Assert.AreEqual(0, system.particleCount, "a null array clears");
            }
        }

        [Test]
        public void DeadAndNonFiniteRecordsAreLeftOut()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystem system = scene.AddSystem("System", null, 0f);
                ParticleSystem.Particle[] records = Records(8);
                records[1].lifetime = -0.5f;
                records[2].lifetime = float.NaN;
                records[3].lifetime = float.PositiveInfinity;
                records[4].position = new Vector3(float.NaN, 0f, 0f);
                records[5].velocity = new Vector3(0f, float.NegativeInfinity, 0f);
                records[6].size = float.NaN;
                system.SetParticles(records, -1);
                Assert.AreEqual(2, system.particleCount, "records 0 and 7 live");
                var read = new ParticleSystem.Particle[2];
                system.GetParticles(read);
                Assert.AreEqual(0f, read[0].position.x);
                Assert.AreEqual(7f, read[1].position.x);
                ParticleSystemProbe.RunFrame(0.02f);
                Assert.AreEqual(2, system.particleCount, "they live on");
            }
        }

        [Test]
        public void TheUnexposedFieldsTravelUnchanged()
        {
            using (var scene = new ParticleScene())
            {
                ParticleSystem from = scene.AddSystem("From", null, 0f);
                ParticleSystem to = scene.AddSystem("To", null, 0f);
                from.SetParticles(Records(2), 2);
                ParticleSystemProbe.SetUnexposed(from, 1, 4.5f);
                var records = new ParticleSystem.Particle[2];
                Assert.AreEqual(2, from.GetParticles(records));
                to.SetParticles(records, 2);
                Assert.AreSequenceEqual(new[] { 4.5f, 4.5f, 4.5f, 5.5f, 5.5f, 5.5f, 6.5f },
                                        ParticleSystemProbe.Unexposed(to, 1));
                Assert.AreEqual(1f, records[1].position.x, "the exposed ones too");
            }
        }
    }
}
