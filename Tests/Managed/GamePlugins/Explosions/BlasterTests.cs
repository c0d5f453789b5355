using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.Explosions;
using Object = VektuEngine.Object;

namespace ExplosionTests
{
    public partial class BlasterTests
    {
        static readonly Color kAuthoredColor = new Color(0.2f, 0.4f, 0.6f, 0.8f);

        // An explosion whose Awake runs once the settings are made: the recorders first, in
        // order, then the orchestrator with every automatic sub-effect off unless the settings
        // switch it on.
        internal static Blaster MakeExplosion(Action<Blaster> settings, params string[] recorders)
        {
            var go = new GameObject("Explosion");
            go.active = false;
            foreach (string label in recorders)
                go.AddComponent<RecordingSubEffect>().label = label;
            var blaster = go.AddComponent<Blaster>();
            blaster.autoCreateFireball = blaster.autoCreateSmoke = blaster.autoCreateSparks = false;
            blaster.autoCreateShockwave = blaster.autoCreateGlow = blaster.autoCreateLight = false;
            blaster.autoCreateForce = blaster.autoCreateHeatwave = false;
            if (settings != null)
                settings(blaster);
            RecordingSubEffect.calls.Clear();
            go.active = true;
            return blaster;
        }

        static RecordingSubEffect Authored(Blaster blaster)
        {
            var sub = blaster.GetComponent<RecordingSubEffect>();
            sub.size = 2;
            sub.duration = 4;
            sub.detail = 0.5f;
            sub.color = kAuthoredColor;
            sub.force = new Vector3(1, 2, 3);
            sub.velocity = new Vector3(4, 5, 6);
            sub.localPosition = new Vector3(1, 1, 1);
            sub.explodeDelayMax = 0.5f;
            return sub;
        }

        struct ScalingCase
        {
            public string what;
            public float size, duration, detail;
            public Color color;
            public Vector3 direction;
            public float scale, timeScale, detailFactor;
            public Color expectedColor;
        }

        [Test]
        public void UpdateComponentsRescalesEverySubEffectFromItsAuthoredValues()
        {
            Color orange = new Color(1, 0.5f, 0, 0);
            var cases = new[] {
                new ScalingCase { what = "base values, no tint", size = 30, duration = 3, detail = 1, color = orange,
                                  scale = 1, timeScale = 1, detailFactor = 1, expectedColor = kAuthoredColor },
                new ScalingCase { what = "full tint", size = 30, duration = 3, detail = 1, color = new Color(1, 0.5f, 0, 1),
                                  scale = 1, timeScale = 1, detailFactor = 1, expectedColor = new Color(1, 0.5f, 0, 1) },
                new ScalingCase { what = "half tint", size = 30, duration = 3, detail = 1, color = new Color(1, 0.5f, 0, 0.5f),
                                  scale = 1, timeScale = 1, detailFactor = 1,
                                  expectedColor = new Color(0.6f, 0.45f, 0.3f, 0.65f) },
                new ScalingCase { what = "a third of the size, with a direction", size = 10, duration = 3, detail = 1,
                                  color = orange, direction = new Vector3(3, 0, -6), scale = 1 / 3f, timeScale = 1,
                                  detailFactor = 1, expectedColor = kAuthoredColor },
                new ScalingCase { what = "twice as long and detailed", size = 30, duration = 6, detail = 2, color = orange,
                                  scale = 1, timeScale = 2, detailFactor = 2, expectedColor = kAuthoredColor },
            };
            foreach (ScalingCase c in cases)
            {
                using (new ExplosionScene())
                {
                    Blaster blaster = MakeExplosion(null, "sub");
                    RecordingSubEffect sub = Authored(blaster);
                    blaster.size = c.size;
                    blaster.duration = c.duration;
                    blaster.detail = c.detail;
                    blaster.color = c.color;
                    blaster.direction = c.direction;
                    for (int call = 0; call < 2; call++)
                    {
                        blaster.UpdateComponents();
                        string what = c.what + (call == 0 ? "" : ", called again");
                        ExplosionScene.Near(2 * c.scale, sub.size, what + ": size");
                        ExplosionScene.Near(c.timeScale, sub.timeScale, what + ": time scale");
                        ExplosionScene.Near(0.5f * c.detailFactor, sub.detail, what + ": detail");
                        ExplosionScene.Near((new Vector3(1, 2, 3) + c.direction) * c.scale, sub.force, what + ": force");
                        ExplosionScene.Near((new Vector3(4, 5, 6) + c.direction) * c.scale, sub.velocity, what + ": velocity");
                        ExplosionScene.Near(c.expectedColor, sub.color, what + ": colour");
                        Assert.AreEqual(4f, sub.duration, what + ": duration");
                        Assert.AreEqual(new Vector3(1, 1, 1), sub.localPosition, what + ": local position");
                        Assert.AreEqual(0.5f, sub.explodeDelayMax, what + ": delay");
                    }
                }
            }
        }

