using VektuEngine;
using VektuTesting;
using VektuTests.GameBase;
using Object = VektuEngine.Object;

namespace GameBaseTests
{
    // The bomb weapon's planting in a zone and the planted bomb's countdown, explosion and
    // defuse, with the guard's rules of who may end it.
    public class BombTests
    {
        static GameObject Zone(WeaponFixture f, Vector3 at, Vector3 size)
        {
            GameObject zone = f.Make("zone");
            zone.transform.position = at;
            if (size != Vector3.zero)
                zone.AddComponent<BoxCollider>().size = size;
            f.game.bombPlaces = new[] {zone};
            return zone;
        }

        [Test]
        public void AZoneWithoutAColliderReachesFiveUnitsAndOneWithAColliderItsBounds()
        {
            var cases = new[] {
                new {collider = false, at = new Vector3(4.9f, 0, 0), inside = true},
                new {collider = false, at = new Vector3(0, 5.1f, 0), inside = false},
                new {collider = true, at = new Vector3(0.9f, 0, 0.9f), inside = true},
                new {collider = true, at = new Vector3(1.1f, 0, 0), inside = false},
                new {collider = true, at = new Vector3(3, 0, 0), inside = false},
            };
            foreach (var c in cases)
                using (var f = new WeaponFixture())
                {
                    Zone(f, Vector3.zero, c.collider ? new Vector3(2, 2, 2) : Vector3.zero);
                    Assert.AreEqual(c.inside, C4.InZone(c.at), (c.collider ? "a box" : "a point") + " and " + c.at);
                }
        }

        [Test]
        public void TheBeepsComeEverySecondThenEveryHalfSecondFromThirtyAndEveryFifthFromTwelve()
        {
            var cases = new[] {
                new {secondsLeft = 45f, period = 1000}, new {secondsLeft = 30.1f, period = 1000},
                new {secondsLeft = 29.9f, period = 500}, new {secondsLeft = 12.1f, period = 500},
                new {secondsLeft = 11.9f, period = 200}, new {secondsLeft = 0.1f, period = 200},
            };
            foreach (var c in cases)
                Assert.AreEqual(c.period, Bomb.BeepPeriod(c.secondsLeft / 60), c.secondsLeft + " s left");
        }

        [Test]
        public void ThePlantersBombExplodesFortyFiveSecondsOnAndKillsOnlyThePlanterNearby()
        {
            using (var f = new WeaponFixture())
            {
                f.game.timer = new ferk.Timer(() => f.ms);
                Player planter = f.LocalSoldier(new Vector3(3, 0, 0));
                Player other = f.Soldier(f.Record("other", f.LocalActor + 1, 2), f.LocalActor + 1, new Vector3(1, 0, 0));
                Zone(f, Vector3.zero, Vector3.zero);
                var bomb = f.Owned<Bomb>("bomb", f.LocalActor);
                string planted = BaseProbe.Console(() => bomb.Start());
                Assert.AreEqual(1, f.game.bombs.Count);
                Assert.IsTrue(planted.Contains("Bomb: planted by \"" + planter.pv.playerName + "\""), planted);
                double at = 0;
                string log = BaseProbe.Console(() => {
                    while (f.Count("Bomb.Explode") == 0 && at < 50)
                    {
                        at += 0.02;
                        f.Clock(at);
                        f.game.timer.Update();
                        bomb.Update();
                    }
                });
                Assert.IsTrue(log.Contains("Bomb: exploded"), log);
                Assert.IsTrue(at > 44.99 && at < 45.03, "exploded after " + at + " s");
                Assert.IsTrue(f.game.bombExploded);
                Assert.IsFalse(planter.enabled, "the planter beside it dies");
                Assert.AreEqual(100, other.life, "others are not hurt by it");
            }
        }

        [Test]
        public void ADecidedRoundStopsEveryCountdown()
        {
            using (var f = new WeaponFixture())
            {
                var bomb = f.Owned<Bomb>("bomb", f.LocalActor);
                f.game.bombDefused = true;
                f.Clock(1);
                bomb.Update();
                Assert.AreEqual(0.75f, bomb.timeLeft);
            }
        }

