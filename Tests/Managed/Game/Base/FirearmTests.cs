using System.Collections.Generic;
using VektuEngine;
using VektuTesting;

namespace GameBaseTests
{
    // The firearm's button protocol, its automatic fire and reloads, and the shot's scans through
    // surfaces with their damage, on the controlled copy and on the others.
    public class FirearmTests
    {
        static Player Target(WeaponFixture f, string name, int actor, int team, Vector3 at, bool bot = false)
        {
            Player target = f.Soldier(f.Record(name, actor, team, bot), actor, at);
            target.gameObject.layer = GameNames.Layers.Characters.number;
            return target;
        }

        [Test]
        public void APressFiresAtOnceAndTheNextShotOneFullIntervalLater()
        {
            using (var f = new WeaponFixture())
            {
                var gun = f.Weapon<Ak47>(f.LocalSoldier(Vector3.zero));
                gun.shootTimer = 0.5f;
                gun.wantButton = true;
                gun.SetMouseButton(true);
                Assert.AreEqual(29, gun.bullets, "the press's shot");
                Assert.AreEqual(0f, gun.shootTimer, "reset by the press");
                f.Clock(0.06, 0.06f);
                gun.Update();
                Assert.AreEqual(29, gun.bullets, "0.06 s on");
                f.Clock(0.12, 0.06f);
                gun.Update();
                Assert.AreEqual(28, gun.bullets, "0.12 s on");
                Assert.IsTrue(gun.recoil > 0, "recoil grows per shot");
            }
        }

        [Test]
        public void PressesAreSentAtMostEveryFifthOfASecondAndReleasesAtOnce()
        {
            var steps = new[] {
                new {want = true, sincePress = 0.1f, sent = 0},
                new {want = true, sincePress = 0.3f, sent = 1},
                new {want = false, sincePress = 0f, sent = 2},
                new {want = true, sincePress = 0.15f, sent = 2},
            };
            using (var f = new WeaponFixture())
            {
                var gun = f.Weapon<Ak47>(f.LocalSoldier(Vector3.zero));
                foreach (var step in steps)
                {
                    gun.wantButton = step.want;
                    gun.pressTime = Time.time - step.sincePress;
                    gun.Update();
                    Assert.AreEqual(step.sent, f.Count("Ak47.SetMouseButton"), step.want + " " + step.sincePress);
                }
            }
        }

        [Test]
        public void OnlyTheControlledCopySendsButTheButtonFiresEveryCopy()
        {
            using (var f = new WeaponFixture())
            {
                Player enemy = Target(f, "enemy", f.LocalActor + 2, 2, new Vector3(0, 0, 10));
                Player remote = f.Soldier(f.Record("remote", f.LocalActor + 1, 1), f.LocalActor + 1, Vector3.zero);
                var gun = f.Weapon<Ak47>(remote);
                gun.wantButton = true;
                gun.bullets = 0;
                gun.Update();
                gun.OnRDown();
                Assert.AreEqual(0, f.sent.Count, "nothing from a copy controlled elsewhere: " + string.Join(", ", f.sent.ToArray()));
                gun.bullets = 30;
                gun.SetMouseButton(true);
                Assert.AreEqual(29, gun.bullets, "the arriving press shoots here too");
                Assert.AreEqual(100, enemy.life, "but its damage is the owner's to send");
            }
        }

        // The soldier's reload key reaches its weapon, which asks every copy to reload while the
        // magazine is not full.
        [Test]
        public void TheReloadKeyAsksTheWeaponToReload()
        {
            IGameInputSource kept = GameInput.source;
            bool locked = GameInput.cursorLocked;
            try
            {
                var cases = new[] {new {bullets = 20, reloads = 1}, new {bullets = 30, reloads = 0}};
                foreach (var c in cases)
                    using (var f = new WeaponFixture())
                    {
                        var input = new ScriptedInputSource();
                        GameInput.source = input;
                        Player soldier = f.LocalSoldier(Vector3.zero);
                        var gun = f.Weapon<Ak47>(soldier, GameNames.Clips.Reload, 2.7f);
                        soldier.gun = gun;
                        gun.bullets = c.bullets;
                        gun.spareBullets = 5;
                        gun.enableTime = -100;
                        GameInput.cursorLocked = true;
                        input.Press(KeyCode.R);
                        soldier.UpdateInput();
                        Assert.AreEqual(c.reloads, f.Count("Ak47.Reload"), c.bullets + " in the magazine");
                    }
            }
            finally
            {
                GameInput.source = kept;
                GameInput.cursorLocked = locked;
            }
        }

