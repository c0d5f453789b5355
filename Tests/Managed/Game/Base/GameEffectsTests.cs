using System;
using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The plugins' explosion as the game's data carries it, made by the scene's objects.
    static class RealExplosion
    {
        static bool registered;

        public static void Register()
        {
            if (registered)
                return;
            foreach (Type script in new[] {typeof(Blaster), typeof(BlasterBurstEmitter), typeof(BlasterFireball), typeof(BlasterSmoke),
                                           typeof(BlasterSparks), typeof(BlasterShockwave), typeof(BlasterGlow), typeof(BlasterLight),
                                           typeof(BlasterForce), typeof(BlasterHeatwave), typeof(DetachChildrenAndDestroy),
                                           typeof(Blaster_Spray_Helper), typeof(AutoDestroy), typeof(BlasterCloudRing),
                                           typeof(BlasterSpray), typeof(BlasterSound)})
                BaseProbe.RegisterRuntimeScript(script);
            registered = true;
        }

        // An explosion prefab of the data's form, its duration and detail as given; inactive, so
        // that only its copies wake.
        public static Blaster Prefab(Func<string, GameObject> make, float duration, float detail)
        {
            Register();
            GameObject prefab = make("explosion");
            prefab.active = false;
            var blaster = prefab.AddComponent<Blaster>();
            blaster.duration = duration;
            blaster.detail = detail;
            prefab.AddComponent<BlasterSound>();
            prefab.AddComponent<BlasterSpray>();
            return blaster;
        }

        // The copies made since the list was taken, and the list updated.
        public static List<Blaster> Made(Blaster prefab, HashSet<Blaster> seen)
        {
            var made = new List<Blaster>();
            foreach (Blaster copy in Object.FindObjectsOfType(typeof(Blaster)))
                if (copy != prefab && seen.Add(copy))
                    made.Add(copy);
            return made;
        }

        public static void DestroyCopies(Blaster prefab)
        {
            foreach (Blaster copy in Object.FindObjectsOfType(typeof(Blaster)))
                if (copy != prefab)
                    Object.DestroyImmediate(copy.gameObject);
        }

        public static void Near(float expected, float actual, string what)
        {
            Assert.IsTrue(Math.Abs(expected - actual) < 1e-4f, what + ": expected " + expected + ", got " + actual);
        }
    }

    // The game's explosions with the plugins' real explosion, and the pieces of the runner's
    // effects drive.
    public class GameEffectsTests
    {
        // On a touch device each kamikaze explosion is size 3 with a third of the prefab's own
        // detail, the tenth as the first; elsewhere it is made as the prefab is.
        [Test]
        public void EachKamikazeExplosionOnATouchDeviceIsSmallWithAThirdOfThePrefabsDetail()
        {
            foreach (bool touch in new[] {false, true})
            {
                using (SoldierFixture f = PlayerGearTests.Soldier())
                {
                    string what = touch ? "touch" : "desktop";
                    f.input.match.loader.android = touch;
                    f.input.match.loader.EnableEffects = true;
                    Blaster prefab = RealExplosion.Prefab(f.input.match.Make, 3, 0.9f);
                    Player kamikaze = PlayerGearTests.Mate(f, "kamikaze", 1, 20, true);
                    kamikaze.kamikazeExplosion = prefab.gameObject;
                    GameObject view = f.input.match.Make("camera");
                    view.tag = GameNames.Tags.MainCamera;
                    view.AddComponent<Camera>();
                    view.transform.position = kamikaze.mpos - Vector3.right * 5;
                    view.transform.LookAt(kamikaze.mpos);
                    var seen = new HashSet<Blaster>();
                    for (int i = 0; i < 10; ++i)
                    {
                        kamikaze.Explode();
                        List<Blaster> made = RealExplosion.Made(prefab, seen);
                        Assert.AreEqual(1, made.Count, what + ": explosion " + i);
                        RealExplosion.Near(touch ? 3 : 10, made[0].size, what + ": size of " + i);
                        RealExplosion.Near(touch ? 0.3f : 0.9f, made[0].detail, what + ": detail of " + i);
                        RealExplosion.Near(3, made[0].duration, what + ": duration of " + i);
                        Assert.IsNotNull(made[0].fireball, what + ": the copy's own sub-effects");
                    }
                    RealExplosion.Near(0.9f, prefab.detail, what + ": the prefab keeps its detail");
                    RealExplosion.Near(10, prefab.size, what + ": and its size");
                    RealExplosion.DestroyCopies(prefab);
                }
            }
        }

        // While the plugins' depth of field is on, the camera writes the distance to its aim point
        // into the effect's focal distance each frame; while it is off, the effect keeps its own.
        [Test]
        public void TheCameraFocusesTheRealDepthOfFieldOnlyWhileItIsOn()
        {
            using (SoldierFixture f = PlayerGearTests.Soldier())
            {
                foreach (Type script in new[] {typeof(ObsCamera), typeof(DepthOfField34)})
                    BaseProbe.RegisterRuntimeScript(script);
                GameObject holder = f.input.match.Make("rig");
                holder.AddComponent<Camera>();
                ObsCamera rig = holder.AddComponent<ObsCamera>();
                var depthOfField = holder.AddComponent<DepthOfField34>();
                rig.depthOfField = depthOfField;
                rig.focus = f.input.match.Make("focus").transform;
                // The camera follows the local soldier.
                Bs._Shared = f.soldier;
                foreach (bool on in new[] {false, true})
                {
                    depthOfField.focalDistance = 1;
                    depthOfField.enabled = on;
                    rig.focus.position = rig.transform.position + new Vector3(0, 3, 4);
                    rig.Update();
                    RealExplosion.Near(on ? 5 : 1, depthOfField.focalDistance, on ? "on" : "off");
                }
                Bs._Shared = null;
                Bs._ObsCamera = null;
            }
        }

        // The drive counts the particles of the explosion's burst layers, found by their class's
        // name, and not those of its debris.
        [Test]
        public void TheDrivesCountTakesTheBurstLayersOfARealExplosion()
        {
            using (var f = new WeaponFixture())
            {
                Blaster prefab = RealExplosion.Prefab(f.Make, 3, 1);
                prefab.explodeOnStart = false;
                prefab.size = ExplosionEffect.SmallSize;
                var explosion = (GameObject)Object.Instantiate(prefab.gameObject, Vector3.zero, Quaternion.identity);
                explosion.active = true;
                var blaster = explosion.GetComponent<Blaster>();
                int layers;
                Assert.AreEqual(0, EffectsDrive.CountParticles(explosion, out layers), "before the burst");
                blaster.UpdateComponents();
                blaster.Explode();
                int particles = EffectsDrive.CountParticles(explosion, out layers);
                Assert.AreEqual(8, layers, "the fireball's, the smoke's, the sparks', the shockwave's and the glow's layers");
                Assert.AreEqual(66, particles, "every layer's burst");
                Object.DestroyImmediate(explosion);
            }
        }

        // The slots in the camera's order; the menu's blur is tried once when it is the last slot's
        // effect and as a slot of its own when it is not.
        [Test]
        public void TheSlotsFollowTheCamerasOrderWithTheMenusEffectOnce()
        {
            using (var f = new WeaponFixture())
            {
                GameObject holder = f.Make("rig");
                ObsCamera rig = holder.AddComponent<ObsCamera>();
                var effects = new Behaviour[7];
                for (int i = 0; i < effects.Length; ++i)
                    effects[i] = f.Make("effect " + i).AddComponent<Camera>();
                rig.imageEffect1 = effects[0];
                rig.imageEffect2 = effects[1];
                rig.imageEffect3 = effects[2];
                rig.depthOfField = effects[3];
                rig.imageEffect5 = effects[4];
                rig.imageEffect6 = effects[5];
                string[] names = {"imageEffect1", "imageEffect2", "imageEffect3", "depthOfField", "imageEffect5", "imageEffect6",
                                  "menuEffect"};
                foreach (bool shared in new[] {true, false})
                {
                    rig.menuEffect = shared ? effects[5] : effects[6];
                    List<EffectsDrive.Slot> slots = EffectsDrive.Slots(rig);
                    Assert.AreEqual(shared ? 6 : 7, slots.Count, shared ? "shared" : "its own");
                    for (int i = 0; i < slots.Count; ++i)
                    {
                        Assert.AreEqual(names[i], slots[i].name);
                        Assert.IsTrue(slots[i].effect == effects[i], names[i]);
                    }
                }
            }
        }

        // A pixel counts as changed when one channel moves by more than the tolerance; the
        // brightness is the mean of every channel.
        [Test]
        public void TheProbeCountsPixelsChangedBeyondTheToleranceAndTakesTheMeanBrightness()
        {
            var black = new Color32(0, 0, 0, 255);
            var cases = new[] {
                new {what = "the same", other = black, changed = 0},
                new {what = "red by the tolerance", other = new Color32(EffectsDrive.Tolerance, 0, 0, 255), changed = 0},
                new {what = "green beyond it", other = new Color32(0, EffectsDrive.Tolerance + 1, 0, 255), changed = 1},
                new {what = "blue beyond it", other = new Color32(0, 0, 200, 255), changed = 1},
                new {what = "alpha only", other = new Color32(0, 0, 0, 0), changed = 0},
            };
            foreach (var c in cases)
                Assert.AreEqual(c.changed, EffectsDrive.Changed(new[] {black, black}, new[] {black, c.other}), c.what);
            RealExplosion.Near(0, EffectsDrive.Brightness(new Color32[0]), "no pixels");
            RealExplosion.Near(0.5f, EffectsDrive.Brightness(new[] {new Color32(255, 255, 255, 0), black}), "white and black");
            RealExplosion.Near(1 / 3f, EffectsDrive.Brightness(new[] {new Color32(255, 0, 0, 255)}), "red");
        }
    }
}
