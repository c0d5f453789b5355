using System.Collections.Generic;
using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;

namespace GameBaseTests
{
    // Receives what the events pass on.
    public class EventReceiver : MonoBehaviour
    {
        public static readonly List<string> heard = new List<string>();

        public void WalkSound()
        {
            heard.Add("WalkSound");
        }

        public void OnAnimationHit()
        {
            heard.Add("OnAnimationHit");
        }
    }

    // What every weapon shares: the owner's blend states, ammunition, the draw time and the timer
    // that a disabled weapon drops, the mirrored weapon object, the animation events and medkits.
    public class GunBaseTests
    {
        static void GiveBlends(Player soldier, string prefix)
        {
            Animation body = soldier.an;
            for (int i = 0; i < GameNames.Clips.BlendCount; ++i)
                if (body[GameNames.Clips.Blend(prefix, i)] == null)
                    body.AddClip(WeaponFixture.Clip(1), GameNames.Clips.Blend(prefix, i));
        }

        [Test]
        public void TheBlendUnionVisitsEachStateOnceAndTheArraysAreKept()
        {
            var cases = new[] {
                new {stand = "aim_", crouch = "crouch_aim_", union = 20},
                new {stand = "aim_", crouch = "aim_", union = 10},
            };
            foreach (var c in cases)
                using (var f = new WeaponFixture())
                {
                    Player soldier = f.LocalSoldier(Vector3.zero);
                    GiveBlends(soldier, c.stand);
                    GiveBlends(soldier, c.crouch);
                    var gun = f.Weapon<Ak47>(soldier);
                    gun.standPrefix = c.stand;
                    gun.crouchPrefix = c.crouch;
                    var union = new List<AnimationState>(gun.BlendUnion());
                    Assert.AreEqual(c.union, union.Count, c.crouch);
                    Assert.AreEqual(c.union, new HashSet<AnimationState>(union).Count, c.crouch + ": no state twice");
                    Assert.AreEqual(GameNames.Clips.Blend(c.stand, 3), gun.blends[3].name);
                    AnimationState[] kept = gun.blendsCrouch;
                    gun.crouchPrefix = "other_";
                    Assert.AreEqual(kept, gun.blendsCrouch, "cached once");
                    gun.Start();
                    Assert.AreEqual(1, gun.blends[5].layer, "the middle blend");
                    Assert.AreEqual(2, gun.blends[4].layer);
                    Assert.AreEqual(WrapMode.Loop, gun.blendsCrouch[0].wrapMode);
                }
        }

        // The view's pitch and its yaw against the body pick the poses: straight ahead only the
        // middle one, looking up the upper one, the body turned to its limit the side one.
        [Test]
        public void TheAimBlendWeighsThePosesNearTheViewsDirection()
        {
            var cases = new[] {
                new {pitch = 0f, bodyYaw = 0f, x = 0f, y = 0f},
                new {pitch = -45f, bodyYaw = 0f, x = 0f, y = 1f},
                new {pitch = 90f, bodyYaw = 0f, x = 0f, y = -1f},
                new {pitch = 0f, bodyYaw = 95f, x = 1f, y = 0f},
                new {pitch = 0f, bodyYaw = -32.5f, x = -0.5f, y = 0f},
                new {pitch = 0f, bodyYaw = -130f, x = -1f, y = 0f},
            };
            using (var f = new WeaponFixture())
            {
                Player soldier = f.LocalSoldier(Vector3.zero);
                foreach (var c in cases)
                {
                    soldier.CamRotX = c.pitch;
                    soldier.cam.roty = 0;
                    soldier.model.roty = c.bodyYaw;
                    Vector3 p = soldier.AimBlendPoint();
                    string what = c.pitch + " " + c.bodyYaw;
                    CharacterFixture.Near(c.x, p.x, 1e-4f, what + ": across");
                    CharacterFixture.Near(c.y, p.y, 1e-4f, what + ": up");
                }
            }
            CharacterFixture.Near(1f, Player.AimBlendWeight(5, new Vector3(1, 1, 0)), 1e-6f, "the middle pose always");
            CharacterFixture.Near(1f, Player.AimBlendWeight(2, Vector3.up), 1e-6f, "up");
            CharacterFixture.Near(0f, Player.AimBlendWeight(8, Vector3.up), 1e-6f, "down when looking up");
            CharacterFixture.Near(0.5f, Player.AimBlendWeight(4, new Vector3(0.5f, 0, 0)), 1e-6f, "half right");
            CharacterFixture.Near(1f - Mathf.Sqrt(0.5f), Player.AimBlendWeight(1, new Vector3(0.5f, 0.5f, 0)), 1e-5f, "right and up");
        }

