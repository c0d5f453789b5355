using System;
using VektuEngine;
using VektuTesting;
using Object = VektuEngine.Object;

namespace ExplosionTests
{
    using Layer = ParticleLayerScene.Layer;

    static class Keys
    {
        // The animator's keys are stored in bytes.
        public static void Expect(Color[] expected, BlasterBurstEmitter layer, string what)
        {
            Color[] keys = layer.animator.colorAnimation;
            for (int i = 0; i < 5; i++)
                ExplosionScene.Near(expected[i], keys[i], what + " key " + i, 0.005f);
        }

        public static Color WithAlpha(Color color, float alpha)
        {
            color.a = alpha;
            return color;
        }

        public static GameObject MainCamera(Vector3 position)
        {
            var camera = new GameObject("Camera");
            camera.AddComponent<Camera>();
            camera.tag = "MainCamera";
            camera.transform.position = position;
            return camera;
        }
    }

    public class BlasterFireballTests
    {
        [Test]
        public void TheTwoFireLayersAndTheShadowAreBuiltAndFedFromTheFireball()
        {
            using (new ExplosionScene())
            {
                Keys.MainCamera(new Vector3(0, 2, -10));
                Blaster blaster = ParticleLayerScene.Make();
                BlasterFireball fireball = blaster.fireball;
                ParticleLayerScene.Work(fireball);
                fireball.Explode();
                Color c = ParticleLayerScene.kColor;
                Vector3 v = ParticleLayerScene.kVelocity;
                var layers = new[] {
                    new Layer { emitter = fireball.fireballAEmitter, name = "Fireball A", material = blaster.fireballAMaterial,
                                duration = 2, durationVariation = 2, count = 2, particleSize = 14, sizeVariation = 3,
                                startRadius = 4, velocity = v, timeScale = 2, detail = 1, color = c },
                    new Layer { emitter = fireball.fireballBEmitter, name = "Fireball B", material = blaster.fireballBMaterial,
                                duration = 2, durationVariation = 2, count = 2, particleSize = 10, sizeVariation = 6,
                                startRadius = 4, velocity = v, timeScale = 2, detail = 1, color = c },
                    new Layer { emitter = fireball.fireShadowEmitter, name = "Fire Shadow", material = fireball.fireShadowMaterial,
                                duration = 2, durationVariation = 2, count = 4, particleSize = 13, sizeVariation = 1,
                                startRadius = 6, velocity = v, timeScale = 2, detail = 1, color = new Color(0.1f, 0.1f, 0.1f, 0.6f) },
                };
                foreach (Layer layer in layers)
                {
                    ParticleLayerScene.Check(layer, fireball.transform);
                    Assert.IsTrue(layer.emitter.exponentialGrowth, layer.name);
                    Assert.IsFalse(layer.emitter.useWorldSpace, layer.name + ": the orchestrator's space");
                    Assert.AreEqual(0.25f, layer.emitter.upwardsBias, layer.name);
                    Assert.AreEqual((int)layer.count, layer.emitter.emitter.particleCount, layer.name + ": fired");
                }
                Assert.IsTrue(fireball.fireShadowMaterial == blaster.smokeAMaterial || fireball.fireShadowMaterial == blaster.smokeBMaterial);
                Assert.IsTrue(fireball.fireballAObject == fireball.fireballAEmitter.gameObject);
                Assert.AreEqual(new Vector3(0, 2, 0), fireball.fireballAObject.transform.localPosition, "offset times size");
                Assert.AreEqual(Quaternion.identity, fireball.fireballAObject.transform.localRotation);
                var white = new Color(1, 1, 1, 0.5f);
                Color[] fire = { Color.Lerp(c, white, 0.8f), Color.Lerp(c, white, 0.5f), c,
                                 Color.Lerp(c, new Color(0.6f, 0.15f, 0.15f, 0.3f), 0.7f), new Color(0.1f, 0.2f, 0.45f, 0) };
                Keys.Expect(fire, fireball.fireballAEmitter, "fireball A");
                Keys.Expect(fire, fireball.fireballBEmitter, "fireball B");
                ExplosionScene.Near(new Color(0.96f, 0.88f, 0.84f, 0.52f), fire[0], "key 0 of the fire");
                // The shadow turned to the camera straight behind the explosion, then set before it.
                Transform shadow = fireball.fireShadowObject.transform;
                Assert.AreEqual(new Vector3(0, 0, -1), shadow.localPosition);
                ExplosionScene.Near(new Vector3(0, 0, -1), shadow.forward, "shadow faces the camera");
                Assert.IsFalse(fireball.fireShadowEmitter.useExplicitColorAnimation, "the shadow fades as generated");
            }
        }