        [Test]
        public void ABombOfAPlanterWithoutTheBombOrOutsideEveryZoneIsRefused()
        {
            var cases = new[] {
                new {what = "carried into a zone", carries = true, inZone = true, kept = true},
                new {what = "not carried", carries = false, inZone = true, kept = false},
                new {what = "outside every zone", carries = true, inZone = false, kept = false},
            };
            foreach (var c in cases)
                using (var f = new WeaponFixture())
                {
                    int actor = f.LocalActor + 1;
                    Player planter = f.Soldier(f.Record("planter", actor, 1), actor, Vector3.zero);
                    planter.c4 = f.Weapon<C4>(planter);
                    planter.c4.bullets = c.carries ? 1 : 0;
                    Zone(f, c.inZone ? Vector3.zero : new Vector3(50, 0, 0), Vector3.zero);
                    var bomb = f.Owned<Bomb>("bomb", actor);
                    bomb.Start();
                    Assert.AreEqual(c.kept, f.game.bombs.Contains(bomb), c.what);
                    Assert.AreEqual(!c.kept, bomb.refused, c.what);
                    if (c.kept)
                    {
                        Assert.AreEqual(0, planter.c4.bullets, "its bomb is used up here too");
                        var second = f.Owned<Bomb>("second bomb", actor);
                        second.Start();
                        Assert.IsTrue(second.refused, "a second bomb");
                    }
                }
        }

        [Test]
        public void ADefuseComesFromTheMasterOrALivingTeamTwoSoldierBesideTheBomb()
        {
            using (var f = new WeaponFixture())
            {
                var bomb = f.Owned<Bomb>("bomb", f.LocalActor);
                int near = f.LocalActor + 1, far = f.LocalActor + 2, team1 = f.LocalActor + 3, dead = f.LocalActor + 4;
                f.Soldier(f.Record("near", near, 2), near, new Vector3(1.4f, 0, 0));
                f.Soldier(f.Record("far", far, 2), far, new Vector3(2, 0, 0));
                f.Soldier(f.Record("team 1", team1, 1), team1, new Vector3(1, 0, 0));
                f.Soldier(f.Record("dead", dead, 2), dead, new Vector3(0.5f, 0, 0)).life = 0;
                var cases = new[] {
                    new {what = "the master", sender = f.LocalActor, method = "Difuse", passes = true},
                    new {what = "a soldier beside it", sender = near, method = "Difuse", passes = true},
                    new {what = "a soldier 2 units away", sender = far, method = "Difuse", passes = false},
                    new {what = "a team 1 soldier", sender = team1, method = "Difuse", passes = false},
                    new {what = "a dead soldier", sender = dead, method = "Difuse", passes = false},
                    new {what = "an explosion from another", sender = near, method = "Explode", passes = false},
                };
                foreach (var c in cases)
                    Assert.AreEqual(c.passes, RemoteCallRules.Check(bomb, c.method, new object[0], c.sender) == null, c.what);
            }
        }

        [Test]
        public void ADefuseEndsTheRoundAndTheBombsOwnerRemovesIt()
        {
            using (var f = new WeaponFixture())
            {
                var bomb = f.Owned<Bomb>("bomb", f.LocalActor);
                GameObject holder = bomb.gameObject;
                Player far = f.Soldier(f.Record("far", f.LocalActor + 1, 2), f.LocalActor + 1, new Vector3(9, 0, 0));
                Player near = f.Soldier(f.Record("near", f.LocalActor + 2, 2), f.LocalActor + 2, new Vector3(1, 0, 0));
                string log = BaseProbe.Console(() => bomb.RPCDifuse());
                Assert.IsTrue(log.Contains("Bomb: defused by \"" + near.pv.playerName + "\""), log);
                Assert.IsFalse(log.Contains(far.pv.playerName), log);
                Assert.IsTrue(f.game.bombDefused);
                Assert.AreEqual(1, f.Count("Bomb.Difuse"));
                Assert.IsTrue(holder == null || !holder.active || f.game.bombs.Count == 0, "removed");
            }
        }