        [Test]
        public void AReloadRefillsAfterItsWholeSecondsAndFiresAgainAfterItsLength()
        {
            using (var f = new WeaponFixture())
            {
                var gun = f.Weapon<Ak47>(f.LocalSoldier(Vector3.zero), GameNames.Clips.Reload, 2.7f);
                gun.bullets = 20;
                gun.spareBullets = 5;
                gun.enableTime = -100;
                gun.OnRDown();
                Assert.AreEqual(1, f.Count("Ak47.Reload"));
                gun.wantButton = true;
                var steps = new[] {
                    new {at = 1.99, bullets = 20, presses = 0},
                    new {at = 2.01, bullets = 25, presses = 0},
                    new {at = 2.69, bullets = 25, presses = 0},
                    new {at = 2.71, bullets = 24, presses = 1},
                };
                foreach (var step in steps)
                {
                    f.Clock(step.at);
                    gun.Update();
                    Assert.AreEqual(step.bullets, gun.bullets, step.at + " s");
                    Assert.AreEqual(step.presses, f.Count("Ak47.SetMouseButton"), step.at + " s");
                }
                Assert.AreEqual(5, gun.spareBullets, "the spare count is not used up");
            }
        }

        [Test]
        public void FiringWaitsForSevenTenthsOfTheDrawAtItsSpeed()
        {
            var cases = new[] {
                new {drawSpeed = 1f, at = 0.33, sent = 0},
                new {drawSpeed = 1f, at = 0.37, sent = 1},
                new {drawSpeed = 2f, at = 0.16, sent = 0},
                new {drawSpeed = 2f, at = 0.19, sent = 1},
            };
            foreach (var c in cases)
                using (var f = new WeaponFixture())
                {
                    var gun = f.Weapon<Deagle>(f.LocalSoldier(Vector3.zero), GameNames.Clips.Draw, 0.5f);
                    gun.drawSpeed = c.drawSpeed;
                    gun.enabled = false;
                    gun.enabled = true;
                    gun.wantButton = true;
                    f.Clock(c.at);
                    gun.Update();
                    Assert.AreEqual(c.sent, f.Count("Deagle.SetMouseButton"), c.drawSpeed + " at " + c.at);
                }
        }

        [Test]
        public void AnEmptyMagazineLetsGoAndAsksForAReloadOnlyWithSpareShots()
        {
            foreach (int spare in new[] {0, 5})
                using (var f = new WeaponFixture())
                {
                    var gun = f.Weapon<Ak47>(f.LocalSoldier(Vector3.zero));
                    gun.bullets = 0;
                    gun.spareBullets = spare;
                    gun.mouseButton = true;
                    f.Clock(1);
                    gun.Update();
                    Assert.AreEqual(1, f.Count("Ak47.SetMouseButton"), "released");
                    Assert.IsFalse(gun.mouseButton);
                    Assert.AreEqual(spare > 0 ? 1 : 0, f.Count("Ak47.Reload"), spare + " spare");
                }
        }

        // Walls at 4 and 6 units, a team-mate at 3, the enemy at 10.
        [Test]
        public void ShotsPassOneSurfaceWithShootingThroughWallsAndDamageByWhoShootsWhat()
        {
            var cases = new[] {
                new {what = "in the open", walls = 0, mate = false, through = false, shooterBot = false, accuracy = 1f, head = false, life = 74},
                new {what = "behind a wall", walls = 1, mate = false, through = false, shooterBot = false, accuracy = 1f, head = false, life = 100},
                new {what = "through a wall", walls = 1, mate = false, through = true, shooterBot = false, accuracy = 1f, head = false, life = 74},
                new {what = "through two walls", walls = 2, mate = false, through = true, shooterBot = false, accuracy = 1f, head = false, life = 100},
                new {what = "a team-mate and a wall", walls = 1, mate = true, through = true, shooterBot = false, accuracy = 1f, head = false, life = 100},
                new {what = "through a team-mate", walls = 0, mate = true, through = true, shooterBot = false, accuracy = 1f, head = false, life = 74},
                new {what = "a bot at 0.5", walls = 0, mate = false, through = false, shooterBot = true, accuracy = 0.5f, head = false, life = 87},
                new {what = "a bot at 0.1", walls = 0, mate = false, through = false, shooterBot = true, accuracy = 0.1f, head = false, life = 98},
                new {what = "the head", walls = 0, mate = false, through = false, shooterBot = false, accuracy = 1f, head = true, life = -25},
            };
            foreach (var c in cases)
                using (var f = new WeaponFixture())
                {
                    f.game.shootThroughWalls = c.through;
                    f.game.botAccuracy = c.accuracy;
                    Player shooter = c.shooterBot
                        ? f.Soldier(f.Record("bot", f.LocalActor, 1, true), f.LocalActor, Vector3.zero)
                        : f.LocalSoldier(Vector3.zero);
                    Player enemy = Target(f, "enemy", f.LocalActor + 2, 2, new Vector3(0, 0, 10));
                    Player mate = c.mate ? Target(f, "mate", f.LocalActor + 1, 1, new Vector3(0, 0, 3)) : null;
                    if (c.head)
                    {
                        GameObject head = f.Make(GameNames.Objects.HeadCollider);
                        head.layer = GameNames.Layers.Characters.number;
                        head.transform.parent = enemy.transform;
                        head.transform.localPosition = new Vector3(0, 0, -0.8f);
                        head.AddComponent<BoxCollider>().size = new Vector3(0.5f, 0.5f, 0.2f);
                    }
                    for (int i = 0; i < c.walls; ++i)
                        f.Wall("wall" + i, new Vector3(0, 0, 4 + 2 * i), new Vector3(4, 4, 0.2f), GameNames.Layers.Sight.number);
                    var gun = f.Weapon<Ak47>(shooter);
                    gun.shoot();
                    Assert.AreEqual(c.life, enemy.life, c.what);
                    if (mate != null)
                        Assert.AreEqual(100, mate.life, c.what + ": the team-mate");
                    Assert.AreEqual(100, shooter.life, c.what + ": the shooter");
                }
        }

