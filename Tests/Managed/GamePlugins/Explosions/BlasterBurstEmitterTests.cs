using System;
using VektuEngine;
using VektuTesting;
using VektuTests.Explosions;
using Object = VektuEngine.Object;
using Random = VektuEngine.Random;

namespace ExplosionTests
{
    public class BlasterBurstEmitterTests
    {
        // A burst emitter awake on its own object at the position, with the material given before
        // its Awake.
        static BlasterBurstEmitter MakeBurst(Vector3 position, Material material = null)
        {
            var go = new GameObject("Burst");
            go.transform.position = position;
            go.active = false;
            var burst = go.AddComponent<BlasterBurstEmitter>();
            burst.material = material;
            go.active = true;
            return burst;
        }

        static Particle[] Particles(BlasterBurstEmitter burst)
        {
            return burst.emitter.particles;
        }

        [Test]
        public void AwakeMakesAHiddenParticleSystemThatEmitsOnlyOnDemand()
        {
            using (new ExplosionScene())
            {
                var tinted = new Material("Shader \"Test/Tinted\" { Properties { _Color (\"Main\", Color) = (1, 0, 0, 1) } " +
                                          "SubShader { Pass { Color [_Color] } } }");
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero, tinted);
                Component[] parts = { burst.emitter, burst.particleRenderer, burst.animator };
                foreach (Component part in parts)
                {
                    Assert.IsTrue(part != null && part.gameObject == burst.gameObject);
                    Assert.AreEqual((HideFlags)13, part.hideFlags, part.GetType().Name);
                }
                Assert.IsFalse(burst.emitter.emit);
                ExplosionScene.Near(0.1300004f, burst.animator.damping, "damping");
                Assert.AreEqual(2f, burst.particleRenderer.maxParticleSize);
                Assert.AreEqual(20f, burst.animator.sizeGrow);
                Material instance = burst.particleRenderer.sharedMaterial;
                Assert.IsTrue(instance != null && !ReferenceEquals(instance, tinted), "the renderer's own instance");
                Assert.AreEqual(Color.white, instance.color);
                Assert.AreEqual(new Color(1, 0, 0, 1), tinted.color, "the shared material is untouched");
                ExplosionScene.Frames(3, 0.125f);
                Assert.AreEqual(0, burst.emitter.particleCount, "no emission of its own");
            }
        }

        [Test]
        public void ExplodeOnAwakeBurstsAtOnce()
        {
            using (new ExplosionScene())
            {
                var go = new GameObject("Burst");
                go.active = false;
                var burst = go.AddComponent<BlasterBurstEmitter>();
                burst.explodeOnAwake = true;
                burst.count = 4;
                go.active = true;
                Assert.AreEqual(4, burst.emitter.particleCount);
            }
        }

        [Test]
        public void ABurstEmitsCountTimesDetailParticlesWithinItsLimits()
        {
            var cases = new[] {
                new { count = 2f, detail = 1.5f, particles = 3 },
                new { count = 0.2f, detail = 1f, particles = 1 },
                new { count = 1f, detail = 0.2f, particles = 1 },
                new { count = -5f, detail = 1f, particles = 1 },
                new { count = 7.9f, detail = 1f, particles = 7 },
                new { count = float.NaN, detail = 1f, particles = 0 },
                new { count = 1e9f, detail = 1f, particles = BlasterBurstEmitter.kMaxBurstParticles },
                new { count = float.PositiveInfinity, detail = 2f, particles = BlasterBurstEmitter.kMaxBurstParticles },
            };
            foreach (var c in cases)
            {
                using (new ExplosionScene())
                {
                    BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                    burst.count = c.count;
                    burst.detail = c.detail;
                    burst.Explode();
                    Assert.AreEqual(c.particles, burst.emitter.particleCount, c.count + " x " + c.detail);
                }
            }
        }

        [Test]
        public void TheColourFadesThroughFiveKeysOrTakesTheExplicitOnes()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                burst.color = new Color(1, 0.5f, 0.25f, 0.8f);
                burst.Explode();
                Color[] keys = burst.animator.colorAnimation;
                float[] alphas = { 0.56f, 0.8f, 0.4f, 0.24f, 0 };
                for (int i = 0; i < 5; i++)
                    ExplosionScene.Near(new Color(1, 0.5f, 0.25f, alphas[i]), keys[i], "key " + i, 0.005f);
                ExplosionScene.Near(burst.color, Particles(burst)[0].color, "each particle in the colour", 0.005f);