        // Every copy runs the blend; the poses hold their first frame unless the weapon fired
        // lately, and a change of stance stops them all.
        [Test]
        public void TheAimPosesPlayOnlyAfterAShotAndStopAtACrouch()
        {
            using (var f = new WeaponFixture())
            {
                Player soldier = f.LocalSoldier(Vector3.zero);
                GiveBlends(soldier, "aim_");
                GiveBlends(soldier, "crouch_aim_");
                var gun = f.Weapon<Ak47>(soldier);
                gun.standPrefix = "aim_";
                gun.crouchPrefix = "crouch_aim_";
                soldier.gun = gun;
                Assert.IsTrue(soldier.enableAnims);
                gun.blends[3].time = 0.5f;
                soldier.UpdateRotation();
                for (int i = 1; i < GameNames.Clips.BlendCount; ++i)
                {
                    Assert.IsTrue(gun.blends[i].enabled, "pose " + i + " blended");
                    Assert.AreEqual(0f, gun.blends[i].speed, "pose " + i + " held");
                }
                Assert.AreEqual(0f, gun.blends[3].time, "back at its first frame");
                Assert.IsFalse(gun.blends[0].enabled, "the first pose is not weighted");
                Assert.IsFalse(gun.blendsCrouch[5].enabled, "the crouched set waits");
                gun.recentlyFired = true;
                soldier.UpdateRotation();
                Assert.AreEqual(1f, gun.blends[4].speed, "playing after a shot");
                soldier.SetCrouch(true);
                foreach (AnimationState state in gun.BlendUnion())
                    Assert.IsFalse(state.enabled, state.name + " stopped");
            }
        }

        [Test]
        public void HaveBulletsOnlyWhileTheSumIsAboveZero()
        {
            var cases = new[] {
                new {bullets = 0, spare = 0, have = false},
                new {bullets = 1, spare = 0, have = true},
                new {bullets = 0, spare = 1, have = true},
                new {bullets = 2, spare = -3, have = false},
            };
            var gun = new GameObject("gun").AddComponent<GunBase>();
            foreach (var c in cases)
            {
                gun.bullets = c.bullets;
                gun.spareBullets = c.spare;
                Assert.AreEqual(c.have, gun.HaveBullets, c.bullets + " and " + c.spare);
            }
            Object.DestroyImmediate(gun.gameObject);
        }

        [Test]
        public void AWeaponDisabledDuringItsReloadNeverRefills()
        {
            foreach (bool disable in new[] {false, true})
                using (var f = new WeaponFixture())
                {
                    var gun = f.Weapon<Ak47>(f.LocalSoldier(Vector3.zero), GameNames.Clips.Reload, 1.5f);
                    gun.bullets = 3;
                    gun.Reload();
                    if (disable)
                        gun.enabled = false;
                    for (int step = 1; step <= 100; ++step)
                    {
                        f.Clock(step * 0.02);
                        gun.timer.Update();
                    }
                    Assert.AreEqual(disable ? 3 : 30, gun.bullets, disable ? "disabled" : "enabled");
                }
        }