        [Test]
        public void TheEffectsScanPutsTheSparksOnTheFirstSurface()
        {
            using (var f = new WeaponFixture())
            {
                f.game.sparks = f.Make("sparks").transform;
                f.game.sparkEmitters = new ParticleEmitter[0];
                f.Wall("wall", new Vector3(0, 0, 4), new Vector3(4, 4, 0.2f), GameNames.Layers.Sight.number);
                Bs.effectsThisFrame = 0;
                f.Weapon<Ak47>(f.LocalSoldier(Vector3.zero)).shoot();
                Assert.IsTrue(Vector3.Distance(new Vector3(0, 0, 3.9f), f.game.sparks.position) < 0.01f, "at " + f.game.sparks.position);
                Assert.AreEqual(1, Bs.effectsThisFrame);
            }
        }

        [Test]
        public void TheHitSequenceEndsAfterItsLimitWallByWall()
        {
            using (var f = new WeaponFixture())
            {
                for (int i = 0; i < 40; ++i)
                    f.Wall("wall" + i, new Vector3(0, 0, 1 + i * 0.5f), new Vector3(4, 4, 0.1f), GameNames.Layers.Sight.number);
                var hits = new List<RaycastHit>(Ak47.RaycastAll(new Ray(Vector3.zero, Vector3.forward), 100, GameNames.Layers.Sight.Mask));
                Assert.AreEqual(Ak47.MaxHits, hits.Count);
                for (int i = 0; i < hits.Count; ++i)
                    Assert.IsTrue(Mathf.Abs(1 + i * 0.5f - 0.05f - hits[i].point.z) < 0.001f, "hit " + i + " at " + hits[i].point.z);
                var few = new List<RaycastHit>(Ak47.RaycastAll(new Ray(Vector3.zero, Vector3.forward), 2, GameNames.Layers.Sight.Mask));
                Assert.AreEqual(3, few.Count, "within 2 units");
            }
        }

        [Test]
        public void TheGuardTakesAWeaponsCallsFromItsControllerOnly()
        {
            using (var f = new WeaponFixture())
            {
                var gun = f.Weapon<M4>(f.LocalSoldier(Vector3.zero));
                var grenade = f.Weapon<Grenade>(Bs._Shared as Player);
                int owner = f.LocalActor;
                int stranger = f.LocalActor + 3;
                var cases = new[] {
                    new {target = (MonoBehaviour)gun, method = "SetMouseButton", args = new object[] {true}, sender = owner, passes = true},
                    new {target = (MonoBehaviour)gun, method = "SetMouseButton", args = new object[] {true}, sender = stranger, passes = false},
                    new {target = (MonoBehaviour)gun, method = "SetMouseButton", args = new object[] {1}, sender = owner, passes = false},
                    new {target = (MonoBehaviour)gun, method = "Reload", args = new object[0], sender = owner, passes = true},
                    new {target = (MonoBehaviour)gun, method = "Reload", args = new object[0], sender = stranger, passes = false},
                    new {target = (MonoBehaviour)gun, method = "shoot", args = new object[0], sender = owner, passes = false},
                    new {target = (MonoBehaviour)grenade, method = "Fire", args = new object[0], sender = stranger, passes = false},
                    new {target = (MonoBehaviour)grenade, method = "PlayAnim", args = new object[] {GameNames.Clips.GrenadePin}, sender = owner, passes = true},
                    new {target = (MonoBehaviour)grenade, method = "PlayAnim", args = new object[] {GameNames.Clips.Die}, sender = owner, passes = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(c.target, c.method, c.args, c.sender) == null,
                                    c.target.GetType().Name + "." + c.method + " from " + c.sender);
            }
        }
    }
}