        // The camera's HUD lines of the watched soldier: the zone hint while its bomb has its
        // round, and the own soldier's rounds of its current weapon.
        [Test]
        public void TheZoneLineShowsOnlyWhileTheWatchedSoldierStillCarriesTheBomb()
        {
            var cases = new[] {
                new {zones = true, bomb = true, round = 1, own = true, shown = true},
                new {zones = true, bomb = true, round = 1, own = false, shown = true},
                new {zones = true, bomb = true, round = 0, own = true, shown = false},
                new {zones = true, bomb = false, round = 0, own = true, shown = false},
                new {zones = false, bomb = true, round = 1, own = true, shown = false},
            };
            foreach (var c in cases)
                using (var f = new WeaponFixture())
                {
                    if (c.zones)
                        Zone(f, Vector3.zero, Vector3.zero);
                    else
                        f.game.bombPlaces = null;
                    Player soldier = c.own ? f.LocalSoldier(Vector3.zero)
                                           : f.Soldier(f.Record("other", f.LocalActor + 1, 2), f.LocalActor + 1, Vector3.zero);
                    if (c.bomb)
                    {
                        soldier.c4 = f.Weapon<C4>(soldier);
                        soldier.c4.bullets = c.round;
                    }
                    soldier.gun = f.Weapon<Ak47>(soldier);
                    soldier.gun.bullets = 12;
                    soldier.gun.spareBullets = 60;
                    Hud hud = f.characters.hud;
                    hud.bombZoneText = f.Make("Zone line").AddComponent<GUIText>();
                    hud.ammoText = f.Make("Ammo").AddComponent<GUIText>();
                    var camera = f.Make("Camera").AddComponent<ObsCamera>();
                    camera.pl = soldier;
                    GameInput.source = new ScriptedInputSource();
                    try
                    {
                        camera.Update();
                    }
                    finally
                    {
                        GameInput.source = null;
                    }
                    string what = "zones " + c.zones + ", bomb " + c.bomb + ", round " + c.round + ", own " + c.own;
                    Assert.AreEqual(c.shown, hud.bombZoneText.enabled, what);
                    Assert.AreEqual(c.own ? "12 / 60" : "", hud.ammoText.text ?? "", what);
                    Bs._ObsCamera = null;
                }
        }

        static C4 Carried(WeaponFixture f, Player soldier)
        {
            C4 c4 = f.Weapon<C4>(soldier, GameNames.Clips.BombPlant, 2f, GameNames.Clips.Idle, 1f);
            soldier.c4 = c4;
            c4.bullets = 1;
            GameObject prefab = f.Make("bomb");
            prefab.AddComponent<ParleyView>();
            prefab.AddComponent<Bomb>();
            c4.bombPrefab = prefab;
            f.Resources(prefab);
            return c4;
        }

        [Test]
        public void APlantCompletesOnTheGroundEvenIfThePressLeftTheZone()
        {
            var cases = new[] {
                new {what = "in a zone", zone = new Vector3(0, 5, 0), time = 2f, grounded = true, planted = true},
                new {what = "halfway", zone = new Vector3(0, 5, 0), time = 1f, grounded = true, planted = false},
                new {what = "in the air", zone = new Vector3(0, 10, 0), time = 2f, grounded = false, planted = false},
                new {what = "a running press outside", zone = new Vector3(50, 0, 0), time = 2f, grounded = true, planted = true},
            };
            foreach (var c in cases)
                using (var f = new WeaponFixture())
                {
                    // The match's map is a box whose top lies at 4.
                    Player soldier = f.LocalSoldier(new Vector3(0, c.grounded ? 5.1f : 10, 0));
                    soldier.controller.Move(Vector3.down * 0.5f);
                    Zone(f, c.zone, Vector3.zero);
                    C4 c4 = Carried(f, soldier);
                    c4.mouseButton = true;
                    c4.sentButton = c4.wantButton = true;
                    c4.press.enabled = true;
                    c4.press.time = c.time;
                    c4.Update();
                    Assert.AreEqual(c.planted ? 0 : 1, c4.bullets, c.what);
                    Object made = Object.FindObjectOfType(typeof(Bomb));
                    Assert.AreEqual(c.planted, made != null && made != c4.bombPrefab.GetComponent<Bomb>(), c.what + ": the bomb");
                    foreach (Bomb bomb in Object.FindObjectsOfType(typeof(Bomb)))
                        if (bomb.gameObject != c4.bombPrefab)
                            Object.DestroyImmediate(bomb.gameObject);
                }
        }

        [Test]
        public void TheButtonIsSentAtOnceBothWaysAndClearedOnceTheBombIsGone()
        {
            using (var f = new WeaponFixture())
            {
                C4 c4 = Carried(f, f.LocalSoldier(Vector3.zero));
                var steps = new[] {
                    new {want = true, bullets = 1, sent = 1, button = true},
                    new {want = true, bullets = 1, sent = 1, button = true},
                    new {want = false, bullets = 1, sent = 2, button = false},
                    new {want = true, bullets = 0, sent = 2, button = false},
                };
                foreach (var step in steps)
                {
                    c4.wantButton = step.want;
                    c4.bullets = step.bullets;
                    c4.Update();
                    Assert.AreEqual(step.sent, f.Count("C4.SetMouseButton"), step.want + " with " + step.bullets);
                    Assert.AreEqual(step.button, c4.mouseButton);
                }
            }
        }
    }
}