        [Test]
        public void AWeaponBelowASoldierBelongsToIt()
        {
            using (var f = new WeaponFixture())
            {
                Player soldier = f.LocalSoldier(Vector3.zero);
                GameObject holder = f.Make("holder");
                holder.transform.parent = soldier.transform;
                GameObject below = f.Make("grenade");
                below.transform.parent = holder.transform;
                Assert.AreEqual(soldier, below.AddComponent<Grenade>().pl, "two levels down");
                Assert.IsNull(f.Make("loose").AddComponent<Grenade>().pl, "no soldier above");
            }
        }

        [Test]
        public void EnablingForgetsTheHeldButtonAndRestartsTheDraw()
        {
            using (var f = new WeaponFixture())
            {
                var gun = f.Weapon<Ak47>(f.LocalSoldier(Vector3.zero));
                gun.enabled = false;
                gun.wantButton = true;
                f.Clock(7);
                gun.enabled = true;
                Assert.IsFalse(gun.wantButton);
                Assert.AreEqual((float)f.now, gun.enableTime);
            }
        }

        [Test]
        public void TheWeaponObjectIsMirroredWithOrWithoutAnimations()
        {
            foreach (bool off in new[] {false, true})
                using (var f = new WeaponFixture(l => l.disableAnims = off))
                {
                    var gun = f.Weapon<Grenade>(f.LocalSoldier(Vector3.zero));
                    gun.Start();
                    // The setting is stored: later tests must find it as it was.
                    f.characters.match.loader.disableAnims = false;
                    Assert.AreEqual(new Vector3(-1, 1, 1), gun.transform.localScale, off ? "animations off" : "on");
                }
        }

        [Test]
        public void AnimationEventsWithoutAnObservedWeaponDoNothing()
        {
            using (var f = new WeaponFixture())
            {
                var events = f.Make("events").AddComponent<AnimationEvents>();
                Bs._ObsCamera = null;
                events.OnReloaded();
                events.Sound1();
                events.ClipIn();
                var camera = f.Make("camera").AddComponent<ObsCamera>();
                Bs._ObsCamera = camera;
                Player soldier = f.LocalSoldier(Vector3.zero);
                camera.pl = soldier;
                Assert.IsNull(events.t, "a character without a weapon");
                events.OnReloaded();
                var gun = f.Weapon<Ak47>(soldier);
                Assert.AreEqual(gun, events.t);
                Bs._ObsCamera = null;
            }
        }

        [Test]
        public void TheEventsReachTheObservedWeaponAndTheCharacter()
        {
            using (var f = new WeaponFixture())
            {
                BaseProbe.RegisterRuntimeScript(typeof(EventReceiver));
                var camera = f.Make("camera").AddComponent<ObsCamera>();
                Bs._ObsCamera = camera;
                Player soldier = f.LocalSoldier(Vector3.zero);
                camera.pl = soldier;
                var gun = f.Weapon<M4>(soldier);
                soldier.gameObject.AddComponent<EventReceiver>();
                EventReceiver.heard.Clear();
                GameObject model = f.Make("animated model");
                model.transform.parent = soldier.transform;
                var events = model.AddComponent<AnimationEvents>();
                gun.bullets = 3;
                events.OnReloaded();
                events.Walk();
                events.Hit();
                Bs._ObsCamera = null;
                Assert.AreEqual(3, gun.bullets, "the reload message is only heard");
                Assert.AreEqual("WalkSound OnAnimationHit", string.Join(" ", EventReceiver.heard.ToArray()));
            }
        }

        [Test]
        public void MedkitsJoinTheMatchListOnStartAndLeaveItWhenDisabled()
        {
            using (var f = new WeaponFixture())
            {
                var medkit = f.Make("medkit").AddComponent<HealthPack>();
                medkit.Start();
                medkit.Start();
                Assert.AreEqual(1, f.game.healthPacks.Count);
                Bs.quitting = true;
                medkit.enabled = false;
                Bs.quitting = false;
                Assert.AreEqual(0, f.game.healthPacks.Count, "even while quitting");
            }
        }
    }
}
