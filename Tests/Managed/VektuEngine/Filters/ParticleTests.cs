using System;
using System.Runtime.InteropServices;
using VektuEngine;
using VektuTesting;

namespace VektuTests.Filters
{
    // The two records that cross to the engine keep the engine's layout.
    public class ParticleTests
    {
        static void CheckLayout(Type type, int size, string[] fields, int[] offsets)
        {
            Assert.AreEqual(size, Marshal.SizeOf(type), type.Name + " size");
            for (int i = 0; i < fields.Length; ++i)
                Assert.AreEqual(offsets[i], (int)Marshal.OffsetOf(type, fields[i]),
                                type.Name + "." + fields[i]);
        }

        [Test]
        public void RecordsHaveTheEngineLayout()
        {
            CheckLayout(typeof(Particle), 60,
                        new[] { "m_Position", "m_Velocity", "m_Size", "m_Rotation", "m_AngularVelocity",
                                "m_Energy", "m_StartEnergy", "m_Color" },
                        new[] { 0, 12, 24, 28, 32, 36, 40, 44 });
            Type arguments = typeof(ParticleEmitter).Assembly.GetType("VektuEngine.InternalEmitParticleArguments");
            Assert.IsNotNull(arguments);
            CheckLayout(arguments, 56,
                        new[] { "position", "velocity", "size", "energy", "color", "rotation", "angularVelocity" },
                        new[] { 0, 12, 24, 28, 32, 48, 52 });
        }

        [Test]
        public void PropertiesReadWhatTheyWrite()
        {
            var particle = new Particle();
            particle.position = new Vector3(1, 2, 3);
            particle.velocity = new Vector3(-1, 0, 4);
            particle.size = 0.5f;
            particle.rotation = 720;
            particle.angularVelocity = -30;
            particle.energy = 2;
            particle.startEnergy = 1;
            particle.color = new Color(0.1f, 0.2f, 0.3f, 0.4f);
            Assert.AreEqual(new Vector3(1, 2, 3), particle.position);
            Assert.AreEqual(new Vector3(-1, 0, 4), particle.velocity);
            Assert.AreEqual(0.5f, particle.size);
            Assert.AreEqual(720f, particle.rotation, "no conversion");
            Assert.AreEqual(-30f, particle.angularVelocity);
            Assert.AreEqual(2f, particle.energy);
            Assert.AreEqual(1f, particle.startEnergy, "no check against the energy");
            Assert.AreEqual(new Color(0.1f, 0.2f, 0.3f, 0.4f), particle.color);
        }
    }
}