                burst.useExplicitColorAnimation = true;
                burst.colorAnimation = new[] { Color.red, Color.green, Color.blue, Color.white, Color.black };
                burst.Explode();
                keys = burst.animator.colorAnimation;
                for (int i = 0; i < 5; i++)
                    ExplosionScene.Near(burst.colorAnimation[i], keys[i], "explicit key " + i, 0.005f);

                // A stored array that is too short leaves the keys it lacks as they were.
                burst.colorAnimation = new[] { Color.black };
                burst.Explode();
                keys = burst.animator.colorAnimation;
                ExplosionScene.Near(Color.black, keys[0], "short key 0", 0.005f);
                ExplosionScene.Near(Color.green, keys[1], "short key 1", 0.005f);
            }
        }

        [Test]
        public void ParticlesLiveTheDurationTimesTheTimeScalePlusTheirVariation()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                burst.count = 20;
                burst.duration = 2;
                burst.Explode();
                foreach (Particle particle in Particles(burst))
                    Assert.AreEqual(2f, particle.energy, "no variation");
                burst.emitter.ClearParticles();
                burst.timeScale = 0.5f;
                burst.durationVariation = 4;
                burst.Explode();
                foreach (Particle particle in Particles(burst))
                    Assert.IsTrue(particle.energy >= 1 && particle.energy <= 3, "life " + particle.energy);
            }
        }

        // The draws of one burst in the order the emitter makes them, for the same seed.
        static void ExpectReplayedDraws(BlasterBurstEmitter burst, Vector3 origin, int seed, string what)
        {
            Random.seed = seed;
            burst.Explode();
            Particle[] particles = Particles(burst);
            Random.seed = seed;
            Assert.IsTrue(Random.value >= 0, "the delay's draw comes first");
            float baseLife = burst.timeScale * burst.duration;
            float lifeRange = burst.timeScale * burst.durationVariation;
            Assert.AreEqual((int)burst.count, particles.Length, what);
            foreach (Particle particle in particles)
            {
                Vector3 position = origin + Random.insideUnitSphere * (burst.size * burst.startRadius);
                Vector3 velocity = Vector3.Scale(Random.insideUnitSphere, burst.velocity);
                velocity.y += 2 * Mathf.Abs(velocity.y) * burst.upwardsBias;
                float rotation = 0;
                float spin = burst.angularVelocity;
                if (burst.randomRotation)
                {
                    rotation = Random.Range(-1.0f, 1.0f);
                    spin = Random.Range(-1.0f, 1.0f) * burst.angularVelocity;
                }
                float size = burst.size * (burst.particleSize + Random.value * burst.sizeVariation);
                float life = baseLife + Random.value * lifeRange;
                ExplosionScene.Near(position, particle.position, what + " position");
                ExplosionScene.Near(velocity * burst.size, particle.velocity, what + " velocity");
                ExplosionScene.Near(rotation, particle.rotation, what + " rotation");
                ExplosionScene.Near(spin, particle.angularVelocity, what + " spin", 1e-3f);
                ExplosionScene.Near(size, particle.size, what + " size");
                ExplosionScene.Near(life, particle.energy, what + " life");
            }
            burst.emitter.ClearParticles();
        }

        [Test]
        public void EachParticleDrawsPositionVelocityRotationSizeAndLifeInOrder()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(new Vector3(5, 6, 7));
                burst.count = 12;
                burst.size = 2;
                burst.startRadius = 1.5f;
                burst.velocity = new Vector3(3, 4, 5);
                burst.sizeVariation = 0.5f;
                burst.durationVariation = 1;
                burst.angularVelocity = 30;
                ExpectReplayedDraws(burst, new Vector3(5, 6, 7), 17, "world space");
                burst.randomRotation = false;
                ExpectReplayedDraws(burst, new Vector3(5, 6, 7), 18, "without random rotation");
                burst.upwardsBias = 0.5f;
                ExpectReplayedDraws(burst, new Vector3(5, 6, 7), 19, "upwards bias");
                burst.useWorldSpace = false;
                ExpectReplayedDraws(burst, Vector3.zero, 20, "local space");
                Assert.IsFalse(burst.emitter.useWorldSpace);
            }
        }

        [Test]
        public void AnUpwardsBiasOfAHalfLiftsEveryVelocityOffTheGround()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                burst.count = 200;
                burst.velocity = new Vector3(0, 1, 0);
                burst.upwardsBias = 0.5f;
                burst.Explode();
                bool anyUp = false;
                foreach (Particle particle in Particles(burst))
                {
                    // y in -1..1 becomes 0 for a downward draw and twice itself for an upward one.
                    Assert.IsTrue(particle.velocity.y >= 0 && particle.velocity.y <= 2, "y " + particle.velocity.y);
                    anyUp |= particle.velocity.y > 1;
                }
                Assert.IsTrue(anyUp, "upward draws doubled");
            }
        }

        [Test]
        public void ADelayedBurstFiresOnTheFirstFrameAfterItsDelay()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                burst.count = 5;
                burst.explodeDelayMin = 1;
                burst.explodeDelayMax = 1;
                burst.Explode();
                Assert.IsTrue(burst.delayedExplosionStarted);
                Assert.AreEqual(1f, burst.explodeDelay);
                ExplosionScene.Frames(3, 0.25f);
                Assert.AreEqual(0, burst.emitter.particleCount, "0.75 s counted down");
                ExplosionProbe.Frame(0.25f);
                Assert.AreEqual(5, burst.emitter.particleCount, "1 s counted down");
                Assert.IsFalse(burst.delayedExplosionStarted);
                Assert.AreEqual(0f, burst.explodeDelay);
                Assert.AreEqual(Time.time, burst.emitTime);
            }
        }

        [Test]
        public void AnEffectSwitchedOffEmitsNothingAndStartsNoDelay()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                burst.effectOn = false;
                burst.explodeDelayMax = 1;
                burst.Explode();
                Assert.AreEqual(0, burst.emitter.particleCount);
                Assert.IsFalse(burst.delayedExplosionStarted);
            }
        }

        [Test]
        public void TheSizeCurveDrivesTheGrowthEveryFrameUnlessGrowthIsConstant()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                ExplosionScene.Near(0.1f, burst.SizeFunction(0), "at 0");
                ExplosionScene.Near(0.55f, burst.SizeFunction(1 / 3f), "at 1/3 s");
                Assert.IsTrue(burst.SizeFunction(100) > 0.99f && burst.SizeFunction(100) < 1);
                burst.Explode();
                float emitted = burst.emitTime;
                foreach (float step in new[] { 0.25f, 0.5f })
                {
                    ExplosionProbe.Frame(step);
                    float t = Time.time - emitted;
                    float expected = (burst.SizeFunction(t) / burst.SizeFunction(t - 0.01f) - 1) / 0.01f;
                    ExplosionScene.Near(expected, burst.animator.sizeGrow, "growth at " + t, 1e-3f);
                }
                burst.exponentialGrowth = false;
                burst.sizeGrow = 7;
                ExplosionProbe.Frame(0.25f);
                Assert.AreEqual(7f, burst.animator.sizeGrow);
            }
        }

        [Test]
        public void TheLayerSetsTheRenderModeMaterialAndForceOnEachBurst()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                var material = new Material(Shader.Find("Particles/Additive"));
                burst.material = material;
                burst.renderMode = 3;
                burst.force = new Vector3(0, -9, 0);
                burst.Explode();
                Assert.AreEqual((ParticleRenderMode)3, burst.particleRenderer.particleRenderMode);
                Assert.IsTrue(ReferenceEquals(material, burst.particleRenderer.sharedMaterial));
                Assert.AreEqual(new Vector3(0, -9, 0), burst.animator.force);
            }
        }

        [Test]
        public void ResetRestoresTheDefaultSizeAndColourAndInitOnlyLogs()
        {
            using (new ExplosionScene())
            {
                BlasterBurstEmitter burst = MakeBurst(Vector3.zero);
                burst.defaultSize = 3;
                burst.defaultColor = Color.red;
                burst.size = 9;
                burst.Reset();
                Assert.AreEqual(3f, burst.size);
                Assert.AreEqual(Color.red, burst.color);
                string console = ExplosionScene.Console(burst.Init);
                Assert.IsTrue(console.Contains("BlasterBurstEmitter: Init"), console);
                Assert.AreEqual(0, burst.emitter.particleCount);
            }
        }
    }
}