        [Test]
        public void TheFirstUpdateInitialisesEachSubEffectOnceAndTakesItsStartValues()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = MakeExplosion(null, "a", "b");
                RecordingSubEffect sub = Authored(blaster);
                Assert.IsTrue(blaster.firstComponentUpdate);
                blaster.UpdateComponents();
                blaster.UpdateComponents();
                Assert.AreEqual("a Init,b Init", string.Join(",", RecordingSubEffect.calls.ToArray()));
                Assert.IsFalse(blaster.firstComponentUpdate);
                Assert.AreEqual(2f, sub.startSize);
                Assert.AreEqual(kAuthoredColor, sub.startColor);
                Assert.AreEqual(new Vector3(4, 5, 6), sub.startVelocity);
            }
        }

        [Test]
        public void ASubEffectNotScaledKeepsItsValuesButIsInitialisedAndFired()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = MakeExplosion(null, "own");
                RecordingSubEffect sub = Authored(blaster);
                sub.scaledByBlaster = false;
                sub.timeScale = 5;
                blaster.size = 10;
                blaster.duration = 6;
                blaster.color = new Color(1, 0, 0, 1);
                blaster.Explode();
                Assert.AreEqual("own Init,own Explode", string.Join(",", RecordingSubEffect.calls.ToArray()));
                Assert.AreEqual(2f, sub.size);
                Assert.AreEqual(5f, sub.timeScale);
                Assert.AreEqual(kAuthoredColor, sub.color);
            }
        }

        static string TypeNames(BlasterComponent[] components)
        {
            var names = new List<string>();
            foreach (BlasterComponent component in components)
                names.Add(component.GetType().Name);
            return string.Join(",", names.ToArray());
        }

        [Test]
        public void AwakeAddsTheMissingStandardKindsInOrderOnlyWithTheirFlags()
        {
            using (new ExplosionScene())
            {
                var go = new GameObject("Explosion");
                var blaster = go.AddComponent<Blaster>();
                Assert.AreEqual("BlasterFireball,BlasterSmoke,BlasterSparks,BlasterShockwave,BlasterGlow,BlasterLight,BlasterForce",
                                TypeNames(blaster.components));
                Assert.IsTrue(blaster.fireball == blaster.components[0] && blaster.smoke == blaster.components[1] &&
                              blaster.sparks == blaster.components[2] && blaster.shockwave == blaster.components[3] &&
                              blaster.glow == blaster.components[4] && blaster.light == blaster.components[5] &&
                              blaster.force == blaster.components[6]);
                Assert.IsTrue(blaster.heatwave == null, "no heat wave without its flag");

                Blaster some = MakeExplosion(b => { b.autoCreateSparks = true; b.autoCreateForce = true; }, "first");
                Assert.AreEqual("RecordingSubEffect,BlasterSparks,BlasterForce", TypeNames(some.components));
                Assert.IsTrue(some.fireball == null && some.light == null);
            }
        }

        [Test]
        public void ACarriedKindIsKeptAndTheLastOfAClassIsTheOne()
        {
            using (new ExplosionScene())
            {
                var go = new GameObject("Explosion");
                go.active = false;
                var first = go.AddComponent<RecordingFireball>();
                var second = go.AddComponent<RecordingFireball>();
                var blaster = go.AddComponent<Blaster>();
                RecordingSubEffect.calls.Clear();
                go.active = true;
                Assert.IsTrue(ReferenceEquals(second, blaster.fireball), "a later one replaces an earlier one");
                Assert.AreEqual("RecordingFireball,RecordingFireball,BlasterSmoke,BlasterSparks,BlasterShockwave,BlasterGlow,BlasterLight,BlasterForce",
                                TypeNames(blaster.components));
                Assert.AreEqual(0, RecordingSubEffect.calls.Count, "a carried kind is not reset");
                Assert.IsTrue(first != null);
            }
        }

        [Test]
        public void TheHeatWaveComesOnlyWithItsFlagAndImageEffectsAndTakesItsDefaultDuration()
        {
            foreach (bool flag in new[] { false, true })
            {
                foreach (bool supported in new[] { false, true })
                {
                    using (new ExplosionScene())
                    {
                        ExplosionProbe.SetImageEffectSupport(supported);
                        Blaster blaster = MakeExplosion(b => b.autoCreateHeatwave = flag);
                        string what = "flag " + flag + ", support " + supported;
                        Assert.AreEqual(flag && supported, blaster.heatwave != null, what);
                        Assert.AreEqual(flag && supported ? 1 : 0, blaster.components.Length, what);
                        if (blaster.heatwave != null)
                            Assert.AreEqual(0.25f, blaster.heatwave.duration, what);
                    }
                }
            }
        }

        [Test]
        public void StartFiresTheExplosionOnlyWhenExplodeOnStartIsSet()
        {
            foreach (bool onStart in new[] { true, false })
            {
                using (new ExplosionScene())
                {
                    Blaster blaster = MakeExplosion(b => b.explodeOnStart = onStart, "sub");
                    ExplosionProbe.Frame(0.125f);
                    Assert.AreEqual(onStart ? "sub Init,sub Explode" : "",
                                    string.Join(",", RecordingSubEffect.calls.ToArray()), "on start " + onStart);
                    Assert.AreEqual(onStart, !blaster.firstComponentUpdate);
                }
            }
        }

        [Test]
        public void ExplodeFiresInComponentOrderAndPassesOverADestroyedSubEffect()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = MakeExplosion(b => b.explodeOnStart = false, "a", "b", "c");
                blaster.Explode();
                Assert.AreEqual("a Init,b Init,c Init,a Explode,b Explode,c Explode",
                                string.Join(",", RecordingSubEffect.calls.ToArray()));
                Assert.AreEqual(Time.time, blaster.lastExplosionTime);
                Object.DestroyImmediate(blaster.components[1]);
                RecordingSubEffect.calls.Clear();
                blaster.Explode();
                Assert.AreEqual("a Explode,c Explode", string.Join(",", RecordingSubEffect.calls.ToArray()));
                blaster.components = new BlasterComponent[] { null, blaster.components[2] };
                RecordingSubEffect.calls.Clear();
                blaster.Explode();
                blaster.UpdateComponents();
                Assert.AreEqual("c Explode", string.Join(",", RecordingSubEffect.calls.ToArray()));
                blaster.components = null;
                blaster.Explode();
            }
        }

        [Test]
        public void TheObjectGoesDestroyTimeAfterTheLastExplosionAndNeverBefore()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = MakeExplosion(b => { b.explodeOnStart = false; b.destroyTime = 1; }, "sub");
                GameObject go = blaster.gameObject;
                // A stored countdown start long past: the explosion still waits for its Explode.
                blaster.lastExplosionTime = 0;
                ExplosionScene.Frames(4, 0.5f);
                Assert.IsTrue(go != null, "not destroyed before it exploded");
                blaster.Explode();
                ExplosionScene.Frames(1, 0.5f);
                Assert.IsTrue(go != null, "half the destroy time");
                blaster.Explode();
                ExplosionScene.Frames(1, 0.5f);
                Assert.IsTrue(go != null, "a second explosion restarts the countdown");
                ExplosionScene.Frames(1, 0.5f);
                Assert.IsTrue(go == null, "destroyed at the destroy time");

                Blaster kept = MakeExplosion(b => b.destroyTime = 0, "sub");
                ExplosionScene.Frames(10, 1.0f);
                Assert.IsTrue(kept != null, "destroyTime 0 keeps the object");
            }
        }

        [Test]
        public void ResetRestoresSizeColourAndDurationAndFillsTheMaterials()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = MakeExplosion(null);
                var own = new Material(Shader.Find("Particles/Additive"));
                blaster.size = 4;
                blaster.color = Color.blue;
                blaster.duration = 9;
                blaster.detail = 3;
                blaster.smokeAMaterial = null;
                blaster.glowMaterial = own;
                blaster.Reset();
                Assert.AreEqual(10f, blaster.size);
                Assert.AreEqual(new Color(1, 0.423f, 0, 0.5f), blaster.color);
                Assert.AreEqual(3f, blaster.duration);
                Assert.AreEqual(3f, blaster.detail, "detail is not reset");
                Assert.IsTrue(blaster.smokeAMaterial == Blaster.DefaultSmokeAMaterial());
                Assert.IsTrue(ReferenceEquals(own, blaster.glowMaterial), "a material set is kept");
            }
        }
    }
}
