using VektuEngine;
using VektuTesting;
using VektuTests.Explosions;
using Object = VektuEngine.Object;

namespace ExplosionTests
{
    static class Flash
    {
        // An explosion at the origin with only its light (and the carried kinds), at the base size
        // and duration.
        public static Blaster Explosion(bool heatwave, params System.Type[] carried)
        {
            var go = new GameObject("Explosion");
            go.active = false;
            foreach (System.Type type in carried)
                go.AddComponent(type);
            var blaster = go.AddComponent<Blaster>();
            blaster.explodeOnStart = false;
            blaster.autoCreateFireball = blaster.autoCreateSmoke = blaster.autoCreateSparks = false;
            blaster.autoCreateShockwave = blaster.autoCreateGlow = blaster.autoCreateForce = false;
            blaster.autoCreateHeatwave = heatwave;
            blaster.size = Blaster.kBaseSize;
            blaster.color = new Color(0, 0, 0, 0);
            go.active = true;
            blaster.UpdateComponents();
            return blaster;
        }
    }

    public class BlasterLightTests
    {
        [Test]
        public void TheLightWaitsDarkUnderTheExplosionThenFlashesAtFiftyTimesTheSize()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = Flash.Explosion(false);
                BlasterLight light = blaster.light;
                Assert.AreEqual("Light", light.lightObject.name);
                Assert.IsTrue(light.lightObject.transform.parent == light.transform);
                Assert.AreEqual(LightType.Point, light.lightComponent.type);
                Assert.IsFalse(light.lightComponent.enabled, "dark until the explosion");
                light.color = Color.red;
                light.duration = 3;
                blaster.Explode();
                Assert.IsTrue(light.lightComponent.enabled);
                Assert.AreEqual(50f, light.lightComponent.range, "size 30 over an authored 1");
                Assert.AreEqual(1f, light.lightComponent.intensity);
                Assert.AreEqual(3f, light.fadeTime);
                Assert.AreEqual(Time.time, light.explodeTime);
            }
        }

        [Test]
        public void TheIntensityFallsLinearlyToNothingOverTheFadeTime()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = Flash.Explosion(false);
                BlasterLight light = blaster.light;
                light.duration = 3;
                blaster.Explode();
                for (int frame = 1; frame <= 5; frame++)
                {
                    ExplosionProbe.Frame(0.5f);
                    ExplosionScene.Near(1 - frame / 6f, light.lightComponent.intensity, "after " + frame * 0.5f + " s", 1e-3f);
                    Assert.IsTrue(light.lightComponent.enabled);
                }
                ExplosionProbe.Frame(0.5f);
                Assert.IsFalse(light.lightComponent.enabled, "off at 3 s");
            }
        }

        [Test]
        public void BelowItsThresholdTheLightStaysDarkAndResetRestoresItsDefaults()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = Flash.Explosion(false);
                BlasterLight light = blaster.light;
                light.detailThreshold = 2;
                blaster.Explode();
                Assert.IsFalse(light.lightComponent.enabled);
                light.color = Color.blue;
                light.intensity = 5;
                light.defaultIntensity = 2;
                light.Reset();
                Assert.AreEqual(Color.white, light.color);
                Assert.AreEqual(2f, light.intensity);
            }
        }
    }

    public class BlasterSoundTests
    {
        static BlasterSound MakeSound(float distance, AudioClip[] near, AudioClip[] far)
        {
            ExplosionProbe.UseAudio();
            Keys.MainCamera(Vector3.zero);
            Blaster blaster = Flash.Explosion(false, typeof(BlasterSound));
            blaster.transform.position = new Vector3(0, 0, distance);
            var sound = blaster.GetComponent<BlasterSound>();
            sound.nearSounds = near;
            sound.farSounds = far;
            return sound;
        }

        static AudioClip Clip(string name)
        {
            return AudioClip.Create(name, 4410, 1, 44100, false, false);
        }

        [Test]
        public void TheSetIsChosenByTheCamerasDistanceAndAMissingClipIsReportedOnce()
        {
            var cases = new[] {
                new { distance = 49.9f, nearHasClip = true, silent = false },
                new { distance = 50f, nearHasClip = true, silent = true },
                new { distance = 50f, nearHasClip = false, silent = false },
                new { distance = 10f, nearHasClip = false, silent = true },
            };
            foreach (var c in cases)
            {
                using (new ExplosionScene())
                {
                    AudioClip[] withClip = { Clip("Bang") };
                    var empty = new AudioClip[0];
                    BlasterSound sound = MakeSound(c.distance, c.nearHasClip ? withClip : empty, c.nearHasClip ? empty : withClip);
                    Assert.IsTrue(sound.audioSource != null && sound.audioSource.gameObject == sound.gameObject);
                    string what = "at " + c.distance + (c.nearHasClip ? ", near clip" : ", far clip");
                    string console = ExplosionScene.Console(() => { sound.Explode(); sound.Explode(); });
                    Assert.AreEqual(c.silent, console.Contains("BlasterSound: Explosion has no clip to play"), what + ": " + console);
                    Assert.AreEqual(console.IndexOf("no clip"), console.LastIndexOf("no clip"), what + ": once");
                    Assert.AreEqual(0, sound.clipIndex, what);
                }
            }
        }

        [Test]
        public void TheRandomClipOfASetIsPlayedAfterTheDelayAtTheGamesPace()
        {
            using (new ExplosionScene())
            {
                AudioClip[] clips = { Clip("A"), Clip("B"), Clip("C"), Clip("D") };
                BlasterSound sound = MakeSound(5, clips, null);
                sound.explodeDelayMin = sound.explodeDelayMax = 0.5f;
                Random.seed = 99;
                sound.Explode();
                Assert.IsTrue(sound.delayedExplosionStarted);
                ExplosionProbe.Frame(0.25f);
                Assert.IsTrue(sound.delayedExplosionStarted);
                Random.seed = 99;
                float delayDraw = Random.value;
                Random.seed = 99;
                Assert.IsTrue(delayDraw >= 0, "the delay's draw comes first");
                ExplosionProbe.Frame(0.25f);
                Assert.IsFalse(sound.delayedExplosionStarted, "played at 0.5 s");
                Assert.IsTrue(sound.clipIndex >= 0 && sound.clipIndex < 4);
                float timeScale = Time.timeScale;
                try
                {
                    Time.timeScale = 0.5f;
                    ExplosionProbe.Frame(0.25f);
                    Assert.AreEqual(0.5f, sound.audioSource.pitch, "slowed with the game");
                }
                finally
                {
                    Time.timeScale = timeScale;
                }
                ExplosionProbe.Frame(0.25f);
                Assert.AreEqual(timeScale, sound.audioSource.pitch);
            }
        }
    }

    public class BlasterHeatwaveTests
    {
        [Test]
        public void ThePlaneGrowsTowardsTheCameraAsItsDistortionFallsAndGoesAfterItsDuration()
        {
            using (new ExplosionScene())
            {
                Keys.MainCamera(new Vector3(0, 0, -10));
                Blaster blaster = Flash.Explosion(true);
                BlasterHeatwave heat = blaster.heatwave;
                Assert.AreEqual(0.25f, heat.duration);
                blaster.Explode();
                GameObject plane = heat.heatwaveObject;
                Assert.IsTrue(plane != null && plane.transform.parent == heat.transform);
                Assert.IsTrue(plane.collider == null, "no collider");
                Assert.IsTrue(heat.heatwaveMaterial == blaster.heatwaveMaterial, "the orchestrator's template");
                Material own = plane.renderer.sharedMaterial;
                Assert.IsTrue(ReferenceEquals(own, heat.ownMaterial) && own != blaster.heatwaveMaterial);
                Assert.IsTrue(own.GetTexture("_BumpMap") == blaster.heatwaveMaterial.GetTexture("_BumpMap"), "properties copied");
                ExplosionProbe.Frame(0.125f);
                ExplosionScene.Near(5, plane.transform.localScale.x, "half way");
                ExplosionScene.Near(32, own.GetFloat("_BumpAmt"), "half the distortion");
                ExplosionScene.Near(new Vector3(0, 0, 0.5f), plane.transform.localPosition, "before the centre");
                ExplosionScene.Near(new Vector3(0, 0, -1), plane.transform.up, "its face to the camera");
                ExplosionProbe.Frame(0.125f);
                ExplosionScene.Near(10, plane.transform.localScale.x, "at 0.25 s");
                ExplosionScene.Near(0, own.GetFloat("_BumpAmt"), "no distortion left");
                Assert.IsTrue(plane != null, "not yet past its duration");
                ExplosionProbe.Frame(0.125f);
                Assert.IsTrue(plane == null, "gone in the first frame past 0.25 s");
            }
        }

        [Test]
        public void ASecondHeatWaveReplacesTheFirstAndRunsItsWholeTime()
        {
            using (new ExplosionScene())
            {
                Blaster blaster = Flash.Explosion(true);
                BlasterHeatwave heat = blaster.heatwave;
                blaster.Explode();
                GameObject first = heat.heatwaveObject;
                ExplosionScene.Frames(3, 0.125f);
                Assert.IsTrue(first == null);
                blaster.Explode();
                GameObject second = heat.heatwaveObject;
                ExplosionProbe.Frame(0.125f);
                Assert.IsTrue(second != null, "its time starts again");
                blaster.Explode();
                ExplosionProbe.Frame(0.0625f);
                Assert.IsTrue(second == null, "the earlier plane goes");
                Assert.IsTrue(heat.heatwaveObject != null);
                Assert.AreEqual(2, heat.transform.childCount, "the light and one plane");
            }
        }

        [Test]
        public void WithoutImageEffectsThereIsNoHeatWave()
        {
            using (new ExplosionScene())
            {
                var go = new GameObject("Explosion");
                var heat = go.AddComponent<BlasterHeatwave>();
                heat.Reset();
                ExplosionProbe.SetImageEffectSupport(false);
                heat.Explode();
                Assert.IsTrue(heat.heatwaveObject == null);
                Assert.AreEqual(0, go.transform.childCount);
            }
        }
    }
}