        [Test]
        public void BelowItsThresholdTheFireballStaysDarkWhileSparksAndShockwaveFire()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = ParticleLayerScene.Make();
                blaster.detail = 0.5f;
                blaster.fireball.detailThreshold = 1;
                blaster.smoke.detailThreshold = 1;
                blaster.glow.detailThreshold = 1;
                blaster.sparks.detailThreshold = 1;
                blaster.shockwave.detailThreshold = 1;
                blaster.Explode();
                Assert.AreEqual(0, blaster.fireball.fireballAEmitter.emitter.particleCount, "fireball");
                Assert.AreEqual(0, blaster.smoke.smokeAEmitter.emitter.particleCount, "smoke");
                Assert.AreEqual(0, blaster.glow.glowEmitter.emitter.particleCount, "glow");
                Assert.AreEqual(25, blaster.sparks.sparksEmitter.emitter.particleCount, "sparks test no threshold");
                Assert.AreEqual(1, blaster.shockwave.shockwaveEmitter.emitter.particleCount, "shock wave tests no threshold");
            }
        }

        [Test]
        public void AShadowNotDrawnIsStillUpdatedAndWithoutACameraKeepsItsTurn()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = ParticleLayerScene.Make();
                BlasterFireball fireball = blaster.fireball;
                ParticleLayerScene.Work(fireball);
                fireball.drawFireShadow = false;
                fireball.drawFireballB = false;
                fireball.Explode();
                Assert.AreEqual(2, fireball.fireballAEmitter.emitter.particleCount);
                Assert.AreEqual(0, fireball.fireballBEmitter.emitter.particleCount);
                Assert.AreEqual(0, fireball.fireShadowEmitter.emitter.particleCount);
                Assert.AreEqual(4f, fireball.fireShadowEmitter.count, "updated");
                Assert.AreEqual(new Vector3(0, 0, -1), fireball.fireShadowObject.transform.localPosition);
                Assert.AreEqual(Quaternion.identity, fireball.fireShadowObject.transform.localRotation, "no camera to face");
            }
        }

        [Test]
        public void ResetRestoresTheDefaultsAndTakesTheOrchestratorsMaterialsAgain()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = ParticleLayerScene.Make();
                BlasterFireball fireball = blaster.fireball;
                ParticleLayerScene.Work(fireball);
                fireball.effectOn = false;
                fireball.explodeDelayMax = 3;
                fireball.fireballAMaterial = null;
                fireball.Reset();
                Assert.IsTrue(fireball.effectOn);
                Assert.AreEqual(0f, fireball.explodeDelayMax);
                Assert.AreEqual(1f, fireball.size);
                Assert.AreEqual(3f, fireball.duration);
                Assert.AreEqual(new Color(1, 0.423f, 0, 0.5f), fireball.color);
                Assert.AreEqual(ParticleLayerScene.kVelocity, fireball.velocity, "velocity unchanged");
                Assert.IsTrue(ReferenceEquals(blaster.fireballAMaterial, fireball.fireballAMaterial));
            }
        }
    }

    public class BlasterSmokeTests
    {
        [Test]
        public void BothLayersFaceTheCameraAndOnlyTheFirstFollowsTheDuration()
        {
            using (new ExplosionScene())
            {
                Keys.MainCamera(new Vector3(0, 2, -10));
                Blaster blaster = ParticleLayerScene.Make();
                BlasterSmoke smoke = blaster.smoke;
                ParticleLayerScene.Work(smoke);
                smoke.Explode();
                Color c = ParticleLayerScene.kColor;
                Vector3 v = ParticleLayerScene.kVelocity;
                var layers = new[] {
                    new Layer { emitter = smoke.smokeAEmitter, name = "Smoke A", material = blaster.smokeAMaterial, duration = 2,
                                count = 4, particleSize = 25, sizeVariation = 3, startRadius = 10, velocity = v, timeScale = 2,
                                detail = 1, color = c },
                    new Layer { emitter = smoke.smokeBEmitter, name = "Smoke B", material = blaster.smokeBMaterial, duration = 2,
                                count = 2, particleSize = 25, sizeVariation = 3, startRadius = 10, velocity = v, timeScale = 1,
                                detail = 1, color = c },
                };
                var grey = new Color(0.2f, 0.2f, 0.2f, 0);
                Color[] keys = { Keys.WithAlpha(grey, 0.4f), Keys.WithAlpha(grey, 0.7f), Keys.WithAlpha(grey, 0.7f),
                                 Keys.WithAlpha(grey, 0.4f), grey };
                Vector3[] offsets = { new Vector3(0, 0, 1.5f), new Vector3(0, 0, 1) };
                for (int i = 0; i < 2; i++)
                {
                    ParticleLayerScene.Check(layers[i], smoke.transform);
                    BlasterBurstEmitter e = layers[i].emitter;
                    Assert.IsFalse(e.exponentialGrowth, layers[i].name);
                    ExplosionScene.Near(0.095f, e.sizeGrow, layers[i].name + ": growth");
                    Assert.IsTrue(e.useExplicitColorAnimation, layers[i].name);
                    Keys.Expect(keys, e, layers[i].name);
                    Assert.AreEqual(offsets[i], e.transform.localPosition, layers[i].name);
                    ExplosionScene.Near(new Vector3(0, 0, -1), e.transform.forward, layers[i].name + " faces the camera");
                }
            }
        }

        [Test]
        public void ResetGivesTheSmokeItsOwnSizeDurationAndVelocity()
        {
            using (new ExplosionScene())
            {
                BlasterSmoke smoke = ParticleLayerScene.Make().smoke;
                ParticleLayerScene.Work(smoke);
                smoke.Reset();
                Assert.AreEqual(1f, smoke.size);
                Assert.AreEqual(8f, smoke.duration);
                Assert.AreEqual(new Color(0.5f, 0.5f, 0.5f, 0.5f), smoke.color);
                Assert.AreEqual(new Vector3(3, 3, 3), smoke.velocity);
            }
        }
    }

    public class BlasterGlowTests
    {
        [Test]
        public void TheGlowIsOneStillBillboardFadingThroughItsKeys()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = ParticleLayerScene.Make();
                BlasterGlow glow = blaster.glow;
                ParticleLayerScene.Work(glow);
                glow.Explode();
                Color c = ParticleLayerScene.kColor;
                ParticleLayerScene.Check(new Layer { emitter = glow.glowEmitter, name = "Glow", material = blaster.glowMaterial,
                                                     duration = 4, count = 1, particleSize = 65, velocity = Vector3.zero,
                                                     timeScale = 2, detail = 1, color = c }, glow.transform);
                BlasterBurstEmitter e = glow.glowEmitter;
                Assert.IsFalse(e.exponentialGrowth);
                Assert.AreEqual(0f, e.sizeGrow);
                Assert.AreEqual(0f, e.upwardsBias, "the glow keeps its own");
                Color[] keys = { Keys.WithAlpha(Color.Lerp(c, new Color(0.5f, 0.1f, 0.1f, 1), 0.5f), 0.9f),
                                 Keys.WithAlpha(Color.Lerp(c, new Color(0.6f, 0.3f, 0.3f, 1), 0.5f), 0.8f),
                                 Keys.WithAlpha(Color.Lerp(c, new Color(0.7f, 0.3f, 0.3f, 1), 0.5f), 0.5f),
                                 Keys.WithAlpha(Color.Lerp(c, new Color(0.4f, 0.3f, 0.4f, 1), 0.5f), 0.2f),
                                 new Color(0.1f, 0.1f, 0.4f, 0) };
                Keys.Expect(keys, e, "glow");
                Assert.AreEqual(1, e.emitter.particleCount);
                glow.Reset();
                Assert.AreEqual(new Color(0, 0, 0, 1), glow.color);
                Assert.AreEqual(3f, glow.duration);
                Assert.AreEqual(Vector3.zero, glow.velocity);
            }
        }
    }

    public class BlasterShockwaveTests
    {
        [Test]
        public void TheRingGrowsFastInItsRenderModeWithTheGeneratedFade()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = ParticleLayerScene.Make();
                BlasterShockwave shockwave = blaster.shockwave;
                ParticleLayerScene.Work(shockwave);
                shockwave.renderMode = 2;
                shockwave.Explode();
                ParticleLayerScene.Check(new Layer { emitter = shockwave.shockwaveEmitter, name = "Shockwave",
                                                     material = blaster.shockwaveMaterial, duration = 4, durationVariation = 0.4f,
                                                     count = 1, particleSize = 25, velocity = Vector3.zero, timeScale = 1,
                                                     detail = 1, color = ParticleLayerScene.kColor }, shockwave.transform);
                BlasterBurstEmitter e = shockwave.shockwaveEmitter;
                Assert.AreEqual(202f, e.sizeGrow);
                Assert.AreEqual(2, e.renderMode);
                Assert.IsFalse(e.useExplicitColorAnimation);
                shockwave.Reset();
                Assert.AreEqual(0.25f, shockwave.duration);
                Assert.AreEqual(Color.white, shockwave.color);
            }
        }
    }

    public class BlasterSparksTests
    {
        [Test]
        public void SparksLiveAQuarterOfTheScaledDurationAndFallAtAThirdOfTheGravity()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = ParticleLayerScene.Make();
                BlasterSparks sparks = blaster.sparks;
                ParticleLayerScene.Work(sparks);
                sparks.Explode();
                float log = Mathf.Log(0.25f);
                Vector3 v = ParticleLayerScene.kVelocity;
                ParticleLayerScene.Check(new Layer { emitter = sparks.sparksEmitter, name = "Sparks", material = blaster.sparksMaterial,
                                                     duration = 2, durationVariation = 8, count = 50, particleSize = 0.5f,
                                                     sizeVariation = 0.25f, velocity = new Vector3(v.x / log, v.y * log, v.z / log),
                                                     timeScale = 1, detail = 1, color = ParticleLayerScene.kColor }, sparks.transform);
                Assert.AreEqual(8f, sparks.scaledDuration);
                ExplosionScene.Near(Physics.gravity / 3, sparks.sparksEmitter.force, "a third of the gravity");
                Assert.AreEqual(50, sparks.sparksEmitter.emitter.particleCount);
            }
        }

        [Test]
        public void TheUpwardBiasNarrowsTheThrowExceptAtZeroAndOne()
        {
            foreach (float bias in new[] { 0f, -1f, 0.5f, 1f })
            {
                using (new ExplosionScene())
                {
                    Blaster blaster = ParticleLayerScene.Make();
                    blaster.sparks.sparksEmitter.upwardsBias = bias;
                    ParticleLayerScene.Work(blaster.sparks);
                    blaster.sparks.Explode();
                    Vector3 v = ParticleLayerScene.kVelocity;
                    Vector3 expected = v;
                    if (bias > 0 && bias != 1)
                        expected = new Vector3(v.x / Mathf.Log(bias), v.y * Mathf.Log(bias), v.z / Mathf.Log(bias));
                    ExplosionScene.Near(expected, blaster.sparks.sparksEmitter.velocity, "bias " + bias);
                }
            }
        }

        [Test]
        public void ResetTakesTheGravityWhenFirstNeeded()
        {
            using (new ExplosionScene())
            {
                var sparks = new GameObject("Sparks Only").AddComponent<BlasterSparks>();
                Assert.AreEqual(Vector3.zero, sparks.defaultForce, "not read while made");
                sparks.Reset();
                Assert.AreEqual(Physics.gravity, sparks.defaultForce);
                Assert.AreEqual(Physics.gravity, sparks.force);
                Assert.AreEqual(new Vector3(155, 155, 155), sparks.velocity);
                Assert.AreEqual(4f, sparks.duration);
                sparks.Init();
                Assert.IsTrue(sparks.sparksEmitter != null, "built without an orchestrator");
                Assert.IsTrue(sparks.material == null);
            }
        }
    }

    public class BlasterCloudRingTests
    {
        [Test]
        public void ACarriedRingRollsOutWithItsForceAndKeys()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = ParticleLayerScene.Make(typeof(BlasterCloudRing));
                var ring = blaster.GetComponent<BlasterCloudRing>();
                Assert.IsTrue(Array.IndexOf(blaster.components, ring) >= 0, "collected");
                ParticleLayerScene.Work(ring);
                ring.Explode();
                Color c = ParticleLayerScene.kColor;
                ParticleLayerScene.Check(new Layer { emitter = ring.cloudRingEmitter, name = "Cloud Ring", material = blaster.smokeBMaterial,
                                                     duration = 4, durationVariation = 1, count = 50, particleSize = 10,
                                                     sizeVariation = 2, startRadius = 3, velocity = ParticleLayerScene.kVelocity,
                                                     timeScale = 1, detail = 1, color = c }, ring.transform);
                Assert.AreEqual(new Vector3(0, -1, 0), ring.cloudRingEmitter.force);
                Assert.IsTrue(ring.cloudRingEmitter.useWorldSpace, "its own space");
                var dust = new Color(0.2f, 0.2f, 0.2f, 0);
                Keys.Expect(new[] { Color.Lerp(c, new Color(0.2f, 0.2f, 0.2f, 0.6f), 0.5f), Keys.WithAlpha(dust, 0.5f),
                                    Keys.WithAlpha(dust, 0.5f), Keys.WithAlpha(dust, 0.3f), dust },
                            ring.cloudRingEmitter, "cloud ring");
                ring.Reset();
                Assert.AreEqual(new Vector3(0.162f, 2.56f, 0), ring.force);
                Assert.AreEqual(new Vector3(155, 5, 155), ring.velocity);
                Assert.AreEqual(5f, ring.duration);
            }
        }

        [Test]
        public void SparksAndRingEmitFiftyPerDetailAndAtLeastOne()
        {
            foreach (float detail in new[] { 0.5f, 0.01f })
            {
                using (new ExplosionScene())
                {
                    Blaster blaster = ParticleLayerScene.Make(typeof(BlasterCloudRing));
                    var ring = blaster.GetComponent<BlasterCloudRing>();
                    foreach (BlasterComponent sub in new BlasterComponent[] { ring, blaster.sparks })
                    {
                        ParticleLayerScene.Work(sub);
                        sub.detail = detail;
                        sub.Explode();
                    }
                    int expected = detail == 0.5f ? 25 : 1;
                    Assert.AreEqual(expected, ring.cloudRingEmitter.emitter.particleCount, "ring at " + detail);
                    Assert.AreEqual(expected, blaster.sparks.sparksEmitter.emitter.particleCount, "sparks at " + detail);
                }
            }
        }
    }
}
